// exemplo.cpp - using the list from C++: the handle lives in a std::unique_ptr whose deleter is
// liberaLista, so the list and its copies are released however the scope is left.
//
// Build it against an installed library with
//   c++ -std=c++17 exemplo.cpp $(pkg-config --cflags --libs lista) -o exemplo_cpp
// or with the CMakeLists.txt beside it.

#include <cstdio>
#include <memory>

#include "lista.h"

namespace {

struct Medida {
  double valor;
  char unidade[8];
};

using ListaPtr = std::unique_ptr<Lista, decltype(&liberaLista)>;

ListaPtr novaLista() {
  return ListaPtr(criaLista(static_cast<int>(sizeof(Medida))), &liberaLista);
}

}  // namespace

int main() {
  ListaPtr li = novaLista();
  if (!li) return 1;

  // Keys are timestamps; the list keeps them in ascending order, the newest first among equals.
  const Medida medidas[] = {{21.5, "C"}, {19.0, "C"}, {22.25, "C"}};
  const int instantes[] = {1200, 900, 1200};
  for (int i = 0; i < 3; ++i) {
    if (!insereLista(li.get(), instantes[i], &medidas[i])) return 1;
  }

  // A capture-less lambda converts to the plain function pointer imprimeLista takes.
  imprimeLista(li.get(), [](void *info) {
    const auto *m = static_cast<const Medida *>(info);
    std::printf("  %.2f %s\n", m->valor, m->unidade);
  });

  Medida m{};
  if (buscaLista(li.get(), 1200, &m)) std::printf("at 1200: %.2f %s\n", m.valor, m.unidade);
  return 0;  // li releases the list here
}
