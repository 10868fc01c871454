// aluno.h - the benchmarks' record: the demonstration's student record itself, so that the
// figures are those of the demonstration's own data.
#ifndef LISTA_BENCH_ALUNO_H
#define LISTA_BENCH_ALUNO_H

#include "../src/aluno.h"

#endif  // LISTA_BENCH_ALUNO_H
