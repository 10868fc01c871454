// lista_memoria.cpp - the heap the list takes for n records, against std::multimap's nodes and a
// sorted std::vector: the bytes each asks for, and what the allocator really sets aside for them.
//
// The list's malloc calls are counted by the --wrap allocation wrappers of the tests
// (alloc_fail.cpp); the standard containers get an allocator that counts the same way. Each count
// is of the requests made while one container is made and filled with n records. The footprint
// of a request is the block's usable size (malloc_usable_size) plus the allocator's header per
// block: one size_t in front of every block for glibc's malloc, nothing for allocators that keep
// blocks of one size class together and their sizes elsewhere (jemalloc, tcmalloc).
//
//   lista_memoria [--allocator=NAME]   the table; NAME (default glibc) says which header to add
//   lista_memoria --list-block         prints only the size of criaLista's one request, the
//                                      list block that the benchmarks' floor allocates
//   lista_memoria --capacity           prints only the list's capacity: the records a list takes
//                                      before insereLista refuses one
// The exit status is 1 when a count is zero, or when criaLista does not make exactly one request.

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alloc_fail.h"
#include "aluno.h"
#include "capacidade.h"
#include "lista.h"

namespace {

std::size_t g_cabecalho = sizeof(std::size_t);  // the allocator's bytes in front of every block

// What the allocator sets aside for a request of this many bytes.
std::size_t pegada(std::size_t bytes) {
  if (bytes == 0) return 0;
  void *p = std::malloc(bytes);
  if (p == nullptr) std::abort();
  const std::size_t usavel = malloc_usable_size(p);
  std::free(p);
  return usavel + g_cabecalho;
}

struct Contagem {
  std::size_t bytes = 0;
  std::size_t pegada = 0;
  long blocos = 0;
  void conta(std::size_t pedido) {
    bytes += pedido;
    pegada += ::pegada(pedido);
    ++blocos;
  }
};

Contagem g_contagem;

// std::allocator that adds every allocation to g_contagem.
template <class T>
struct Contador : std::allocator<T> {
  using value_type = T;
  Contador() = default;
  template <class U>
  explicit Contador(const Contador<U> & /*outro*/) {}
  template <class U>
  struct rebind {
    using other = Contador<U>;
  };
  T *allocate(std::size_t n) {
    g_contagem.conta(n * sizeof(T));
    return std::allocator<T>::allocate(n);
  }
};

// The size of the list block: criaLista's one request. 0 when it makes none or more than one.
std::size_t tamanhoDoBloco() {
  alloc_fail::disarm();
  Lista *li = criaLista(static_cast<int>(sizeof(aluno)));
  const std::size_t bytes = alloc_fail::requests() == 1 ? alloc_fail::servedBytes() : 0;
  liberaLista(li);
  return bytes;
}

Contagem daLista(int n) {
  Contagem c;
  c.conta(tamanhoDoBloco());
  for (int i = 0; i < n; ++i) c.conta(sizeof(aluno));
  // The same counts from the wrappers, to check that the list asks for nothing else.
  alloc_fail::disarm();
  Lista *li = criaLista(static_cast<int>(sizeof(aluno)));
  for (int i = 0; i < n; ++i) {
    const aluno a{i, "aluno", 7.0f, 8.0f, 9.0f};
    insereLista(li, i, &a);
  }
  if (alloc_fail::servedBytes() != c.bytes || alloc_fail::requests() != c.blocos) c.blocos = 0;
  liberaLista(li);
  return c;
}

Contagem doMultimap(int n) {
  g_contagem = {};
  std::multimap<int, aluno, std::less<int>, Contador<std::pair<const int, aluno>>> m;
  for (int i = 0; i < n; ++i) m.emplace_hint(m.lower_bound(i), i, aluno{i, "aluno", 7, 8, 9});
  return g_contagem;
}

Contagem doVetor(int n, int reserva) {
  g_contagem = {};
  std::vector<std::pair<int, aluno>, Contador<std::pair<int, aluno>>> v;
  v.reserve(static_cast<std::size_t>(reserva));
  for (int i = 0; i < n; ++i) v.emplace_back(i, aluno{i, "aluno", 7, 8, 9});
  return g_contagem;
}

std::string coluna(const Contagem &c) {
  char texto[64];
  std::snprintf(texto, sizeof texto, "%6zu %6zu (%3ld)", c.bytes, c.pegada, c.blocos);
  return texto;
}

}  // namespace

int main(int argc, char **argv) {
  std::string alocador = "glibc";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list-block") == 0) {
      const std::size_t bytes = tamanhoDoBloco();
      if (bytes == 0) {
        std::fprintf(stderr, "lista_memoria: criaLista did not make exactly one request\n");
        return 1;
      }
      std::printf("%zu\n", bytes);
      return 0;
    }
    if (std::strcmp(argv[i], "--capacity") == 0) {
      const int n = capacidadeDaLista(criaLista, insereLista, liberaLista);
      if (n == 0) {
        std::fprintf(stderr, "lista_memoria: no list could be made\n");
        return 1;
      }
      std::printf("%d\n", n);
      return 0;
    }
    if (std::strncmp(argv[i], "--allocator=", 12) == 0) {
      alocador = argv[i] + 12;
    } else {
      std::fprintf(stderr, "usage: lista_memoria [--allocator=NAME] | --list-block | --capacity\n");
      return 2;
    }
  }
  if (alocador != "glibc") g_cabecalho = 0;
  std::printf(
      "Heap for n records of %zu bytes under %s: bytes requested, footprint (usable size plus\n"
      "%zu bytes of header per block), blocks\n",
      sizeof(aluno), alocador.c_str(), g_cabecalho);
  std::printf("%6s  %-20s  %-20s  %-20s\n", "n", "list", "std::multimap", "sorted vector");
  int status = 0;
  const int maximo = capacidadeDaLista(criaLista, insereLista, liberaLista);
  if (maximo < 16) {
    std::fprintf(stderr, "lista_memoria: the list's capacity (%d) is below 16\n", maximo);
    return 1;
  }
  for (int n : {4, 16, maximo}) {
    const Contagem l = daLista(n);
    const Contagem m = doMultimap(n);
    const Contagem v = doVetor(n, maximo);
    std::printf("%6d  %-20s  %-20s  %-20s\n", n, coluna(l).c_str(), coluna(m).c_str(),
                coluna(v).c_str());
    if (l.blocos == 0 || m.blocos == 0 || v.blocos == 0 || l.bytes == 0) status = 1;
  }
  const std::size_t bloco = tamanhoDoBloco();
  std::printf("  the list block alone: %zu bytes requested, %zu of footprint\n", bloco,
              pegada(bloco));
  if (status != 0) std::fprintf(stderr, "lista_memoria: a count is zero or wrong\n");
  return status;
}
