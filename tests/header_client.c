/*
 * header_client.c - the header as a C client compiles it: included twice, and buscaLista called
 * through a const Lista *, as its contract allows. Built in every C standard the header claims,
 * with warnings as errors: a broken include guard redefines the typedef (an error before C11),
 * and a buscaLista that took a plain Lista * would discard the const.
 */
#include "lista.h"
/* Again: the include guard makes the second inclusion empty. */
#include "lista.h" /* NOLINT(readability-duplicate-include) */

#include <stddef.h>

/* Reads a list it may not change. */
static int procura(const Lista *li, int chave, int *valor) {
  return buscaLista(li, chave, valor);
}

int main(void) {
  int valor = 7;
  int lido = 0;
  int falhas = 0;
  Lista *li = criaLista((int)sizeof valor);
  const Lista *leitura = li;
  if (li == NULL) return 1;
  if (insereLista(li, 3, &valor) != 1) ++falhas;
  if (procura(leitura, 3, &lido) != 1 || lido != 7) ++falhas;
  if (procura(leitura, 4, &lido) != 0 || lido != 7) ++falhas;
  liberaLista(li);
  return falhas == 0 ? 0 : 1;
}
