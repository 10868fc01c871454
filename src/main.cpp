// main.cpp - a demonstration of the keyed list on student records.
//
// Files four students under their registration numbers, prints the list, fetches the student
// with number 2 and prints that copy, removes the student and prints the list again. The run
// reads no input and writes its transcript to standard output.
//
// When a step fails (only a refused allocation can make one fail with this data), the program
// writes one line naming the step on standard error, releases the list and exits with status 1.
// What it had written to standard output by then is the start of the usual transcript. A
// transcript that could not be written (a full device, a closed standard output, an error when
// standard output is closed) is a failed run too, reported the same way.

#include <cstdio>

#include "aluno.h"
#include "lista.h"

namespace {

const char SEPARADOR[] = "-------------------------------";

// Has the type of the printing function that imprimeLista takes.
void imprime_aluno(void *info) {
  const aluno *al = static_cast<const aluno *>(info);
  std::printf("Matricula: %d\n", al->matricula);
  std::printf("Nome: %s\n", al->nome);
  std::printf("Notas: %f %f %f\n", al->n1, al->n2, al->n3);
  std::puts(SEPARADOR);
}

// Reports the step that failed, releases the list and gives the exit status of a failed run.
int falha(Lista *li, const char *passo, int matricula) {
  std::fprintf(stderr, "erro: %s %d\n", passo, matricula);
  liberaLista(li);
  return 1;
}

}  // namespace

int main() {
  const aluno a[4] = {{2, "Pelmo", 9.5f, 7.8f, 8.5f},
                      {4, "Tobirel", 7.5f, 8.7f, 6.8f},
                      {1, "Quimora", 9.7f, 6.7f, 8.4f},
                      {3, "Isu", 5.7f, 6.1f, 7.4f}};
  aluno al;

  Lista *li = criaLista(static_cast<int>(sizeof(aluno)));
  if (li == nullptr) {
    std::fputs("erro: nao foi possivel criar a lista\n", stderr);
    return 1;
  }
  for (const aluno &registro : a) {
    if (!insereLista(li, registro.matricula, &registro)) {
      return falha(li, "nao foi possivel inserir a matricula", registro.matricula);
    }
  }
  imprimeLista(li, imprime_aluno);
  std::printf("\n\n");

  if (!buscaLista(li, 2, &al)) return falha(li, "a busca nao encontrou a matricula", 2);
  std::printf("Busca:\n");
  std::puts(SEPARADOR);
  imprime_aluno(&al);
  std::printf("\n\n");

  std::printf("Remove Chave 2:\n");
  std::puts(SEPARADOR);
  if (!removeLista(li, 2)) return falha(li, "nao foi possivel remover a matricula", 2);
  imprimeLista(li, imprime_aluno);
  std::printf("\n\n");

  liberaLista(li);
  // Standard output is buffered: a write that failed may show only here, when the rest is flushed,
  // or only when it is closed, as on a network file system that reports a lost write at close.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || std::fclose(stdout) != 0) {
    std::fputs("erro: nao foi possivel escrever a saida\n", stderr);
    return 1;
  }
  return 0;
}
