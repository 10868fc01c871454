// lista_testing.h - helpers shared by the container's tests, the model and the fuzz target: an
// owning handle, a fixed test record, and a walk of a list through imprimeLista that collects
// what it prints and hands over. It uses no test framework; lista_gtest.h adds the helpers of the
// GoogleTest suites.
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

#include "captura_saida.h"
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
