// lista_fuzz.cpp - a libFuzzer target that runs the list and its model side by side.
//
// The input is a sequence of operations on one list. Each starts with a byte whose low three bits
// choose it: 0 to 2 insert, 3 insert with the record's allocation refused, 4 and 5 search, 6 and 7
// remove. Its key follows: with the byte's high bit set, four bytes taken as a whole int, least
// significant first (the extremes included); otherwise one byte, from which a key from -8 to 7
// is made, so that equal keys and a full list are common. An insertion whose byte also has the
// bits of ENCHE set fills the list instead: it inserts the key, the key + 1 and so on (wrapping
// past INT_MAX) until the list is full, whatever its capacity, and then one key more, which must
// be refused. After every operation the list is walked and compared with the model; the first
// disagreement is printed and aborts the run, which libFuzzer reports.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lista_model.h"

namespace {

void falha(const std::string &erro, std::size_t deslocamento) {
  std::fprintf(stderr, "lista_fuzz: %s (operation at input byte %zu)\n", erro.c_str(),
               deslocamento);
  std::abort();
}

// The bits of an operation's byte that make an insertion fill the list.
constexpr std::uint8_t ENCHE = 0x78;

// Inserts chave, chave + 1, ... until the model is full, then one key more.
std::string enche(lista_model::Par &par, int chave) {
  std::uint32_t proxima = 0;
  std::memcpy(&proxima, &chave, sizeof chave);
  do {
    int k = 0;
    std::memcpy(&k, &proxima, sizeof k);
    ++proxima;
    std::string erro = par.insere(k);
    if (!erro.empty()) return erro;
  } while (!par.modelo().cheia());
  int k = 0;
  std::memcpy(&k, &proxima, sizeof k);
  return par.insere(k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
#ifdef LISTA_FUZZ_PLANTED_CRASH
  // The fault planted for the test that a crash found fails the fuzz run (tests/CMakeLists.txt).
  if (size > 0 && data[0] == 'Z') __builtin_trap();
#endif
  lista_model::Par par;
  if (!par.valido()) falha("criaLista failed", 0);
  std::size_t pos = 0;
  while (pos < size) {
    const std::size_t inicio = pos;
    const std::uint8_t op = data[pos++];
    int chave = 0;
    if ((op & 0x80) != 0) {
      if (size - pos < 4) break;
      // Least significant byte first on every machine, so that an input means the same keys on
      // a big-endian one.
      const std::uint32_t bits = static_cast<std::uint32_t>(data[pos]) |
                                 static_cast<std::uint32_t>(data[pos + 1]) << 8 |
                                 static_cast<std::uint32_t>(data[pos + 2]) << 16 |
                                 static_cast<std::uint32_t>(data[pos + 3]) << 24;
      std::memcpy(&chave, &bits, 4);
      pos += 4;
    } else {
      if (pos == size) break;
      chave = static_cast<int>(data[pos++] % 16) - 8;
    }

    std::string erro;
    switch (op & 7) {
      case 0:
      case 1:
      case 2:
        erro = (op & ENCHE) == ENCHE ? enche(par, chave) : par.insere(chave);
        break;
      case 3:
        erro = par.insere(chave, true);
        break;
      case 4:
      case 5:
        erro = par.busca(chave);
        break;
      default:
        erro = par.remove(chave);
        break;
    }
    if (erro.empty()) erro = par.confere();
    if (!erro.empty()) falha(erro, inicio);
  }
  return 0;
}
