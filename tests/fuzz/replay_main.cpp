// replay_main.cpp - runs the fuzz target on every file of a corpus directory, without libFuzzer.
//
//   lista_fuzz_replay DIRECTORY
//
// Each regular file is one input, replayed in name order through LLVMFuzzerTestOneInput, which
// aborts on the first disagreement between the list and its model. A directory that is missing,
// cannot be read or holds no input is an error too, so a lost corpus never passes as a test.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool leArquivo(const fs::path &caminho, std::vector<std::uint8_t> &bytes) {
  std::FILE *f = std::fopen(caminho.string().c_str(), "rb");
  if (f == nullptr) return false;
  bytes.clear();
  std::uint8_t bloco[4096];
  std::size_t lidos = 0;
  while ((lidos = std::fread(bloco, 1, sizeof bloco, f)) > 0) {
    bytes.insert(bytes.end(), bloco, bloco + lidos);
  }
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argc > 0 ? argv[0] : "lista_fuzz_replay");
    return 2;
  }
  const fs::path pasta = argv[1];
  std::error_code erro;
  std::vector<fs::path> entradas;
  for (fs::directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro)) {
    if (it->is_regular_file()) entradas.push_back(it->path());
  }
  if (erro) {
    std::fprintf(stderr, "lista_fuzz_replay: cannot read %s: %s\n", pasta.string().c_str(),
                 erro.message().c_str());
    return 1;
  }
  if (entradas.empty()) {
    std::fprintf(stderr, "lista_fuzz_replay: %s holds no input\n", pasta.string().c_str());
    return 1;
  }
  std::sort(entradas.begin(), entradas.end());

  std::vector<std::uint8_t> bytes;
  for (const fs::path &caminho : entradas) {
    if (!leArquivo(caminho, bytes)) {
      std::fprintf(stderr, "lista_fuzz_replay: cannot read %s\n", caminho.string().c_str());
      return 1;
    }
    std::printf("%s: %zu bytes\n", caminho.filename().string().c_str(), bytes.size());
    std::fflush(stdout);  // so that the name stands above whatever an abort writes
    if (LLVMFuzzerTestOneInput(bytes.data(), bytes.size()) != 0) {
      std::fprintf(stderr, "lista_fuzz_replay: %s was rejected\n", caminho.string().c_str());
      return 1;
    }
  }
  std::printf("replayed %zu inputs from %s\n", entradas.size(), pasta.string().c_str());
  return 0;
}
