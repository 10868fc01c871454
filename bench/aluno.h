// aluno.h - the benchmarks' record: the demonstration's student record, with the same layout
// (48 bytes), so that the figures are those of the demonstration's own data.
#ifndef LISTA_BENCH_ALUNO_H
#define LISTA_BENCH_ALUNO_H

struct aluno {
  int matricula;
  char nome[30];
  float n1;
  float n2;
  float n3;
};

#endif  // LISTA_BENCH_ALUNO_H
