// captura_saida.h - runs a function with standard output captured and returns what it wrote.
#ifndef LISTA_TESTS_CAPTURA_SAIDA_H
#define LISTA_TESTS_CAPTURA_SAIDA_H

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if !defined(__GLIBC__)
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif
#endif

namespace lista_testing {

#if !defined(__GLIBC__)
namespace detail {
[[noreturn]] inline void falhaNaCaptura(const char *passo) {
  std::fprintf(stderr, "capturaSaida: %s failed: %s\n", passo, std::strerror(errno));
  std::abort();
}

// The descriptor calls capturaSaida needs, under their names on Windows and on POSIX systems.
#if defined(_WIN32)
inline int descritor(std::FILE *f) {
  return _fileno(f);
}
inline int duplica(int fd) {
  return _dup(fd);
}
inline int duplicaEm(int de, int para) {
  return _dup2(de, para);
}
inline int binario(int fd) {
  return _setmode(fd, _O_BINARY);
}
inline void fecha(int fd) {
  _close(fd);
}
inline long posicao(int fd) {
  return _lseek(fd, 0, SEEK_CUR);
}
// A file of this process's own, named after it and deleted when it exits. Under wine, tmpfile()
// failed now and then with "Permission denied" when many test programs started at once.
inline std::FILE *arquivoTemporario() {
  const char *pasta = std::getenv("TEMP");
  if (pasta == nullptr) pasta = std::getenv("TMP");
  if (pasta == nullptr) pasta = ".";
  for (int n = 0; n < 100; ++n) {
    char nome[1024];
    std::snprintf(nome, sizeof nome, "%s\\lista-tests-%d-%d.tmp", pasta, _getpid(), n);
    const int fd =
        _open(nome, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
    if (fd >= 0) return _fdopen(fd, "w+b");
  }
  return nullptr;
}
#else
inline int descritor(std::FILE *f) {
  return fileno(f);
}
inline int duplica(int fd) {
  return dup(fd);
}
inline int duplicaEm(int de, int para) {
  return dup2(de, para);
}
inline int binario(int) {
  return 0;
}
inline void fecha(int fd) {
  close(fd);
}
inline long posicao(int fd) {
  return static_cast<long>(lseek(fd, 0, SEEK_CUR));
}
inline std::FILE *arquivoTemporario() {
  return std::tmpfile();
}
#endif
}  // namespace detail
#endif

// Runs f with standard output captured and returns what f wrote there, up to 64 KiB. The C
// library glibc lets stdout be assigned, which keeps this cheap enough to run after every step
// of a long test; the stream lives in a buffer of the test's own, so no block of the C library's
// is freed through the counted free. Elsewhere (Windows) the descriptor of standard output is
// pointed at a temporary file for the call, in binary mode, so that the text comes back with the
// line ends the program wrote.
template <class F>
std::string capturaSaida(F &&f) {
  static std::vector<char> buffer(std::size_t{64} * 1024);
#if defined(__GLIBC__)
  std::FILE *memoria = fmemopen(buffer.data(), buffer.size(), "w");
  if (memoria == nullptr) std::abort();
  std::fflush(stdout);
  std::FILE *original = stdout;
  stdout = memoria;
  f();
  stdout = original;
  std::fflush(memoria);
  const long escrito = std::ftell(memoria);
  std::fclose(memoria);
  if (escrito < 0 || static_cast<std::size_t>(escrito) >= buffer.size()) std::abort();
  return std::string(buffer.data(), static_cast<std::size_t>(escrito));
#else
  // One file for the whole run: each call writes it from the start and reads back what it wrote.
  // Unbuffered, so that a read never answers from what the stream kept of an earlier call: the
  // writes reach the file through the descriptor, behind the stream's back.
  static std::FILE *arquivo = [] {
    std::FILE *novo = detail::arquivoTemporario();
    if (novo == nullptr) detail::falhaNaCaptura("creating the temporary file");
    if (std::setvbuf(novo, nullptr, _IONBF, 0) != 0) detail::falhaNaCaptura("setvbuf");
    return novo;
  }();
  const int saida = detail::descritor(stdout);
  std::fflush(stdout);
  const int salva = detail::duplica(saida);
  if (salva < 0) detail::falhaNaCaptura("dup of standard output");
  if (std::fseek(arquivo, 0, SEEK_SET) != 0) detail::falhaNaCaptura("fseek to the start");
  if (detail::duplicaEm(detail::descritor(arquivo), saida) < 0 || detail::binario(saida) < 0)
    detail::falhaNaCaptura("dup2 of the temporary file");
  f();
  std::fflush(stdout);
  if (detail::duplicaEm(salva, saida) < 0) detail::falhaNaCaptura("dup2 back");
  detail::fecha(salva);
  // The file's descriptor shared its position with the redirected one: it now stands at the end
  // of what f wrote.
  const long escrito = detail::posicao(detail::descritor(arquivo));
  if (escrito < 0 || static_cast<std::size_t>(escrito) >= buffer.size())
    detail::falhaNaCaptura("the size written");
  std::rewind(arquivo);
  if (std::fread(buffer.data(), 1, static_cast<std::size_t>(escrito), arquivo) !=
      static_cast<std::size_t>(escrito))
    detail::falhaNaCaptura("fread");
  return std::string(buffer.data(), static_cast<std::size_t>(escrito));
#endif
}

}  // namespace lista_testing

#endif  // LISTA_TESTS_CAPTURA_SAIDA_H
