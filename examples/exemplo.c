/*
 * exemplo.c - using the list from C: a small phone book keyed by extension number.
 *
 * Build it against an installed library with
 *   cc -std=c99 exemplo.c $(pkg-config --cflags --libs lista) -o exemplo
 * or with the CMakeLists.txt beside it.
 */
#include <stdio.h>
#include <string.h>

#include "lista.h"

struct contato {
  char nome[24];
  char setor[16];
};

/* Called by imprimeLista for each entry, after it printed the "Chave: N" line. */
static void imprime_contato(void *info) {
  const struct contato *c = (const struct contato *)info;
  printf("  %s (%s)\n", c->nome, c->setor);
}

static int insere(Lista *li, int ramal, const char *nome, const char *setor) {
  struct contato c;
  memset(&c, 0, sizeof c);
  strncpy(c.nome, nome, sizeof c.nome - 1);
  strncpy(c.setor, setor, sizeof c.setor - 1);
  /* The list keeps its own copy: c can go out of scope right after. */
  return insereLista(li, ramal, &c);
}

int main(void) {
  struct contato achado;
  Lista *li = criaLista((int)sizeof(struct contato));
  if (li == NULL) {
    fputs("exemplo: out of memory\n", stderr);
    return 1;
  }
  if (!insere(li, 210, "Ana", "compras") || !insere(li, 105, "Bruno", "vendas") ||
      !insere(li, 330, "Carla", "suporte")) {
    fputs("exemplo: could not insert\n", stderr);
    liberaLista(li);
    return 1;
  }

  imprimeLista(li, imprime_contato); /* in extension order: 105, 210, 330 */

  if (buscaLista(li, 210, &achado)) printf("210 is %s\n", achado.nome);
  if (!buscaLista(li, 999, &achado)) printf("999 is not in the list\n");

  removeLista(li, 105);
  imprimeLista(li, imprime_contato);

  liberaLista(li); /* frees the list and every copy it still holds */
  return 0;
}
