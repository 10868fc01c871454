// lista_testing.h - helpers shared by the container's tests: an owning handle, a fixed test
// record, and a walk of a list through imprimeLista that collects what it prints and hands over.
#ifndef LISTA_TESTS_LISTA_TESTING_H
#define LISTA_TESTS_LISTA_TESTING_H

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

#include "lista.h"

namespace lista_testing {

struct Liberador {
  void operator()(Lista *li) const { liberaLista(li); }
};
using ListaPtr = std::unique_ptr<Lista, Liberador>;

// The record most tests store: its own key and a serial number that tells equal keys apart.
struct Registro {
  int chave;
  int serie;
  char rotulo[8];
};

inline Registro registro(int chave, int serie) {
  Registro r{};
  r.chave = chave;
  r.serie = serie;
  std::snprintf(r.rotulo, sizeof r.rotulo, "r%d", serie % 100000);
  return r;
}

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

inline ListaPtr novaLista(int tamanho = static_cast<int>(sizeof(Registro))) {
  return ListaPtr(criaLista(tamanho));
}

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
  static std::FILE *arquivo = detail::arquivoTemporario();
  if (arquivo == nullptr) detail::falhaNaCaptura("creating the temporary file");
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

// One entry as imprimeLista shows it: the key it printed and the bytes of the stored record.
struct Entrada {
  int chave;
  std::string bytes;
  bool operator==(const Entrada &o) const { return chave == o.chave && bytes == o.bytes; }
};

// What one imprimeLista call printed and handed to the printing function.
struct Percurso {
  std::string saida;              // everything written to standard output
  std::vector<Entrada> entradas;  // in the order printed
  std::vector<void *> enderecos;  // the pointers given to the printing function
  bool coerente = true;           // exactly one "Chave: N" line per call, nothing else
};

namespace detail {
inline Percurso *g_percurso = nullptr;
inline std::size_t g_tamanho = 0;

// Reads "Chave: N" spanning exactly [inicio, fim). Done without sscanf, which in the MinGW C
// library allocates through the counted malloc and so would meet the refusals of the tests.
inline bool leChave(const char *inicio, const char *fim, int &chave) {
  static const char kPrefixo[] = "Chave: ";
  const std::size_t n = sizeof kPrefixo - 1;
  if (static_cast<std::size_t>(fim - inicio) <= n || std::strncmp(inicio, kPrefixo, n) != 0)
    return false;
  errno = 0;
  char *lido = nullptr;
  const long valor = std::strtol(inicio + n, &lido, 10);
  if (lido != fim || errno != 0 || valor < INT_MIN || valor > INT_MAX) return false;
  chave = static_cast<int>(valor);
  return true;
}

inline void coleta(void *info) {
  g_percurso->enderecos.push_back(info);
  g_percurso->entradas.push_back({0, std::string(static_cast<const char *>(info), g_tamanho)});
}
}  // namespace detail

// Walks li with imprimeLista; tamanho is the record size li was created with.
inline Percurso percorre(Lista *li, std::size_t tamanho) {
  Percurso p;
  detail::g_percurso = &p;
  detail::g_tamanho = tamanho;
  p.saida = capturaSaida([&] { imprimeLista(li, detail::coleta); });
  detail::g_percurso = nullptr;

  // The printed text is one "Chave: N\n" line per entry; the calls came right after each line.
  std::size_t pos = 0;
  for (Entrada &e : p.entradas) {
    const std::size_t fim = p.saida.find('\n', pos);
    if (fim == std::string::npos ||
        !detail::leChave(p.saida.c_str() + pos, p.saida.c_str() + fim, e.chave)) {
      p.coerente = false;
      break;
    }
    pos = fim + 1;
  }
  if (pos != p.saida.size()) p.coerente = false;
  return p;
}

inline std::vector<Entrada> conteudo(Lista *li, std::size_t tamanho = sizeof(Registro)) {
  return percorre(li, tamanho).entradas;
}

inline std::string bytesDe(const Registro &r) {
  return std::string(reinterpret_cast<const char *>(&r), sizeof r);
}

}  // namespace lista_testing

#endif  // LISTA_TESTS_LISTA_TESTING_H
