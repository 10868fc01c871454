// lista_testing.h - helpers shared by the container's tests: an owning handle, a fixed test
// record, and a walk of a list through imprimeLista that collects what it prints and hands over.
#ifndef LISTA_TESTS_LISTA_TESTING_H
#define LISTA_TESTS_LISTA_TESTING_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

inline ListaPtr novaLista(int tamanho = static_cast<int>(sizeof(Registro))) {
  return ListaPtr(criaLista(tamanho));
}

// Runs f with standard output sent to memory and returns what f wrote there, up to 64 KiB. The C
// library here (glibc) lets stdout be assigned, which keeps this cheap enough to run after every
// step of a long test; the stream lives in a buffer of the test's own, so no block of the C
// library's is freed through the counted free.
template <class F>
std::string capturaSaida(F &&f) {
  static std::vector<char> buffer(std::size_t{64} * 1024);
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
    int n = 0;
    if (fim == std::string::npos ||
        // The number is an int the list printed with %d, so it cannot overflow; %n shows
        // whether the whole line was read.
        // NOLINTNEXTLINE(cert-err34-c)
        std::sscanf(p.saida.c_str() + pos, "Chave: %d%n", &e.chave, &n) != 1 ||
        pos + static_cast<std::size_t>(n) != fim) {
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
