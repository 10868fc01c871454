/*
 * transcript_only.c - the floor for the demonstration's cost: a C program that writes the same
 * 49 lines as literal text, with no list, no records and no number formatting.
 */
#include <stdio.h>

static const char *const aluno_1 =
    "Matricula: 1\nNome: Quimora\nNotas: 9.700000 6.700000 8.400000\n"
    "-------------------------------\n";
static const char *const aluno_2 =
    "Matricula: 2\nNome: Pelmo\nNotas: 9.500000 7.800000 8.500000\n"
    "-------------------------------\n";
static const char *const aluno_3 =
    "Matricula: 3\nNome: Isu\nNotas: 5.700000 6.100000 7.400000\n"
    "-------------------------------\n";
static const char *const aluno_4 =
    "Matricula: 4\nNome: Tobirel\nNotas: 7.500000 8.700000 6.800000\n"
    "-------------------------------\n";

int main(void) {
  printf("Chave: 1\n%sChave: 2\n%sChave: 3\n%sChave: 4\n%s\n\n", aluno_1, aluno_2, aluno_3,
         aluno_4);
  printf("Busca:\n-------------------------------\n%s\n\n", aluno_2);
  printf("Remove Chave 2:\n-------------------------------\n");
  printf("Chave: 1\n%sChave: 3\n%sChave: 4\n%s\n\n", aluno_1, aluno_3, aluno_4);
  return 0;
}
