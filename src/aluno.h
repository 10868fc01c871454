// aluno.h - the demonstration's student record. The demonstration files its students as these
// records; the tests and the benchmarks take the same layout from here, so that what they measure
// and try is the demonstration's own data.
#ifndef LISTA_SRC_ALUNO_H
#define LISTA_SRC_ALUNO_H

struct aluno {
  int matricula;
  char nome[30];
  float n1;
  float n2;
  float n3;
};

#endif  // LISTA_SRC_ALUNO_H
