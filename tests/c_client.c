/*
 * c_client.c - a C99 program that uses the list through its header, as any C caller would.
 * Exits 0 when every operation behaves as documented, 1 otherwise, naming the failed check.
 */
#include <stdio.h>
#include <string.h>

#include "lista.h"

struct ponto {
  int x;
  int y;
};

static int falhas = 0;

/* The condition is evaluated once, so a call with side effects inside it, such as insereLista,
   runs once. */
#define CONFERE(cond)                                                      \
  do {                                                                     \
    if (!(cond)) {                                                         \
      fprintf(stderr, "c_client: %s:%d: %s\n", __FILE__, __LINE__, #cond); \
      ++falhas;                                                            \
    }                                                                      \
  } while (0)

/* Kept at file scope because imprimeLista hands its function only the record, with no context
   pointer. */
static int soma = 0;

static void soma_x(void *info) {
  const struct ponto *p = (const struct ponto *)info;
  soma += p->x;
}

int main(void) {
  struct ponto p = {10, 20};
  struct ponto q = {30, 40};
  struct ponto achado;
  Lista *li = criaLista((int)sizeof(struct ponto));
  CONFERE(li != NULL);
  if (li == NULL) return 1;

  /* Key 2 goes in before key 1, so the second insertion must move an entry to keep ascending
     order. */
  CONFERE(insereLista(li, 2, &p) == 1);
  CONFERE(insereLista(li, 1, &q) == 1);
  CONFERE(insereLista(li, 2, NULL) == 0);

  memset(&achado, 0, sizeof achado);
  CONFERE(buscaLista(li, 1, &achado) == 1);
  CONFERE(achado.x == 30 && achado.y == 40);
  CONFERE(buscaLista(li, 3, &achado) == 0);

  imprimeLista(li, soma_x);
  /* 30 from key 1 plus 10 from key 2; the refused null record added no entry. */
  CONFERE(soma == 40);

  CONFERE(removeLista(li, 1) == 1);
  CONFERE(removeLista(li, 1) == 0);
  /* The failed lookup of key 3 left 30 in achado.x, so reading 10 proves a fresh copy. */
  CONFERE(buscaLista(li, 2, &achado) == 1 && achado.x == 10);

  liberaLista(li);
  liberaLista(NULL);
  return falhas == 0 ? 0 : 1;
}
