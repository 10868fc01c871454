/* parent.c - a parent's shared library: one function of its own, exported, using the list. */
#include "lista.h"

__attribute__((visibility("default"))) int parent_conta(void) {
  Lista *li = criaLista(4);
  int criada = li != 0;
  liberaLista(li);
  return criada;
}
