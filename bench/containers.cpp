// containers.cpp - the table of the containers lista_bench measures: the builds of the list's
// code (lista_builds.h, written by bench/CMakeLists.txt: each source at each level and placement,
// its functions renamed PREFIXname), the multimap of each compiler, the sorted vector and the
// floor.
#include <string>
#include <vector>

#include "bench.h"
#include "capacidade.h"
#include "lista.h"
#include "workloads.h"
#if __has_include("lista_builds.h")
#include "lista_builds.h"
#else
// Seen without the build's grid (a static analyser over the source tree): no builds in it.
#define LISTA_BENCH_BUILDS
#define LISTA_BENCH_MAPAS
#endif

// Pastes the prefix p onto the list's five function names, so with p as x_ the first becomes
// x_criaLista. These are declarations only: a prefix that no linked build defines shows up at link
// time, not here.
#define LISTA_BENCH_DECLARA(p)                                 \
  Lista *p##criaLista(int TAMANHO_TIPO);                       \
  void p##liberaLista(Lista *li);                              \
  int p##buscaLista(const Lista *li, int chave, void *dados);  \
  int p##insereLista(Lista *li, int chave, const void *dados); \
  int p##removeLista(Lista *li, int chave);
// The same five operations as a list build, but the container is passed as void *, so this file
// needs no knowledge of the map's type.
#define LISTA_BENCH_DECLARA_MAPA(p)                     \
  void *p##cria(int tamanho);                           \
  void p##libera(void *m);                              \
  int p##busca(const void *m, int chave, void *dados);  \
  int p##insere(void *m, int chave, const void *dados); \
  int p##remove(void *m, int chave);
// LISTA_BENCH_BUILDS is expanded several times in this file, each time under another definition of
// LISTA_BENCH_BUILD. Here only the prefix is used. Each definition is undefined after its
// expansion so that the next one does not clash with it.
#define LISTA_BENCH_BUILD(p, fonte, nivel, lugar, compilador) LISTA_BENCH_DECLARA(p)
#define LISTA_BENCH_MAP(p, compilador) LISTA_BENCH_DECLARA_MAPA(p)
extern "C" {
// Expanded inside extern "C" so that the pasted names are the plain symbol names, without C++
// mangling.
LISTA_BENCH_BUILDS
LISTA_BENCH_MAPAS
}
#undef LISTA_BENCH_BUILD
#undef LISTA_BENCH_MAP

namespace bench {
namespace {

// P is a type and p a prefix pasted into names: neither can stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define LISTA_BENCH_FUNCOES(Nome, P, p, lista)                                          \
  struct Nome {                                                                         \
    using Ponteiro = P *;                                                               \
    static P *cria(int t) { return p##cria##lista(t); }                                 \
    static void libera(P *x) { p##libera##lista(x); }                                   \
    static int busca(const P *x, int k, void *d) { return p##busca##lista(x, k, d); }   \
    static int insere(P *x, int k, const void *d) { return p##insere##lista(x, k, d); } \
    static int remove(P *x, int k) { return p##remove##lista(x, k); }                   \
  };
// NOLINTEND(bugprone-macro-parentheses)
#define LISTA_BENCH_BUILD(p, fonte, nivel, lugar, compilador) \
  LISTA_BENCH_FUNCOES(p##F, Lista, p, Lista)
// The last argument is left empty on purpose: p##cria##lista then pastes to the prefix and cria
// alone, the name LISTA_BENCH_DECLARA_MAPA declared.
#define LISTA_BENCH_MAP(p, compilador) LISTA_BENCH_FUNCOES(p##F, void, p, )
LISTA_BENCH_BUILDS
LISTA_BENCH_MAPAS
#undef LISTA_BENCH_BUILD
#undef LISTA_BENCH_MAP

template <class C>
Tipo tipo(std::string curto, std::string nome) {
  // The six functions fill funcoes by position, and a workload is picked by its index, so their
  // order must follow kCargas. A list shorter than kCargasN would still compile and leave null
  // pointers at the end.
  return Tipo{std::move(curto),
              std::move(nome),
              {misto<C>, estavel<C>, busca<C>, insercao<C>, remocao<C>, rodada<C>},
              "",
              "",
              0,
              -1};
}

// A container is known elsewhere by its index in this vector, so the order of the pushes fixes the
// numbering: multimaps, vector, floor, then the builds.
std::vector<Tipo> fazTipos() {
  std::vector<Tipo> t;
#define LISTA_BENCH_MAP(p, cc)                                               \
  t.push_back(tipo<PorFuncoes<p##F>>("multimap-" cc, "std::multimap, " cc)); \
  t.back().compilador = cc;
  LISTA_BENCH_MAPAS
#undef LISTA_BENCH_MAP
  t.push_back(tipo<Vetor>("vector", "sorted vector"));
  t.push_back(tipo<Piso>("floor", "floor"));
// de and cc must be string literals, since the names are joined by literal concatenation. With
// "new", 3, 16 and "g++" the short name is new-O3@16-g++.
#define LISTA_BENCH_BUILD(p, de, nv, em, cc)                                                       \
  t.push_back(                                                                                     \
      tipo<PorFuncoes<p##F>>(de "-O" #nv "@" #em "-" cc, de " " cc " -O" #nv ", placement " #em)); \
  t.back().fonte = de;                                                                             \
  t.back().compilador = cc;                                                                        \
  t.back().nivel = nv;                                                                             \
  t.back().lugar = em;
  LISTA_BENCH_BUILDS
#undef LISTA_BENCH_BUILD
  return t;
}

}  // namespace

// Built on the first call and never changed, so indices and references into it stay valid for the
// rest of the run.
const std::vector<Tipo> &tipos() {
  static const std::vector<Tipo> t = fazTipos();
  return t;
}

int indiceTipo(const std::string &curto) {
  for (std::size_t i = 0; i < tipos().size(); ++i) {
    if (tipos()[i].curto == curto) return static_cast<int>(i);
  }
  return -1;
}

// Indices come in table order, so two grids can be paired by position only where their builds are
// listed with the same placements in the same order.
std::vector<int> grade(const std::string &fonte, const std::string &compilador, int nivel) {
  std::vector<int> b;
  for (std::size_t i = 0; i < tipos().size(); ++i) {
    const Tipo &t = tipos()[i];
    if (t.fonte == fonte && t.compilador == compilador && t.nivel == nivel) {
      b.push_back(static_cast<int>(i));
    }
  }
  return b;
}

std::vector<std::string> compiladores() {
  std::vector<std::string> c;
  for (const Tipo &t : tipos()) {
    // A compiler without a source marks a multimap: the vector and the floor have neither, the
    // list's builds have both.
    if (t.fonte.empty() && !t.compilador.empty()) c.push_back(t.compilador);
  }
  return c;
}

// The capacity by the first build of this tree's code; 0 without one.
int capacidadeMedida() {
// Expands to one test per build, and the first whose source is "new" returns. It calls that
// build's functions directly, without making the table of tipos().
#define LISTA_BENCH_BUILD(p, de, nv, em, cc) \
  if (std::string(de) == "new")              \
    return capacidadeDaLista(p##criaLista, p##insereLista, p##liberaLista);
  LISTA_BENCH_BUILDS
#undef LISTA_BENCH_BUILD
  return 0;
}

}  // namespace bench
