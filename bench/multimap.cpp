// multimap.cpp - std::multimap<int, record> behind the list's calls, for lista_bench. Built once
// by each compiler present (bench/CMakeLists.txt), its functions named LISTA_BENCH_MAPA<name>, so
// that the list is measured against the map code each compiler makes, called out of line as the
// list is.
#include <map>
#include <new>

#include "aluno.h"

#define LISTA_BENCH_JUNTA2(a, b) a##b
#define LISTA_BENCH_JUNTA(a, b) LISTA_BENCH_JUNTA2(a, b)
#define LISTA_BENCH_NOME(f) LISTA_BENCH_JUNTA(LISTA_BENCH_MAPA, f)

namespace {
// A type of this file alone: the map's code instantiated here stays this compiler's, never
// merged at link time with the other build's.
struct Registro {
  // cppcheck-suppress unusedStructMember ; written by insere, read by busca through it->second
  aluno a;
};
using Mapa = std::multimap<int, Registro>;
Mapa &mapa(void *m) {
  return *static_cast<Mapa *>(m);
}
const Mapa &mapa(const void *m) {
  return *static_cast<const Mapa *>(m);
}
}  // namespace

extern "C" {
void *LISTA_BENCH_NOME(cria)(int /*tamanho*/) {
  return new (std::nothrow) Mapa;
}
void LISTA_BENCH_NOME(libera)(void *m) {
  delete &mapa(m);
}
int LISTA_BENCH_NOME(insere)(void *m, int chave, const void *dados) {
  Mapa &x = mapa(m);
  x.emplace_hint(x.lower_bound(chave), chave, Registro{*static_cast<const aluno *>(dados)});
  return 1;
}
int LISTA_BENCH_NOME(busca)(const void *m, int chave, void *dados) {
  const Mapa &x = mapa(m);
  const auto it = x.lower_bound(chave);
  if (it == x.end() || it->first != chave) return 0;
  *static_cast<aluno *>(dados) = it->second.a;
  return 1;
}
int LISTA_BENCH_NOME(remove)(void *m, int chave) {
  Mapa &x = mapa(m);
  const auto it = x.lower_bound(chave);
  if (it == x.end() || it->first != chave) return 0;
  x.erase(it);
  return 1;
}
}
