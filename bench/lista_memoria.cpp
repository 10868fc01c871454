// lista_memoria.cpp - the heap bytes the list takes for n records, against std::multimap's nodes
// and a sorted std::vector, measured by counting what each asks of the heap.
//
// The list's malloc calls are counted by the --wrap allocation wrappers of the tests
// (alloc_fail.cpp); the standard containers get an allocator that counts the same way. Each count
// is of the bytes requested and the blocks taken while one container is made and filled with n
// records; the heap adds its own header and rounding to every block on top. The exit status is 1
// when a count is zero, or when the list's own block is not the size the benchmarks' floor uses
// (forma_lista.h).

#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "alloc_fail.h"
#include "aluno.h"
#include "forma_lista.h"
#include "lista.h"

namespace {

struct Contagem {
  std::size_t bytes = 0;
  long blocos = 0;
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
    g_contagem.bytes += n * sizeof(T);
    ++g_contagem.blocos;
    return std::allocator<T>::allocate(n);
  }
};

Contagem daLista(int n) {
  alloc_fail::disarm();
  Lista *li = criaLista(static_cast<int>(sizeof(aluno)));
  for (int i = 0; i < n; ++i) {
    const aluno a{i, "aluno", 7.0f, 8.0f, 9.0f};
    insereLista(li, i, &a);
  }
  const Contagem c{alloc_fail::servedBytes(), alloc_fail::requests()};
  liberaLista(li);
  return c;
}

Contagem doMultimap(int n) {
  g_contagem = {};
  std::multimap<int, aluno, std::less<int>, Contador<std::pair<const int, aluno>>> m;
  for (int i = 0; i < n; ++i) m.emplace_hint(m.lower_bound(i), i, aluno{i, "aluno", 7, 8, 9});
  return g_contagem;
}

Contagem doVetor(int n) {
  g_contagem = {};
  std::vector<std::pair<int, aluno>, Contador<std::pair<int, aluno>>> v;
  v.reserve(100);
  for (int i = 0; i < n; ++i) v.emplace_back(i, aluno{i, "aluno", 7, 8, 9});
  return g_contagem;
}

}  // namespace

int main() {
  std::printf("Heap requested for n records of %zu bytes: bytes (blocks)\n", sizeof(aluno));
  std::printf("%6s  %16s  %16s  %16s\n", "n", "list", "std::multimap", "sorted vector");
  int status = 0;
  for (int n : {4, 16, 100}) {
    const Contagem l = daLista(n);
    const Contagem m = doMultimap(n);
    const Contagem v = doVetor(n);
    std::printf("%6d  %9zu (%4ld)  %9zu (%4ld)  %9zu (%4ld)\n", n, l.bytes, l.blocos, m.bytes,
                m.blocos, v.bytes, v.blocos);
    if (l.blocos == 0 || m.blocos == 0 || v.blocos == 0) status = 1;
    if (l.bytes != sizeof(FormaDaLista) + static_cast<std::size_t>(n) * sizeof(aluno)) {
      std::fprintf(stderr,
                   "lista_memoria: the list's block is not the %zu bytes of forma_lista.h\n",
                   sizeof(FormaDaLista));
      status = 1;
    }
  }
  if (status != 0) std::fprintf(stderr, "lista_memoria: a count is zero or wrong\n");
  return status;
}
