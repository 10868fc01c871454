// header_client.cpp - the header as a C++ client compiles it: included twice, and buscaLista
// called through a const Lista *, as its contract allows. Built in every C++ standard from
// C++98 on, with warnings as errors; a buscaLista that took a plain Lista * does not compile.
#include "lista.h"
// Again: the include guard makes the second inclusion empty.
#include "lista.h"  // NOLINT(readability-duplicate-include)

namespace {

// Reads a list it may not change.
int procura(const Lista *li, int chave, int *valor) {
  return buscaLista(li, chave, valor);
}

}  // namespace

int main() {
  int valor = 7;
  int lido = 0;
  int falhas = 0;
  Lista *li = criaLista(static_cast<int>(sizeof valor));
  const Lista *leitura = li;
  if (li == 0) return 1;  // NOLINT(modernize-use-nullptr): C++98 has no nullptr
  if (insereLista(li, 3, &valor) != 1) ++falhas;
  if (procura(leitura, 3, &lido) != 1 || lido != 7) ++falhas;
  if (procura(leitura, 4, &lido) != 0 || lido != 7) ++falhas;
  liberaLista(li);
  return falhas == 0 ? 0 : 1;
}
