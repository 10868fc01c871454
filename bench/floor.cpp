// floor.cpp - the floor's search, in a file of its own so that it stays an out-of-line call as
// the list's is: the first of the sorted keys not below the key, and its record copied out.
#include <algorithm>
#include <cstring>

#include "aluno.h"

extern "C" int lista_bench_piso(const int *chaves, int n, void *const *registros, int chave,
                                aluno *destino) {
  const int *const fim = chaves + n;
  const int *const achada = std::lower_bound(chaves, fim, chave);
  if (achada == fim || *achada != chave) return 0;
  std::memcpy(destino, registros[achada - chaves], sizeof(aluno));
  return 1;
}
