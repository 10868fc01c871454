// capacidade.h - the list's capacity as the benchmarks measure it: the records a list takes
// before insereLista refuses one, so that every size they use follows the library's own.
#ifndef LISTA_BENCH_CAPACIDADE_H
#define LISTA_BENCH_CAPACIDADE_H

#include "aluno.h"
#include "lista.h"

// By the functions of one build of the list; 0 when no list can be made.
inline int capacidadeDaLista(Lista *(*cria)(int), int (*insere)(Lista *, int, const void *),
                             void (*libera)(Lista *)) {
  Lista *li = cria(static_cast<int>(sizeof(aluno)));
  if (li == nullptr) return 0;
  const aluno a{};
  int n = 0;
  while (n < (1 << 20) && insere(li, n, &a) == 1) ++n;
  libera(li);
  return n;
}

#endif  // LISTA_BENCH_CAPACIDADE_H
