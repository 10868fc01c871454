/*
 * c_macros.c - a C client whose own macros share names with words a list interface might use:
 * the names the header's prototypes once gave their parameters and a few more. Each macro is a
 * number, so that any use of one of these names in the header would break the compile. The
 * program then calls all six functions and exits 0 when each behaves as documented.
 */
#define TAMANHO_TIPO 48
#define li 1
#define chave 2
#define dados 3
#define formato_impressao 4
#define info 5
#define item 6
#define qtd 7
#define MAX_ITENS 8
#define tamanho 9
#define registro 10
#define funcao 11

#include "lista.h"

#include <stdio.h>

static int chamadas = 0;
static int visto = 0;

static void guarda(void *registro_guardado) {
  const int *valor_guardado = (const int *)registro_guardado;
  visto = *valor_guardado;
  ++chamadas;
}

int main(void) {
  int valor = 42;
  int lido = 0;
  int falhas = 0;
  Lista *l = criaLista((int)sizeof valor);
  if (l == NULL) return 1;
  if (insereLista(l, TAMANHO_TIPO, &valor) != 1) ++falhas;
  if (buscaLista(l, TAMANHO_TIPO, &lido) != 1 || lido != 42) ++falhas;
  imprimeLista(l, guarda);
  if (chamadas != 1 || visto != 42) ++falhas;
  if (removeLista(l, TAMANHO_TIPO) != 1) ++falhas;
  if (removeLista(l, TAMANHO_TIPO) != 0) ++falhas; /* already removed */
  liberaLista(l);
  if (falhas != 0) fprintf(stderr, "c_macros: %d checks failed\n", falhas);
  return falhas == 0 ? 0 : 1;
}
