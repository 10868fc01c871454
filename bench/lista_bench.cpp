// lista_bench.cpp - the keyed list against the containers a user would pick instead, its own
// builds against each other, the floor and the harness's empty loop.
//
// All of them hold the same 48-byte student record, from 4 records up to the list's capacity
// (measured at start-up by filling a list until it refuses), on six workloads:
//   mixed   a whole life: create, fill with n records, search every key, remove every key, release
//   steady  at n records: remove one key and insert another (two operations a step), never empty,
//           never full
//   search  search at n records
//   fill    create and fill, from 0 to n records
//   remove  remove every record of a filled container, from n down to 0 (n/2 on average)
//   round   fill, search and empty one container made once, from 0 to n and back (n/2 on average)
// The containers: the list; std::multimap; a sorted std::vector that reserves the capacity once
// (the bound for a container that allocates nothing per record); boost::container::flat_multimap
// and absl::btree_multimap as a user writes them; the floor, what the list's contract forces with
// no container logic; the empty loop, the harness alone; and more builds of the list's source,
// linked in under other names (bench/CMakeLists.txt, lista_builds.h) so that they are compared
// with the library within one pass: an identical copy (what two equal builds differ by), one as a
// shared library (its calls go through the PLT), one with LTO, and the grid of the goals: this
// source and 0.4.0's, each at -O2 with the distribution's flags and at -O3, each of those in
// several code placements (every function shifted from a 64-byte boundary by another offset).
//
// Key regimes, for every workload and size, the same keys for every container:
//   repeating      32 key sets, rotated: what a program that looks up the same few keys again and
//                  again sees; a branch predictor learns much of it at small sizes
//   unpredictable  1024 key sets or more, enough for 2^17 records a cycle, rotated, and
//                  for search, in each repetition one of 32 filled containers and n of its keys
//                  drawn at random: a stream no predictor learns
// --fixed-keys replays one key set instead, the best case of a predictor that learns everything.
// A key set has random keys, about a quarter of them repeating a key of the set, in a random order
// of insertion, another of search and another of removal. The steady workload follows a cycle of
// steps made in advance from the first set: its first half removes a random key and inserts a new
// random one, its second half undoes the first in reverse, so the cycle ends where it began.
// Repetition r of a workload takes set r & (sets - 1): a power of two, so the harness spends the
// same one instruction on it for every container.
//
// The multimaps insert at lower_bound, so that a new key stands before equal ones as in the list,
// and search and remove at lower_bound, the first of equal keys, as the list does. The floor is
// one block of the list block's size per list, and per record one block of the record's size
// allocated, copied into, copied out of for each search, and freed, in the workload's order; its
// searches are told where their record is, so its search row is the copy-out of the record alone.
//
// Figures: each of --processes measuring processes (default 5; this program run again with
// --child) makes one discarded pass and then --runs passes (default 9). Each pass measures every
// regime, workload and size, in a fresh random order, and within each every container, again in a
// fresh random order, each over the same number of repetitions; a ratio is taken within one pass,
// never between processes. The tables give the median of all passes and their interquartile
// range, the first quartile rounded down and the third up. A goal of the grid is judged on its
// worst placement (the largest median): met when its third quartile is at or below the limit, not
// met when its first quartile is above it, no verdict between. Fill and remove make and release
// their containers in groups of kGrupo; after each group's untimed release one untimed request of
// the list block's size lets glibc's malloc consolidate its freed small blocks there, for every
// container alike, so that the next timed request does not pay for the release before it. The
// exit status is 1 when a figure is missing, zero or not a number.
//
//   lista_bench --list-block=BYTES [--processes=K] [--runs=N] [--only=TEXT] [--fixed-keys]
//               [--allocator=NAME] [--data=FILE] [--summary=FILE] [--progress]
//     K processes of N passes; only figures whose name REGIME/WORKLOAD/CONTAINER/N has TEXT
//     (what else a pass runs moves the figures: with the goals' cells alone, list / multimap of
//     search with repeating keys came out up to a fifth higher); NAME (glibc, jemalloc,
//     tcmalloc) picks the goals to check; FILE gets every figure as printed (--data), or the
//     tables of docs/performance.md in Markdown (--summary); --progress writes after each pass,
//     to standard error, the pass and the time left.
//   lista_bench --list-block=BYTES --count=WORKLOAD/CONTAINER/N [--fixed-keys]
//     runs one workload once over the 32 repeating key sets, for callgrind: collection is on only
//     around the measured operations (run valgrind with --collect-atstart=no). Prints the number
//     of operations.

#include <absl/container/btree_map.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <boost/container/flat_map.hpp>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "aluno.h"
#include "capacidade.h"
#include "lista.h"
#if __has_include("lista_builds.h")
#include "lista_builds.h"  // the grid of builds, written by bench/CMakeLists.txt
#else
// Seen without the build's grid (a static analyser over the source tree): no builds in it.
#define LISTA_BENCH_BUILDS
#define LISTA_BENCH_REFERENCE "none"
#define LISTA_BENCH_FLAGS_O2 ""
#define LISTA_BENCH_NAME_O2 "-O2"
#define LISTA_BENCH_FLAGS_O3 ""
#define LISTA_BENCH_NAME_O3 "-O3"
#endif

// POSIX leaves the declaration to the program; glibc's unistd.h makes it only with _GNU_SOURCE.
extern char **environ;  // NOLINT(readability-redundant-declaration)

// The other builds of the list's source, each under a prefix (bench/CMakeLists.txt).
#define LISTA_BENCH_DECLARA(p)                                 \
  Lista *p##criaLista(int TAMANHO_TIPO);                       \
  void p##liberaLista(Lista *li);                              \
  int p##buscaLista(const Lista *li, int chave, void *dados);  \
  int p##insereLista(Lista *li, int chave, const void *dados); \
  int p##removeLista(Lista *li, int chave);
#define LISTA_BENCH_BUILD(p, fonte, nivel, opcoes, lugar) LISTA_BENCH_DECLARA(p)
extern "C" {
LISTA_BENCH_DECLARA(copia_)
LISTA_BENCH_DECLARA(partilhada_)
#if LISTA_BENCH_LTO
LISTA_BENCH_DECLARA(lto_)
#endif
LISTA_BENCH_BUILDS
}
#undef LISTA_BENCH_BUILD

namespace {

constexpr int kConjuntosRepetidos = 32;  // key sets of the repeating regime
// The unpredictable regime: at least this many key sets, and enough of them for this many
// records a cycle, so that no predictor learns the cycle at any size.
constexpr int kConjuntosImprevisiveis = 1024;
constexpr int kRegistrosImprevisiveis = 1 << 17;
constexpr int kRecipientes = 32;  // filled containers the search workload searches
constexpr int kGrupo = 8;         // containers made at once by fill and remove
constexpr double kAlvoNs = 1e6;   // about how long one measurement of one container takes

std::size_t g_tamanhoBloco = 0;  // the list block's size, from --list-block
int g_capacidade = 0;            // the list's capacity, measured by capacidadeDaLista
std::vector<int> g_tamanhos;     // the sizes measured: kTamanhos below the capacity, and it
// The sizes: powers of two, and 17, the first size past a window of 16 keys.
constexpr int kTamanhos[] = {4, 8, 16, 17, 32, 64};

aluno alunoDe(int chave) {
  aluno a{};
  a.matricula = chave;
  std::snprintf(a.nome, sizeof a.nome, "aluno %d", chave);
  a.n1 = 7.5f;
  a.n2 = 8.0f;
  a.n3 = 6.5f;
  return a;
}

// One key set: the keys in the order of insertion, of search and of removal; for the floor, the
// place in the insertion order of a record with each key searched, and of a different record for
// each key removed.
struct Chaves {
  std::vector<int> insercao;
  std::vector<aluno> registros;  // registros[i] goes with insercao[i]
  std::vector<int> busca;
  std::vector<int> remocao;
  std::vector<int> buscaIndice;
  std::vector<int> remocaoIndice;
};

Chaves fazChaves(int n, std::mt19937 &rng) {
  Chaves c;
  const int distintas = n - n / 4;
  std::uniform_int_distribution<int> chave(-1000000, 1000000);
  std::set<int> vistas;
  while (static_cast<int>(c.insercao.size()) < distintas) {
    const int k = chave(rng);
    if (vistas.insert(k).second) c.insercao.push_back(k);
  }
  std::uniform_int_distribution<int> qual(0, distintas - 1);
  while (static_cast<int>(c.insercao.size()) < n) {
    c.insercao.push_back(c.insercao[static_cast<std::size_t>(qual(rng))]);
  }
  std::shuffle(c.insercao.begin(), c.insercao.end(), rng);
  for (int k : c.insercao) c.registros.push_back(alunoDe(k));
  c.busca = c.insercao;
  std::shuffle(c.busca.begin(), c.busca.end(), rng);
  c.remocao = c.insercao;
  std::shuffle(c.remocao.begin(), c.remocao.end(), rng);
  for (int k : c.busca) {
    const auto it = std::find(c.insercao.begin(), c.insercao.end(), k);
    c.buscaIndice.push_back(static_cast<int>(it - c.insercao.begin()));
  }
  std::vector<bool> usado(static_cast<std::size_t>(n), false);
  for (int k : c.remocao) {
    std::size_t i = 0;
    while (c.insercao[i] != k || usado[i]) ++i;
    usado[i] = true;
    c.remocaoIndice.push_back(static_cast<int>(i));
  }
  return c;
}

// One search: the key, and for the floor where its record is.
struct Consulta {
  int chave;
  int indice;
};

// One step of the steady workload: the key removed, the key and record inserted, and for the
// floor the place whose record it replaces.
struct Troca {
  int sai;
  int entra;
  int vaga;
  aluno registro;
};

// Everything one regime's workloads read at one size, made in advance. Repetition r reads
// conjuntos[r & mascara], consultas and trocas from (r & mascara) * n on, and searches the filled
// container recipienteDe[r & mascara]: the n searches of a repetition are all in one container,
// whose pointer the harness reads once, so that no search waits for a load of its container.
struct Plano {
  int n = 0;
  unsigned mascara = 0;  // the number of sets less one, a power of two less one
  int recipientes = 0;   // filled containers of the search workload
  std::vector<Chaves> conjuntos;
  std::vector<int> recipienteDe;
  std::vector<Consulta> consultas;
  std::vector<Troca> trocas;
};

// The cycle of steady steps over `passos` steps from the keys of k: the first half replaces a
// random key by a new random one, the second undoes the first in reverse order.
std::vector<Troca> fazTrocas(const Chaves &k, std::size_t passos, std::mt19937 &rng) {
  std::vector<int> atuais = k.insercao;
  std::uniform_int_distribution<std::size_t> qual(0, atuais.size() - 1);
  std::uniform_int_distribution<int> chave(-1000000, 1000000);
  std::vector<Troca> t;
  for (std::size_t i = 0; i < passos / 2; ++i) {
    const std::size_t j = qual(rng);
    const int nova = chave(rng);
    t.push_back({atuais[j], nova, static_cast<int>(j), alunoDe(nova)});
    atuais[j] = nova;
  }
  for (std::size_t i = passos / 2; i-- > 0;) {
    const Troca &ida = t[i];
    t.push_back({ida.entra, ida.sai, ida.vaga, alunoDe(ida.sai)});
  }
  // An odd count ends with a step that removes a key and inserts it again.
  if (t.size() < passos) t.push_back({k.insercao[0], k.insercao[0], 0, alunoDe(k.insercao[0])});
  return t;
}

Plano fazPlano(int n, int conjuntos, bool imprevisivel) {
  Plano p;
  p.n = n;
  p.mascara = static_cast<unsigned>(conjuntos - 1);
  p.recipientes = std::min(conjuntos, kRecipientes);
  std::mt19937 rng(static_cast<unsigned>(n) * 7919u + static_cast<unsigned>(conjuntos));
  for (int s = 0; s < conjuntos; ++s) p.conjuntos.push_back(fazChaves(n, rng));
  std::uniform_int_distribution<int> recipiente(0, p.recipientes - 1);
  std::uniform_int_distribution<int> posicao(0, n - 1);
  // Repeating: set s searches its own container in its own order. Unpredictable: a container
  // drawn at random, and n keys drawn at random from it.
  for (int s = 0; s < conjuntos; ++s) {
    const int c = imprevisivel ? recipiente(rng) : s % p.recipientes;
    const Chaves &k = p.conjuntos[static_cast<std::size_t>(c)];
    p.recipienteDe.push_back(c);
    for (int i = 0; i < n; ++i) {
      if (imprevisivel) {
        const int j = posicao(rng);
        p.consultas.push_back({k.insercao[static_cast<std::size_t>(j)], j});
      } else {
        p.consultas.push_back(
            {k.busca[static_cast<std::size_t>(i)], k.buscaIndice[static_cast<std::size_t>(i)]});
      }
    }
  }
  p.trocas = fazTrocas(p.conjuntos[0],
                       static_cast<std::size_t>(conjuntos) * static_cast<std::size_t>(n), rng);
  return p;
}

// The containers behind one interface.

// The list through one build's functions.
struct Biblioteca {
  static Lista *cria(int t) { return criaLista(t); }
  static void libera(Lista *li) { liberaLista(li); }
  static int busca(const Lista *li, int k, void *d) { return buscaLista(li, k, d); }
  static int insere(Lista *li, int k, const void *d) { return insereLista(li, k, d); }
  static int remove(Lista *li, int k) { return removeLista(li, k); }
};
#define LISTA_BENCH_PREFIXO(Nome, p)                                                        \
  struct Nome {                                                                             \
    static Lista *cria(int t) { return p##criaLista(t); }                                   \
    static void libera(Lista *li) { p##liberaLista(li); }                                   \
    static int busca(const Lista *li, int k, void *d) { return p##buscaLista(li, k, d); }   \
    static int insere(Lista *li, int k, const void *d) { return p##insereLista(li, k, d); } \
    static int remove(Lista *li, int k) { return p##removeLista(li, k); }                   \
  };
LISTA_BENCH_PREFIXO(Copia, copia_)
LISTA_BENCH_PREFIXO(Partilhada, partilhada_)
#define LISTA_BENCH_BUILD(p, fonte, nivel, opcoes, lugar) LISTA_BENCH_PREFIXO(p##Build, p)
LISTA_BENCH_BUILDS
#undef LISTA_BENCH_BUILD
#if LISTA_BENCH_LTO
LISTA_BENCH_PREFIXO(Lto, lto_)
#else
using Lto = Biblioteca;  // no LTO build: its rows are left out (kTemLto)
#endif

template <class B>
class ComLista {
 public:
  ComLista() : li_(B::cria(static_cast<int>(sizeof(aluno)))) {
    if (li_ == nullptr) std::abort();
  }
  ~ComLista() { B::libera(li_); }
  ComLista(const ComLista &) = delete;
  ComLista &operator=(const ComLista &) = delete;
  bool insere(int chave, const aluno &a) { return B::insere(li_, chave, &a) == 1; }
  bool busca(int chave, aluno &a) const { return B::busca(li_, chave, &a) == 1; }
  bool remove(int chave) { return B::remove(li_, chave) == 1; }

 private:
  Lista *li_;
};

// An ordered container of (key, record) with the list's order among equal keys: insertion before
// them, search and removal at the first.
template <class M>
class ComMapa {
 public:
  bool insere(int chave, const aluno &a) {
    m_.emplace_hint(m_.lower_bound(chave), chave, a);
    return true;
  }
  bool busca(int chave, aluno &a) const {
    const auto it = m_.lower_bound(chave);
    if (it == m_.end() || it->first != chave) return false;
    a = it->second;
    return true;
  }
  bool remove(int chave) {
    const auto it = m_.lower_bound(chave);
    if (it == m_.end() || it->first != chave) return false;
    m_.erase(it);
    return true;
  }

 private:
  M m_;
};
using ComMultimap = ComMapa<std::multimap<int, aluno>>;
using ComFlat = ComMapa<boost::container::flat_multimap<int, aluno>>;
using ComBtree = ComMapa<absl::btree_multimap<int, aluno>>;

class ComVetor {
 public:
  ComVetor() { v_.reserve(static_cast<std::size_t>(g_capacidade)); }
  bool insere(int chave, const aluno &a) {
    v_.emplace(primeira(chave), chave, a);
    return true;
  }
  bool busca(int chave, aluno &a) const {
    const auto it = primeira(chave);
    if (it == v_.end() || it->first != chave) return false;
    a = it->second;
    return true;
  }
  bool remove(int chave) {
    const auto it = primeira(chave);
    if (it == v_.end() || it->first != chave) return false;
    v_.erase(it);
    return true;
  }

 private:
  using Par = std::pair<int, aluno>;
  std::vector<Par>::const_iterator primeira(int chave) const {
    return std::lower_bound(v_.begin(), v_.end(), chave,
                            [](const Par &p, int k) { return p.first < k; });
  }
  std::vector<Par> v_;
};

// The floor: one block of the list block's size, which holds the pointers to the record blocks in
// insertion order, and one block per record. Searches and removals are told where their record
// is (Chaves::buscaIndice, remocaoIndice; Consulta::indice; Troca::vaga) instead of looking.
class Piso {
 public:
  Piso() : registros_(static_cast<void **>(std::malloc(g_tamanhoBloco))) {
    if (registros_ == nullptr) std::abort();
  }
  ~Piso() {
    for (int i = 0; i < vivos_; ++i) std::free(registros_[i]);
    std::free(registros_);
  }
  Piso(const Piso &) = delete;
  Piso &operator=(const Piso &) = delete;
  bool insere(int /*chave*/, const aluno &a) {
    registros_[vivos_++] = novo(a);
    return true;
  }
  void copia(int indice, aluno &a) const { std::memcpy(&a, registros_[indice], sizeof(aluno)); }
  void libera(int indice) {
    std::free(registros_[indice]);
    registros_[indice] = nullptr;
    if (--removidos_ == -vivos_) vivos_ = removidos_ = 0;  // every record freed
  }
  void substitui(int indice, const aluno &a) {
    std::free(registros_[indice]);
    registros_[indice] = novo(a);
  }

 private:
  static void *novo(const aluno &a) {
    void *registro = std::malloc(sizeof(aluno));
    if (registro == nullptr) std::abort();
    std::memcpy(registro, &a, sizeof(aluno));
    return registro;
  }
  void **registros_;
  int vivos_ = 0;      // records inserted since the block was last empty
  int removidos_ = 0;  // minus the records of those freed
};

// The harness alone: every operation takes its key and does nothing with it.
struct Vazio {
  static bool insere(int chave, const aluno &a) {
    benchmark::DoNotOptimize(chave);
    benchmark::DoNotOptimize(&a);
    return true;
  }
  static bool busca(int chave, aluno & /*a*/) {
    benchmark::DoNotOptimize(chave);
    return true;
  }
  static bool remove(int chave) {
    benchmark::DoNotOptimize(chave);
    return true;
  }
};

template <class C>
void enche(C &c, const Chaves &k) {
  for (std::size_t i = 0; i < k.insercao.size(); ++i) {
    if (!c.insere(k.insercao[i], k.registros[i])) std::abort();
  }
}

template <class C>
void buscaTodas(const C &c, const Chaves &k) {
  aluno a;
  for (int chave : k.busca) {
    if (!c.busca(chave, a)) std::abort();
    benchmark::DoNotOptimize(a);
  }
}

void buscaTodas(const Piso &p, const Chaves &k) {
  aluno a;
  for (int indice : k.buscaIndice) {
    p.copia(indice, a);
    benchmark::DoNotOptimize(a);
  }
}

template <class C>
void removeTodas(C &c, const Chaves &k) {
  for (int chave : k.remocao) {
    if (!c.remove(chave)) std::abort();
  }
}

void removeTodas(Piso &p, const Chaves &k) {
  for (int indice : k.remocaoIndice) p.libera(indice);
}

template <class C>
bool consulta(const C &c, const Consulta &q, aluno &a) {
  return c.busca(q.chave, a);
}

bool consulta(const Piso &p, const Consulta &q, aluno &a) {
  p.copia(q.indice, a);
  return true;
}

template <class C>
void troca(C &c, const Troca &t) {
  if (!c.remove(t.sai) || !c.insere(t.entra, t.registro)) std::abort();
}

void troca(Piso &p, const Troca &t) {
  p.substitui(t.vaga, t.registro);
}

// One untimed request of the list block's size, for every container alike: glibc's malloc
// consolidates its freed small blocks before it serves a request of that size, so a fill timed
// after a release would otherwise pay for the release.
void assentaHeap() {
  // Held in a volatile, so that the compiler keeps the request and its release.
  void *volatile p = std::malloc(g_tamanhoBloco);
  std::free(p);
}

// What times the measured operations: the clock, or, for callgrind, the collection of counts.
class Relogio {
 public:
  explicit Relogio(bool contando, double custoLeitura = 0)
      : contando_(contando), custoLeitura_(custoLeitura) {}
  void inicia() {
    if (contando_) {
      CALLGRIND_TOGGLE_COLLECT;
    } else {
      inicio_ = std::chrono::steady_clock::now();
    }
  }
  void para() {
    if (contando_) {
      CALLGRIND_TOGGLE_COLLECT;
    } else {
      const auto fim = std::chrono::steady_clock::now();
      ns_ += std::chrono::duration<double, std::nano>(fim - inicio_).count() - custoLeitura_;
    }
  }
  double ns() const { return ns_; }

 private:
  bool contando_;
  double custoLeitura_;  // what one pair of clock readings adds to a timed span
  std::chrono::steady_clock::time_point inicio_;
  double ns_ = 0;
};

// The workloads: repeticoes repetitions, repetition r on set r & p.mascara; each returns the
// number of operations on records it timed. The mask and the plan's arrays are read into locals
// before the timed loop, so that no container's calls make the harness read them again.

template <class C>
long misto(const Plano &p, int repeticoes, Relogio &relogio) {
  const unsigned mascara = p.mascara;
  const Chaves *const conjuntos = p.conjuntos.data();
  relogio.inicia();
  for (int r = 0; r < repeticoes; ++r) {
    const Chaves &k = conjuntos[static_cast<unsigned>(r) & mascara];
    C c;
    enche(c, k);
    buscaTodas(c, k);
    removeTodas(c, k);
  }
  relogio.para();
  return 3L * repeticoes * p.n;
}

template <class C>
long estavel(const Plano &p, int repeticoes, Relogio &relogio) {
  const unsigned mascara = p.mascara;
  const auto n = static_cast<unsigned>(p.n);
  const Troca *const trocas = p.trocas.data();
  C c;
  enche(c, p.conjuntos[0]);
  relogio.inicia();
  for (int r = 0; r < repeticoes; ++r) {
    const Troca *t = trocas + static_cast<std::size_t>(static_cast<unsigned>(r) & mascara) * n;
    for (const Troca *fim = t + n; t != fim; ++t) troca(c, *t);
  }
  relogio.para();
  return 2L * repeticoes * p.n;
}

template <class C>
long busca(const Plano &p, int repeticoes, Relogio &relogio) {
  const unsigned mascara = p.mascara;
  const auto n = static_cast<unsigned>(p.n);
  const Consulta *const consultas = p.consultas.data();
  const int *const recipienteDe = p.recipienteDe.data();
  std::optional<C> cheios[kRecipientes];
  const C *recipientes[kRecipientes] = {};
  for (int s = 0; s < p.recipientes; ++s) {
    recipientes[s] = &cheios[s].emplace();
    enche(*cheios[s], p.conjuntos[static_cast<std::size_t>(s)]);
  }
  aluno a;
  relogio.inicia();
  for (int r = 0; r < repeticoes; ++r) {
    const unsigned s = static_cast<unsigned>(r) & mascara;
    const C &este = *recipientes[recipienteDe[s]];
    const Consulta *q = consultas + static_cast<std::size_t>(s) * n;
    for (const Consulta *fim = q + n; q != fim; ++q) {
      if (!consulta(este, *q, a)) std::abort();
      benchmark::DoNotOptimize(a);
    }
  }
  relogio.para();
  for (int s = 0; s < p.recipientes; ++s) {
    removeTodas(*cheios[s], p.conjuntos[static_cast<std::size_t>(s)]);
  }
  return static_cast<long>(repeticoes) * p.n;
}

template <class C>
long insercao(const Plano &p, int repeticoes, Relogio &relogio) {
  const unsigned mascara = p.mascara;
  const Chaves *const conjuntos = p.conjuntos.data();
  std::optional<C> grupo[kGrupo];
  for (int r = 0; r < repeticoes; r += kGrupo) {
    relogio.inicia();
    for (int g = 0; g < kGrupo; ++g) {
      enche(grupo[g].emplace(), conjuntos[static_cast<unsigned>(r + g) & mascara]);
    }
    relogio.para();
    for (int g = 0; g < kGrupo; ++g) {
      removeTodas(*grupo[g], conjuntos[static_cast<unsigned>(r + g) & mascara]);
      grupo[g].reset();
    }
    assentaHeap();
  }
  return static_cast<long>(repeticoes) * p.n;
}

template <class C>
long remocao(const Plano &p, int repeticoes, Relogio &relogio) {
  const unsigned mascara = p.mascara;
  const Chaves *const conjuntos = p.conjuntos.data();
  std::optional<C> grupo[kGrupo];
  for (int r = 0; r < repeticoes; r += kGrupo) {
    for (int g = 0; g < kGrupo; ++g) {
      enche(grupo[g].emplace(), conjuntos[static_cast<unsigned>(r + g) & mascara]);
    }
    assentaHeap();
    relogio.inicia();
    for (int g = 0; g < kGrupo; ++g) {
      removeTodas(*grupo[g], conjuntos[static_cast<unsigned>(r + g) & mascara]);
    }
    relogio.para();
    for (auto &c : grupo) c.reset();
  }
  return static_cast<long>(repeticoes) * p.n;
}

template <class C>
long rodada(const Plano &p, int repeticoes, Relogio &relogio) {
  const unsigned mascara = p.mascara;
  const Chaves *const conjuntos = p.conjuntos.data();
  C c;
  relogio.inicia();
  for (int r = 0; r < repeticoes; ++r) {
    const Chaves &k = conjuntos[static_cast<unsigned>(r) & mascara];
    enche(c, k);
    buscaTodas(c, k);
    removeTodas(c, k);
  }
  relogio.para();
  return 3L * repeticoes * p.n;
}

using Funcao = long (*)(const Plano &, int, Relogio &);

// The workloads, in the order of Tipo::funcoes.
struct Carga {
  const char *nome;
  const char *descricao;
};
const Carga kCargas[] = {
    {"mixed", "create, fill, search every key, remove every key, release"},
    {"steady", "at n records: remove one key, insert another"},
    {"search", "search at n records"},
    {"fill", "create and fill, from 0 to n records"},
    {"remove", "remove every record, from n down to 0 (n/2 on average)"},
    {"round", "fill, search and empty one container made once (n/2 on average)"}};
constexpr int kCargasN = static_cast<int>(std::size(kCargas));

// A container: the short name (in --only, --count and the data files), the name printed, its
// workloads; for a build of the grid, its source ("new" or "0.4.0"), level (2 or 3), flags and
// placement (the offset of its functions from a 64-byte boundary; -1 outside the grid).
struct Tipo {
  std::string curto;
  std::string nome;
  Funcao funcoes[kCargasN];
  std::string fonte;
  int nivel = 0;
  int lugar = -1;
};
template <class C>
Tipo tipo(std::string curto, std::string nome) {
  Tipo t{std::move(curto),
         std::move(nome),
         {misto<C>, estavel<C>, busca<C>, insercao<C>, remocao<C>, rodada<C>},
         "",
         0,
         -1};
  return t;
}
constexpr int kLista = 0, kMultimap = 1, kVetor = 2, kFlat = 3, kBtree = 4, kPiso = 5, kVazio = 6,
              kCopia = 7, kPartilhada = 8, kLto = 9;
#if LISTA_BENCH_LTO
constexpr bool kTemLto = true;
#else
constexpr bool kTemLto = false;
#endif

// Every container, in the order of the indices above, then the grid.
std::vector<Tipo> fazTipos() {
  std::vector<Tipo> t = {tipo<ComLista<Biblioteca>>("list", "list"),
                         tipo<ComMultimap>("multimap", "std::multimap"),
                         tipo<ComVetor>("vector", "sorted vector"),
                         tipo<ComFlat>("flat", "boost flat_multimap"),
                         tipo<ComBtree>("btree", "absl btree_multimap"),
                         tipo<Piso>("floor", "floor"),
                         tipo<Vazio>("empty", "empty loop"),
                         tipo<ComLista<Copia>>("copy", "list, identical copy"),
                         tipo<ComLista<Partilhada>>("shared", "list, shared"),
                         tipo<ComLista<Lto>>("LTO", "list, LTO")};
#define LISTA_BENCH_BUILD(p, de, nv, opc, em)                                                 \
  t.push_back(tipo<ComLista<p##Build>>(std::string(de) + "-O" #nv "@" #em,                    \
                                       std::string(de) + ", " + (opc) + ", placement " #em)); \
  t.back().fonte = de;                                                                        \
  t.back().nivel = nv;                                                                        \
  t.back().lugar = em;
  LISTA_BENCH_BUILDS
#undef LISTA_BENCH_BUILD
  return t;
}
// NOLINTNEXTLINE(cert-err58-cpp): made before main; running out of memory there ends the run.
const std::vector<Tipo> g_tipos = fazTipos();
const int kTiposN = static_cast<int>(g_tipos.size());

// The builds of the grid of one source at one level, one a placement.
std::vector<int> grade(const std::string &fonte, int nivel) {
  std::vector<int> b;
  for (int t = 0; t < kTiposN; ++t) {
    if (g_tipos[static_cast<std::size_t>(t)].fonte == fonte &&
        g_tipos[static_cast<std::size_t>(t)].nivel == nivel) {
      b.push_back(t);
    }
  }
  return b;
}

// The key regimes: the name, the least number of key sets (a power of two), and the least number
// of records of a cycle over them (0: none), which the sets are doubled to reach.
struct Regime {
  const char *nome;
  int conjuntos;
  int registros;
};
const Regime kRegimes[] = {{"repeating", kConjuntosRepetidos, 0},
                           {"unpredictable", kConjuntosImprevisiveis, kRegistrosImprevisiveis}};
const Regime kFixo = {"fixed", 1, 0};
// NOLINTNEXTLINE(cert-err58-cpp): made before main; running out of memory there ends the run.
std::vector<Regime> g_regimes(std::begin(kRegimes),
                              std::end(kRegimes));  // {kFixo} with --fixed-keys

// The number of key sets of a regime at a size.
int conjuntosDe(const Regime &g, int n) {
  int s = g.conjuntos;
  while (static_cast<long>(s) * n < g.registros) s *= 2;
  return s;
}

// The plan of a regime at a size, made once: every run uses the same keys.
const Plano &planoPara(int n, const Regime &g) {
  static std::map<std::pair<int, int>, Plano> cache;
  const int conjuntos = conjuntosDe(g, n);
  Plano &p = cache[{n, conjuntos}];
  if (p.n == 0) p = fazPlano(n, conjuntos, g.registros > 0);
  return p;
}

// What one pair of clock readings costs, to take out of every timed span.
double custoDaLeitura() {
  std::vector<double> v;
  for (int i = 0; i < 2001; ++i) {
    const auto a = std::chrono::steady_clock::now();
    const auto b = std::chrono::steady_clock::now();
    v.push_back(std::chrono::duration<double, std::nano>(b - a).count());
  }
  std::nth_element(v.begin(), v.begin() + 1000, v.end());
  return v[1000];
}

struct Resumo {
  double mediana, q1, q3;
};

// The quantile p of sorted values, interpolated between the two nearest.
double quantil(const std::vector<double> &v, double p) {
  const double posicao = p * static_cast<double>(v.size() - 1);
  const auto abaixo = static_cast<std::size_t>(posicao);
  const std::size_t acima = std::min(abaixo + 1, v.size() - 1);
  return v[abaixo] + (v[acima] - v[abaixo]) * (posicao - static_cast<double>(abaixo));
}

// The median and quartiles as printed: the median to the nearest hundredth, the first quartile
// rounded down and the third up, so that a printed range holds the measured one and a verdict
// read from the printed figures is the verdict given.
Resumo resume(std::vector<double> v) {
  if (v.empty() || std::any_of(v.begin(), v.end(), [](double x) { return !std::isfinite(x); })) {
    return {NAN, NAN, NAN};
  }
  std::sort(v.begin(), v.end());
  return {std::round(quantil(v, 0.5) * 100) / 100, std::floor(quantil(v, 0.25) * 100 + 1e-9) / 100,
          std::ceil(quantil(v, 0.75) * 100 - 1e-9) / 100};
}

int g_figurasRuins = 0;

// One figure as printed; a figure that is not finite, or reads as zero or less once printed,
// counts as bad.
std::string figura(double x) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.2f", x);
  if (!std::isfinite(x) || !(std::strtod(texto, nullptr) > 0)) {
    ++g_figurasRuins;
    return "missing";
  }
  return texto;
}

// "median (q1-q3)", and the three figures apart for the data file.
std::string celula(const Resumo &r) {
  std::string mediana = figura(r.mediana);
  if (mediana == "missing") return mediana;
  return mediana + " (" + figura(r.q1) + "-" + figura(r.q3) + ")";
}
std::string tres(const Resumo &r) {
  return figura(r.mediana) + " " + figura(r.q1) + " " + figura(r.q3);
}

// One measured cell: a regime's workload at one size, the containers of it that were kept.
struct Celula {
  int regime = 0;  // index in g_regimes
  int carga = 0;
  int n = 0;
  int repeticoes = 0;
  std::vector<int> tipos;
  std::vector<std::vector<double>> porOperacao =
      std::vector<std::vector<double>>(g_tipos.size());  // ns per operation, one per pass
};

bool tem(const Celula &c, int tipo) {
  return std::find(c.tipos.begin(), c.tipos.end(), tipo) != c.tipos.end();
}

std::vector<double> razoes(const Celula &c, int a, int b) {
  std::vector<double> q;
  const auto &x = c.porOperacao[static_cast<std::size_t>(a)];
  const auto &y = c.porOperacao[static_cast<std::size_t>(b)];
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) q.push_back(x[i] / y[i]);
  return q;
}

const Celula *acha(const std::vector<Celula> &cs, int regime, const char *carga, int n, int a,
                   int b = -1) {
  for (const Celula &c : cs) {
    if (c.regime == regime && std::strcmp(kCargas[c.carga].nome, carga) == 0 && c.n == n &&
        tem(c, a) && (b < 0 || tem(c, b))) {
      return &c;
    }
  }
  return nullptr;
}

// A goal: list / multimap on a workload in a regime is at most limite[i] at tamanhoMeta(i); 0
// where the workload has no goal at that size.
constexpr int kColunasMeta = 5;
struct Meta {
  const char *carga;
  const char *regime;
  double limite[kColunasMeta];
};
const Meta kMetasGlibc[] = {{"search", "unpredictable", {0.45, 0.30, 0.25, 0.30, 0.35}},
                            {"search", "repeating", {1.45, 1.15, 0.90, 0.85, 0.35}},
                            {"mixed", "repeating", {1.00, 0, 0.80, 0, 0.70}},
                            {"mixed", "unpredictable", {0.85, 0, 0.65, 0, 0.70}},
                            {"steady", "repeating", {0.70, 0, 0.65, 0, 0.62}},
                            {"steady", "unpredictable", {0.75, 0, 0.60, 0, 0.62}}};
const Meta kMetasJemalloc[] = {{"mixed", "repeating", {0.80, 0, 0.60, 0, 0.60}},
                               {"mixed", "unpredictable", {0.75, 0, 0.55, 0, 0.60}}};
const Meta kMetasTcmalloc[] = {{"mixed", "repeating", {0.90, 0, 0.65, 0, 0.60}},
                               {"mixed", "unpredictable", {0.80, 0, 0.60, 0, 0.60}}};
// Search at -O2 over search at -O3 of the same source, within this band at every size.
constexpr double kNiveisMin = 0.90, kNiveisMax = 1.10;
// The sizes of the goals' columns: 4, 8, 16, 32 and the capacity.
int tamanhoMeta(int i) {
  return i < 4 ? 4 << i : g_capacidade;
}

// The container pairs whose ratios are printed: a / b, then each build of the grid / multimap.
const int kPares[][2] = {{kLista, kMultimap}, {kLista, kVetor},      {kLista, kFlat},
                         {kLista, kBtree},    {kPiso, kMultimap},    {kVetor, kMultimap},
                         {kFlat, kMultimap},  {kBtree, kMultimap},   {kLista, kPiso},
                         {kCopia, kLista},    {kPartilhada, kLista}, {kLto, kLista}};
// The containers a user would pick instead of the list.
const int kRivais[] = {kMultimap, kVetor, kFlat, kBtree};
// The sources and levels of the grid, in the order of the tables.
const char *const kFontes[] = {"new", "0.4.0"};
const int kNiveis[] = {2, 3};

struct Opcoes {
  int processos = 5;
  int passes = 9;
  bool filho = false;  // measure only, and print every figure for the process that ran this one
  bool progresso = false;
  unsigned semente = 0;  // in a child: which process it is, from 0
  double antes = 0;      // in a child: seconds the processes before it took
  std::string so;
  std::string alocador = "glibc";
  std::string dados;
  std::string resumo;
  std::string conta;
};

int indiceRegime(const char *nome) {
  for (std::size_t i = 0; i < g_regimes.size(); ++i) {
    if (std::strcmp(g_regimes[i].nome, nome) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The verdict of a ratio against an upper limit: met when the third quartile is at or below it,
// not met when the first quartile is above it, none between; and against a band, met when the
// whole range is inside, not met when it is wholly outside.
const char *veredito(const Resumo &r, double limite) {
  if (r.q3 <= limite + 1e-9) return "met";
  if (r.q1 > limite + 1e-9) return "not met";
  return "no verdict";
}
const char *vereditoFaixa(const Resumo &r, double minimo, double maximo) {
  if (r.q1 >= minimo - 1e-9 && r.q3 <= maximo + 1e-9) return "met";
  if (r.q3 < minimo - 1e-9 || r.q1 > maximo + 1e-9) return "not met";
  return "no verdict";
}
// The verdict as one word, for the data file.
std::string palavra(const char *v) {
  std::string s = v;
  std::replace(s.begin(), s.end(), ' ', '-');
  return s;
}

// One source at one level on one cell, over its placements: the ratio of each placement's build
// to `contra` (a container), or to the same placement of another grid `b`; the worst placement's
// ratios (the largest median), every placement's pooled, and the range of their medians.
struct Juizo {
  bool ok = false;
  Resumo pior{NAN, NAN, NAN};
  Resumo todas{NAN, NAN, NAN};
  double menor = NAN, maior = NAN;
};
Juizo julga(const Celula &c, const std::vector<int> &a, int contra,
            const std::vector<int> &b = {}) {
  Juizo j;
  std::vector<double> todas;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int outro = b.empty() ? contra : i < b.size() ? b[i] : -1;
    if (outro < 0 || !tem(c, a[i]) || !tem(c, outro)) continue;
    const std::vector<double> q = razoes(c, a[i], outro);
    todas.insert(todas.end(), q.begin(), q.end());
    const Resumo r = resume(q);
    if (!j.ok || r.mediana > j.pior.mediana) j.pior = r;
    j.menor = j.ok ? std::min(j.menor, r.mediana) : r.mediana;
    j.maior = j.ok ? std::max(j.maior, r.mediana) : r.mediana;
    j.ok = true;
  }
  j.todas = resume(todas);
  return j;
}
std::string faixa(const Juizo &j) {
  return figura(j.menor) + "-" + figura(j.maior);
}

// What the floor and the best peer (std::multimap itself when no other is faster) reach on a
// cell, over std::multimap: "floor 0.45, best peer sorted vector 0.80"; and the same as three
// words for the data file. Empty when the cell has no floor or no peer.
std::string alcance(const Celula &c, bool palavras = false) {
  if (!tem(c, kPiso) || !tem(c, kVetor)) return "";
  int melhor = kMultimap;
  Resumo rm{1, 1, 1};
  for (int p : {kVetor, kFlat, kBtree}) {
    if (!tem(c, p)) continue;
    const Resumo r = resume(razoes(c, p, kMultimap));
    if (r.mediana < rm.mediana) {
      melhor = p;
      rm = r;
    }
  }
  const std::string piso = figura(resume(razoes(c, kPiso, kMultimap)).mediana);
  const Tipo &t = g_tipos[static_cast<std::size_t>(melhor)];
  if (palavras) return piso + " " + t.curto + " " + figura(rm.mediana);
  return "floor " + piso + ", best peer " + t.nome + " " + figura(rm.mediana);
}

// The goals of the allocator; empty for one without goals.
std::vector<Meta> metasDe(const std::string &alocador) {
  if (alocador == "glibc") return {std::begin(kMetasGlibc), std::end(kMetasGlibc)};
  if (alocador == "jemalloc") return {std::begin(kMetasJemalloc), std::end(kMetasJemalloc)};
  if (alocador == "tcmalloc") return {std::begin(kMetasTcmalloc), std::end(kMetasTcmalloc)};
  return {};
}

double agora() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Measures every cell in op.passes passes, after one discarded pass; with --progress, says after
// each pass how far the whole run is and about how long the rest takes.
void mede(std::vector<Celula> &celulas, const Opcoes &op) {
  const double inicio = agora();
  const double custo = custoDaLeitura();

  // The repetitions of a cell: a multiple of the repeating sets (and of kGrupo), enough for the
  // multimap (or the first container kept) to take about kAlvoNs.
  for (Celula &c : celulas) {
    const Plano &p = planoPara(c.n, g_regimes[static_cast<std::size_t>(c.regime)]);
    const auto &f = g_tipos[static_cast<std::size_t>(tem(c, kMultimap) ? kMultimap : c.tipos[0])];
    Relogio r(false, custo);
    f.funcoes[c.carga](p, kConjuntosRepetidos, r);  // warms the caches
    Relogio medido(false, custo);
    f.funcoes[c.carga](p, kConjuntosRepetidos, medido);
    const double voltas = std::ceil(kAlvoNs / std::max(medido.ns(), 1.0));
    c.repeticoes = kConjuntosRepetidos * static_cast<int>(std::clamp(voltas, 1.0, 1000.0));
  }

  std::mt19937 rng(20261223u + op.semente);  // NOLINT(cert-msc32-c,cert-msc51-cpp): same orders
  const int porProcesso = op.passes + 1;
  for (int passe = -1; passe < op.passes; ++passe) {
    std::vector<std::size_t> ordem(celulas.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    std::shuffle(ordem.begin(), ordem.end(), rng);
    for (std::size_t i : ordem) {
      Celula &c = celulas[i];
      const Plano &p = planoPara(c.n, g_regimes[static_cast<std::size_t>(c.regime)]);
      std::vector<int> tipos = c.tipos;
      std::shuffle(tipos.begin(), tipos.end(), rng);
      for (int t : tipos) {
        Relogio r(false, custo);
        const long operacoes =
            g_tipos[static_cast<std::size_t>(t)].funcoes[c.carga](p, c.repeticoes, r);
        if (passe >= 0) {
          c.porOperacao[static_cast<std::size_t>(t)].push_back(r.ns() /
                                                               static_cast<double>(operacoes));
        }
      }
    }
    if (op.progresso) {
      const int feitos = static_cast<int>(op.semente) * porProcesso + passe + 2;
      const int total = op.processos * porProcesso;
      const double gasto = op.antes + agora() - inicio;
      std::fprintf(stderr,
                   "bench %s: %s keys, %zu containers (%zu builds of the list), pass %d of %d "
                   "(process %u of %d), about %.0f s left\n",
                   op.alocador.c_str(), g_regimes.size() > 1 ? "both" : g_regimes[0].nome,
                   celulas.empty() ? std::size_t{0} : celulas[0].tipos.size(),
                   celulas.empty() ? std::size_t{0}
                                   : static_cast<std::size_t>(std::count_if(
                                         celulas[0].tipos.begin(), celulas[0].tipos.end(),
                                         [](int t) { return t == kLista || t >= kCopia; })),
                   feitos, total, op.semente + 1, op.processos, gasto / feitos * (total - feitos));
    }
  }
}

// Runs this program with --child in a process of its own and adds the figures it prints to
// celulas; false when it fails.
bool emProcessoProprio(const char *argv0, const Opcoes &op, unsigned semente, double antes,
                       std::vector<Celula> &celulas) {
  std::vector<std::string> args = {argv0,
                                   "--child",
                                   "--seed=" + std::to_string(semente),
                                   "--runs=" + std::to_string(op.passes),
                                   "--processes=" + std::to_string(op.processos),
                                   "--elapsed=" + std::to_string(antes),
                                   "--list-block=" + std::to_string(g_tamanhoBloco),
                                   "--allocator=" + op.alocador,
                                   "--only=" + op.so};
  if (g_regimes[0].conjuntos == 1) args.emplace_back("--fixed-keys");
  if (op.progresso) args.emplace_back("--progress");
  std::vector<char *> argv(args.size() + 1, nullptr);
  std::transform(args.begin(), args.end(), argv.begin(), [](std::string &a) { return a.data(); });
  int tubo[2];
  if (pipe(tubo) != 0) return false;
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&acoes, tubo[0]);
  posix_spawn_file_actions_addclose(&acoes, tubo[1]);
  pid_t pid = 0;
  const int erro = posix_spawn(&pid, argv0, &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  close(tubo[1]);
  std::string saida;
  char buf[4096];
  ssize_t lidos = 0;
  while ((lidos = read(tubo[0], buf, sizeof buf)) > 0)
    saida.append(buf, static_cast<size_t>(lidos));
  close(tubo[0]);
  if (erro != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return false;
  }
  const char *p = saida.c_str();
  std::size_t lidas = 0;
  for (;;) {
    char *fim = nullptr;
    const unsigned long i = std::strtoul(p, &fim, 10);
    if (fim == p) break;
    p = fim;
    const long t = std::strtol(p, &fim, 10);
    p = fim;
    const double v = std::strtod(p, &fim);
    if (fim == p || i >= celulas.size() || t < 0 || t >= kTiposN) return false;
    p = fim;
    celulas[i].porOperacao[static_cast<std::size_t>(t)].push_back(v);
    ++lidas;
  }
  const std::size_t esperadas = std::accumulate(
      celulas.begin(), celulas.end(), std::size_t{0}, [&op](std::size_t soma, const Celula &c) {
        return soma + c.tipos.size() * static_cast<std::size_t>(op.passes);
      });
  return lidas == esperadas;
}

// The header of a table with one column a size.
void cabecalho(std::FILE *f, const char *primeira, const char *segunda, int largura) {
  std::fprintf(f, "%-8s %-40s", primeira, segunda);
  for (int n : g_tamanhos) std::fprintf(f, " %-*s", largura, ("n=" + std::to_string(n)).c_str());
  std::fprintf(f, "\n");
}

// The printed tables of one regime, and its lines of the data file.
void imprimeRegime(const std::vector<Celula> &celulas, int regime, std::FILE *dados) {
  const Regime &g = g_regimes[static_cast<std::size_t>(regime)];
  std::printf("\n== %s keys ==\n", g.nome);
  std::printf("\nTime per operation on a record, ns: median (interquartile range) of the passes\n");
  cabecalho(stdout, "workload", "container", 19);
  for (const Carga &carga : kCargas) {
    for (int t = 0; t < kTiposN; ++t) {
      std::string linha;
      bool algum = false;
      for (int n : g_tamanhos) {
        const Celula *c = acha(celulas, regime, carga.nome, n, t);
        char texto[64];
        if (c == nullptr) {
          std::snprintf(texto, sizeof texto, " %-19s", "");
        } else {
          algum = true;
          const Resumo r = resume(c->porOperacao[static_cast<std::size_t>(t)]);
          std::snprintf(texto, sizeof texto, " %-19s", celula(r).c_str());
          if (dados != nullptr) {
            std::fprintf(dados, "time %s %s %s %d %s\n", g.nome, carga.nome,
                         g_tipos[static_cast<std::size_t>(t)].curto.c_str(), n, tres(r).c_str());
          }
        }
        linha += texto;
      }
      const bool copia = t == kPiso && std::strcmp(carga.nome, "search") == 0;
      if (algum) {
        std::printf("%-8s %-40s%s\n", carga.nome,
                    copia ? "floor: copy" : g_tipos[static_cast<std::size_t>(t)].nome.c_str(),
                    linha.c_str());
      }
    }
  }

  std::printf("\nTime ratios within a pass: median (interquartile range) of the passes\n");
  cabecalho(stdout, "workload", "ratio", 19);
  std::vector<std::pair<int, int>> pares(std::size(kPares));
  std::transform(std::begin(kPares), std::end(kPares), pares.begin(),
                 [](const int(&par)[2]) { return std::make_pair(par[0], par[1]); });
  for (int t = 0; t < kTiposN; ++t) {
    if (g_tipos[static_cast<std::size_t>(t)].lugar >= 0) pares.emplace_back(t, kMultimap);
  }
  for (const Carga &carga : kCargas) {
    for (const auto &par : pares) {
      std::string linha;
      bool algum = false;
      const std::string nome = g_tipos[static_cast<std::size_t>(par.first)].curto + "/" +
                               g_tipos[static_cast<std::size_t>(par.second)].curto;
      for (int n : g_tamanhos) {
        const Celula *c = acha(celulas, regime, carga.nome, n, par.first, par.second);
        char texto[64];
        if (c == nullptr) {
          std::snprintf(texto, sizeof texto, " %-19s", "");
        } else {
          algum = true;
          const Resumo r = resume(razoes(*c, par.first, par.second));
          std::snprintf(texto, sizeof texto, " %-19s", celula(r).c_str());
          if (dados != nullptr) {
            std::fprintf(dados, "ratio %s %s %s %d %s\n", g.nome, carga.nome, nome.c_str(), n,
                         tres(r).c_str());
          }
        }
        linha += texto;
      }
      if (algum) std::printf("%-8s %-40s%s\n", carga.nome, nome.c_str(), linha.c_str());
    }
  }
}

// The name of a grid's source and level as the tables give it.
std::string nomeGrade(const char *fonte, int nivel) {
  return std::string(fonte) + ", " + (nivel == 2 ? LISTA_BENCH_NAME_O2 : LISTA_BENCH_NAME_O3);
}

// One goal cell as the tables give it, e.g. "met: 0.30 (0.29-0.31) ≤ 0.45; placements
// 0.29-0.30", and for the new source what the floor and the best peer reach where the goal is
// not met.
std::string textoMeta(const Celula &c, const Juizo &j, double limite, bool novo) {
  char lim[32];
  std::snprintf(lim, sizeof lim, "%.2f", limite);
  const char *v = veredito(j.pior, limite);
  std::string t = std::string(v) + ": " + celula(j.pior) + " ≤ " + lim + "; placements " + faixa(j);
  const std::string a = alcance(c);
  if (novo && std::strcmp(v, "met") != 0 && !a.empty()) t += "; " + a;
  return t;
}

// Every goal of the allocator for every source and level of the grid, judged on its worst
// placement: printed and in the data file; returns how many each source and level met, a line
// each.
struct Contagem {
  int met = 0, naoMet = 0, semVeredito = 0;
};
std::vector<std::string> imprimeMetas(const std::vector<Celula> &celulas,
                                      const std::string &alocador, std::FILE *dados) {
  std::vector<std::string> contas;
  const std::vector<Meta> metas = metasDe(alocador);
  if (metas.empty()) {
    std::printf("\nGoals: none set for this allocator\n");
    return contas;
  }
  std::printf(
      "\nGoals, list / std::multimap under %s, each build on its worst placement: median\n"
      "(interquartile range) within passes; placements: the range of the placements' medians\n",
      alocador.c_str());
  for (const char *fonte : kFontes) {
    for (int nivel : kNiveis) {
      const std::vector<int> b = grade(fonte, nivel);
      if (b.empty()) continue;
      Contagem k;
      for (const Meta &m : metas) {
        const int regime = indiceRegime(m.regime);
        for (int i = 0; i < kColunasMeta && regime >= 0; ++i) {
          const int n = tamanhoMeta(i);
          const Celula *c = acha(celulas, regime, m.carga, n, b[0], kMultimap);
          if (m.limite[i] <= 0 || c == nullptr) continue;
          const Juizo j = julga(*c, b, kMultimap);
          const char *v = veredito(j.pior, m.limite[i]);
          if (std::strcmp(v, "met") == 0) {
            ++k.met;
          } else if (std::strcmp(v, "not met") == 0) {
            ++k.naoMet;
          } else {
            ++k.semVeredito;
          }
          std::printf("  %-20s %-6s %-13s n=%-3d %s\n", nomeGrade(fonte, nivel).c_str(), m.carga,
                      m.regime, n, textoMeta(*c, j, m.limite[i], true).c_str());
          if (dados != nullptr) {
            std::fprintf(dados, "goal %s %s %d %s %d %.2f %s %s %s %s %s\n", m.regime, m.carga, n,
                         fonte, nivel, m.limite[i], tres(j.pior).c_str(), figura(j.menor).c_str(),
                         figura(j.maior).c_str(), palavra(v).c_str(), alcance(*c, true).c_str());
          }
        }
      }
      const int total = k.met + k.naoMet + k.semVeredito;
      contas.push_back(nomeGrade(fonte, nivel) + ": " + std::to_string(k.met) + " of " +
                       std::to_string(total) + " goals met, " + std::to_string(k.naoMet) +
                       " not met, " + std::to_string(k.semVeredito) + " without a verdict");
      std::printf("  %s\n", contas.back().c_str());
      if (dados != nullptr) {
        std::fprintf(dados, "goals %s %d %d %d %d %d\n", fonte, nivel, k.met, total, k.naoMet,
                     k.semVeredito);
      }
    }
  }
  return contas;
}

// The largest distance from 1 of the identical copy / library median over every cell: what two
// identical builds differ by in this run.
double espalhoIdentico(const std::vector<Celula> &celulas) {
  double s = 0;
  for (const Celula &c : celulas) {
    if (tem(c, kCopia) && tem(c, kLista)) {
      s = std::max(s, std::fabs(resume(razoes(c, kCopia, kLista)).mediana - 1));
    }
  }
  return s;
}

// Search at -O2 over -O3 of each source, placement by placement, pooled; and each new cell over
// 0.4.0's at each level, marked "slower" when its first quartile is above 1 + the identical
// builds' spread. Printed and in the data file.
void imprimeNiveis(const std::vector<Celula> &celulas, std::FILE *dados) {
  std::printf(
      "\nSearch, -O2 over -O3 of the same source, placement by placement: median (interquartile\n"
      "range) within passes, within %.2f-%.2f; placements: the range of the placements' "
      "medians\n",
      kNiveisMin, kNiveisMax);
  for (std::size_t g = 0; g < g_regimes.size(); ++g) {
    for (const char *fonte : kFontes) {
      const std::vector<int> a = grade(fonte, 2);
      const std::vector<int> b = grade(fonte, 3);
      if (a.empty()) continue;
      std::printf("  %-13s %-6s", g_regimes[g].nome, fonte);
      for (int n : g_tamanhos) {
        const Celula *c = acha(celulas, static_cast<int>(g), "search", n, a[0], b[0]);
        if (c == nullptr) continue;
        const Juizo j = julga(*c, a, -1, b);
        const char *v = vereditoFaixa(j.todas, kNiveisMin, kNiveisMax);
        std::printf("  n=%d %s: %s in %.2f-%.2f; placements %s", n, v, celula(j.todas).c_str(),
                    kNiveisMin, kNiveisMax, faixa(j).c_str());
        if (dados != nullptr) {
          std::fprintf(dados, "levels %s search %s %d %s %s %s %s\n", g_regimes[g].nome, fonte, n,
                       tres(j.todas).c_str(), figura(j.menor).c_str(), figura(j.maior).c_str(),
                       palavra(v).c_str());
        }
      }
      std::printf("\n");
    }
  }
  if (std::none_of(celulas.begin(), celulas.end(),
                   [](const Celula &c) { return tem(c, kCopia); })) {
    return;  // --only left out the identical copy that measures the spread
  }
  const double s = espalhoIdentico(celulas);
  std::printf(
      "\nTwo identical builds (identical copy / library) differ by up to %.2f in this run;\n"
      "new / 0.4.0 at each level, placement by placement, 'slower' when the first quartile is\n"
      "above %.2f:\n",
      s, 1 + s);
  if (dados != nullptr) std::fprintf(dados, "identical %.2f %.2f\n", s, 1 + s);
  int mais = 0;
  for (std::size_t g = 0; g < g_regimes.size(); ++g) {
    for (const Carga &carga : kCargas) {
      for (int nivel : kNiveis) {
        const std::vector<int> a = grade("new", nivel);
        const std::vector<int> b = grade("0.4.0", nivel);
        if (a.empty() || b.empty()) continue;
        std::string linha;
        for (int n : g_tamanhos) {
          const Celula *c = acha(celulas, static_cast<int>(g), carga.nome, n, a[0], b[0]);
          if (c == nullptr) continue;
          const Juizo j = julga(*c, a, -1, b);
          const bool lento = j.todas.q1 > 1 + s + 1e-9;
          mais += lento ? 1 : 0;
          linha += "  n=" + std::to_string(n) + " " + celula(j.todas) + (lento ? " slower" : "");
          if (dados != nullptr) {
            std::fprintf(dados, "versus %s %s %d %d %s %s\n", g_regimes[g].nome, carga.nome, nivel,
                         n, tres(j.todas).c_str(), lento ? "slower" : "within");
          }
        }
        if (!linha.empty()) {
          std::printf("  %-13s %-6s -O%d%s\n", g_regimes[g].nome, carga.nome, nivel, linha.c_str());
        }
      }
    }
  }
  std::printf("  cells slower than 0.4.0 beyond that spread: %d\n", mais);
  if (dados != nullptr) std::fprintf(dados, "slower %d\n", mais);
}

// The fastest of the list and its peers on a workload at a size in a regime, from the ratios
// within passes: the peer with the largest median list / peer when that is above 1, else the
// list. *razao is list / that peer; *empate says that its range holds 1.
int maisRapido(const std::vector<Celula> &celulas, int regime, const char *carga, int n,
               Resumo *razao, bool *empate) {
  int melhor = kLista;
  Resumo melhorRazao{1, 1, 1};
  bool algum = false;
  for (int p : kRivais) {
    const Celula *c = acha(celulas, regime, carga, n, kLista, p);
    if (c == nullptr) continue;
    const Resumo r = resume(razoes(*c, kLista, p));
    if (!algum || r.mediana > melhorRazao.mediana) {
      melhorRazao = r;
      melhor = p;
      algum = true;
    }
  }
  if (!algum) return -1;
  // When the list is faster than every peer, the closest peer's ratio says by how much.
  *razao = melhorRazao;
  *empate = melhorRazao.q1 <= 1 && melhorRazao.q3 >= 1;
  return melhorRazao.mediana > 1 ? melhor : kLista;
}

const char *const kCargasEscolha[] = {"mixed", "steady", "search", "fill"};

void imprimeEscolha(const std::vector<Celula> &celulas) {
  std::printf(
      "\nWhat to pick: the fastest of the list and its peers, and list / the fastest peer\n"
      "(within passes; '=' when that ratio's range holds 1)\n");
  for (std::size_t g = 0; g < g_regimes.size(); ++g) {
    for (const char *carga : kCargasEscolha) {
      std::printf("  %-13s %-7s", g_regimes[g].nome, carga);
      for (int n : g_tamanhos) {
        Resumo r{};
        bool empate = false;
        const int t = maisRapido(celulas, static_cast<int>(g), carga, n, &r, &empate);
        if (t < 0) continue;
        std::printf("  n=%d %s %s%s", n, g_tipos[static_cast<std::size_t>(t)].curto.c_str(),
                    figura(r.mediana).c_str(), empate ? "=" : "");
      }
      std::printf("\n");
    }
  }
}

// The placements of the grid: "0, 16 and 40".
std::string lugares() {
  std::vector<int> l;
  for (const Tipo &t : g_tipos) {
    if (t.fonte == "new" && t.nivel == 3) l.push_back(t.lugar);
  }
  std::string s;
  for (std::size_t i = 0; i < l.size(); ++i) {
    s += (i == 0 ? "" : i + 1 == l.size() ? " and " : ", ") + std::to_string(l[i]);
  }
  return s;
}

// The Markdown tables of docs/performance.md: every figure in them is one the run printed.
void escreveResumo(std::FILE *f, const std::vector<Celula> &celulas, const Opcoes &op, int amostras,
                   const std::vector<std::string> &contas) {
  const auto colunas = [f](const char *primeiras, const std::vector<int> &tamanhos) {
    std::fprintf(f, "| %s |", primeiras);
    for (int n : tamanhos) std::fprintf(f, " n = %d |", n);
    std::fprintf(f, "\n|");
    for (const char *p = primeiras; *p != '\0'; ++p) {
      if (*p == '|') std::fprintf(f, "---|");
    }
    std::fprintf(f, "---|");
    for (std::size_t i = 0; i < tamanhos.size(); ++i) std::fprintf(f, "---|");
    std::fprintf(f, "\n");
  };
  std::fprintf(
      f,
      "Under %s; %d passes (%d measuring processes of %d); median (interquartile range) within "
      "passes, the first quartile rounded down and the third up.\n\n",
      op.alocador.c_str(), amostras, op.processos, op.passes);
  std::fprintf(f,
               "The grid of builds: this source and 0.4.0's (commit %s, from git), each at %s "
               "(`%s`) and at %s (`%s`), each of those in the placements %s bytes past a "
               "64-byte boundary.\n\n",
               LISTA_BENCH_REFERENCE, LISTA_BENCH_NAME_O2, LISTA_BENCH_FLAGS_O2,
               LISTA_BENCH_NAME_O3, LISTA_BENCH_FLAGS_O3, lugares().c_str());

  const std::vector<Meta> metas = metasDe(op.alocador);
  std::vector<int> colunasMeta(kColunasMeta);
  for (int i = 0; i < kColunasMeta; ++i) colunasMeta[static_cast<std::size_t>(i)] = tamanhoMeta(i);
  if (!metas.empty()) {
    std::fprintf(f,
                 "**Goals**, list / std::multimap, each build judged on its worst code "
                 "placement (the largest median): met when that placement's third quartile is "
                 "at or below the limit, not met when its first quartile is above it, no "
                 "verdict between; \"placements\" is the range of the placements' medians. "
                 "Where a goal is not met or has no verdict, the cell adds what the floor and "
                 "the best peer reach there (floor / std::multimap, peer / std::multimap).\n\n");
    colunas("workload | keys | build", colunasMeta);
    for (const Meta &m : metas) {
      const int regime = indiceRegime(m.regime);
      for (const char *fonte : kFontes) {
        for (int nivel : kNiveis) {
          const std::vector<int> b = grade(fonte, nivel);
          if (b.empty() || regime < 0) continue;
          std::fprintf(f, "| %s | %s | %s |", m.carga, m.regime, nomeGrade(fonte, nivel).c_str());
          for (int i = 0; i < kColunasMeta; ++i) {
            const Celula *c = acha(celulas, regime, m.carga, tamanhoMeta(i), b[0], kMultimap);
            if (c == nullptr || m.limite[i] <= 0) {
              std::fprintf(f, " |");
              continue;
            }
            std::fprintf(
                f, " %s |",
                textoMeta(*c, julga(*c, b, kMultimap), m.limite[i], std::strcmp(fonte, "new") == 0)
                    .c_str());
          }
          std::fprintf(f, "\n");
        }
      }
    }
    std::fprintf(f, "\n");
    for (const std::string &c : contas) std::fprintf(f, "- %s\n", c.c_str());
    std::fprintf(f, "\n");
  }

  std::fprintf(f,
               "**Search at -O2 over -O3** of the same source, placement by placement, pooled: "
               "met when the whole range is within %.2f-%.2f, not met when it is wholly "
               "outside\n\n",
               kNiveisMin, kNiveisMax);
  colunas("keys | source", g_tamanhos);
  for (std::size_t g = 0; g < g_regimes.size(); ++g) {
    for (const char *fonte : kFontes) {
      const std::vector<int> a = grade(fonte, 2);
      const std::vector<int> b = grade(fonte, 3);
      if (a.empty()) continue;
      std::fprintf(f, "| %s | %s |", g_regimes[g].nome, fonte);
      for (int n : g_tamanhos) {
        const Celula *c = acha(celulas, static_cast<int>(g), "search", n, a[0], b[0]);
        if (c == nullptr) {
          std::fprintf(f, " |");
          continue;
        }
        const Juizo j = julga(*c, a, -1, b);
        std::fprintf(f, " %s: %s in %.2f-%.2f; placements %s |",
                     vereditoFaixa(j.todas, kNiveisMin, kNiveisMax), celula(j.todas).c_str(),
                     kNiveisMin, kNiveisMax, faixa(j).c_str());
      }
      std::fprintf(f, "\n");
    }
  }
  std::fprintf(f, "\n");

  const double s = espalhoIdentico(celulas);
  if (!grade("0.4.0", 3).empty()) {
    std::fprintf(f,
                 "**New over 0.4.0**, placement by placement, pooled. Two identical builds (the "
                 "identical copy over the library) differ by up to %.2f in this run; a cell is "
                 "**slower** than 0.4.0 beyond that when its first quartile is above %.2f\n\n",
                 s, 1 + s);
    colunas("workload | keys | level", g_tamanhos);
    for (const Carga &carga : kCargas) {
      for (std::size_t g = 0; g < g_regimes.size(); ++g) {
        for (int nivel : kNiveis) {
          const std::vector<int> a = grade("new", nivel);
          const std::vector<int> b = grade("0.4.0", nivel);
          std::fprintf(f, "| %s | %s | -O%d |", carga.nome, g_regimes[g].nome, nivel);
          for (int n : g_tamanhos) {
            const Celula *c = acha(celulas, static_cast<int>(g), carga.nome, n, a[0], b[0]);
            if (c == nullptr) {
              std::fprintf(f, " |");
              continue;
            }
            const Juizo j = julga(*c, a, -1, b);
            std::fprintf(f, " %s%s |", celula(j.todas).c_str(),
                         j.todas.q1 > 1 + s + 1e-9 ? " **slower**" : "");
          }
          std::fprintf(f, "\n");
        }
      }
    }
    std::fprintf(f, "\n");
  }

  std::fprintf(f,
               "**Time per operation, ns**: std::multimap's own, the library's, and the empty "
               "loop's (the harness alone)\n\n");
  colunas("workload | keys | container", g_tamanhos);
  for (const char *carga : {"mixed", "steady", "search", "fill"}) {
    for (std::size_t g = 0; g < g_regimes.size(); ++g) {
      for (int t : {kMultimap, kLista, kVazio}) {
        std::fprintf(f, "| %s | %s | %s |", carga, g_regimes[g].nome,
                     g_tipos[static_cast<std::size_t>(t)].nome.c_str());
        for (int n : g_tamanhos) {
          const Celula *c = acha(celulas, static_cast<int>(g), carga, n, t);
          std::fprintf(f, " %s |",
                       c == nullptr
                           ? ""
                           : celula(resume(c->porOperacao[static_cast<std::size_t>(t)])).c_str());
        }
        std::fprintf(f, "\n");
      }
    }
  }
  std::fprintf(f, "\n");

  for (std::size_t g = 0; g < g_regimes.size(); ++g) {
    std::fprintf(f, "**library / peer, %s keys**\n\n", g_regimes[g].nome);
    colunas("workload | list / peer", g_tamanhos);
    for (const Carga &carga : kCargas) {
      for (int p : kRivais) {
        std::fprintf(f, "| %s | list / %s |", carga.nome,
                     g_tipos[static_cast<std::size_t>(p)].nome.c_str());
        for (int n : g_tamanhos) {
          const Celula *c = acha(celulas, static_cast<int>(g), carga.nome, n, kLista, p);
          std::fprintf(f, " %s |",
                       c == nullptr ? "" : celula(resume(razoes(*c, kLista, p))).c_str());
        }
        std::fprintf(f, "\n");
      }
    }
    std::fprintf(f, "\n");
  }

  std::fprintf(f,
               "**What to pick**: the fastest of the library and its peers, and list / the "
               "fastest peer (when the list is the fastest: list / the closest peer); "
               "\"tie\" when that ratio's range holds 1\n\n");
  colunas("workload | keys", g_tamanhos);
  for (const char *carga : kCargasEscolha) {
    for (std::size_t g = 0; g < g_regimes.size(); ++g) {
      std::fprintf(f, "| %s | %s |", carga, g_regimes[g].nome);
      for (int n : g_tamanhos) {
        Resumo r{};
        bool empate = false;
        const int t = maisRapido(celulas, static_cast<int>(g), carga, n, &r, &empate);
        if (t < 0) {
          std::fprintf(f, " |");
        } else {
          std::fprintf(f, " %s%s (%s) |", empate ? "tie: " : "",
                       g_tipos[static_cast<std::size_t>(t)].nome.c_str(),
                       figura(r.mediana).c_str());
        }
      }
      std::fprintf(f, "\n");
    }
  }
  std::fprintf(f, "\n");

  std::fprintf(f,
               "**Builds of the library compared within one pass**: each build's time over the "
               "library's (the release build, static)\n\n");
  colunas("workload | keys | build / library", g_tamanhos);
  for (const char *carga : {"mixed", "steady", "search"}) {
    for (std::size_t g = 0; g < g_regimes.size(); ++g) {
      for (int t : {kCopia, kPartilhada, kLto}) {
        if (t == kLto && !kTemLto) continue;
        std::fprintf(f, "| %s | %s | %s |", carga, g_regimes[g].nome,
                     g_tipos[static_cast<std::size_t>(t)].nome.c_str());
        for (int n : g_tamanhos) {
          const Celula *c = acha(celulas, static_cast<int>(g), carga, n, t, kLista);
          std::fprintf(f, " %s |",
                       c == nullptr ? "" : celula(resume(razoes(*c, t, kLista))).c_str());
        }
        std::fprintf(f, "\n");
      }
    }
  }
}

int rodaTodos(const char *argv0, const Opcoes &op) {
  std::vector<Celula> celulas;
  for (std::size_t g = 0; g < g_regimes.size(); ++g) {
    for (int carga = 0; carga < kCargasN; ++carga) {
      for (int n : g_tamanhos) {
        Celula c;
        c.regime = static_cast<int>(g);
        c.carga = carga;
        c.n = n;
        for (int t = 0; t < kTiposN; ++t) {
          if (t == kLto && !kTemLto) continue;
          const std::string nome = std::string(g_regimes[g].nome) + "/" + kCargas[carga].nome +
                                   "/" + g_tipos[static_cast<std::size_t>(t)].curto + "/" +
                                   std::to_string(n);
          if (nome.find(op.so) != std::string::npos) c.tipos.push_back(t);
        }
        if (!c.tipos.empty()) celulas.push_back(c);
      }
    }
  }
  if (celulas.empty()) {
    std::fprintf(stderr, "lista_bench: no benchmark name contains '%s'\n", op.so.c_str());
    return 2;
  }
  if (op.filho) {
    mede(celulas, op);
    for (std::size_t i = 0; i < celulas.size(); ++i) {
      for (int t : celulas[i].tipos) {
        for (double v : celulas[i].porOperacao[static_cast<std::size_t>(t)]) {
          std::printf("%zu %d %.17g\n", i, t, v);
        }
      }
    }
    return 0;
  }
  const double inicio = agora();
  for (int k = 0; k < op.processos; ++k) {
    if (!emProcessoProprio(argv0, op, static_cast<unsigned>(k), agora() - inicio, celulas)) {
      std::fprintf(stderr, "lista_bench: the measuring process %d failed\n", k + 1);
      return 1;
    }
  }
  const int amostras = op.processos * op.passes;
  std::printf("Records: %zu bytes; list capacity %d (measured); sizes", sizeof(aluno),
              g_capacidade);
  for (int n : g_tamanhos) std::printf(" %d", n);
  std::printf("\nKey regimes:");
  for (const Regime &g : g_regimes) {
    const int primeiro = conjuntosDe(g, g_tamanhos.front());
    const int ultimo = conjuntosDe(g, g_tamanhos.back());
    std::printf(" %s (%d key sets", g.nome, primeiro);
    if (primeiro != ultimo)
      std::printf(" at n=%d to %d at n=%d", g_tamanhos.front(), ultimo, g_tamanhos.back());
    std::printf(")");
  }
  std::printf(
      "\n%d processes of %d passes each (%d passes), one more discarded before them; each pass\n"
      "measures every regime, workload and size, and within each the containers, in a fresh\n"
      "random order\nWorkloads (time per operation on a record):\n",
      op.processos, op.passes, amostras);
  for (const Carga &c : kCargas) std::printf("  %-7s %s\n", c.nome, c.descricao);
  std::printf(
      "Builds of the grid: new and 0.4.0 (commit %s), at %s: %s\nand at %s: %s;\n"
      "placements %s bytes past a 64-byte boundary\n",
      LISTA_BENCH_REFERENCE, LISTA_BENCH_NAME_O2, LISTA_BENCH_FLAGS_O2, LISTA_BENCH_NAME_O3,
      LISTA_BENCH_FLAGS_O3, lugares().c_str());

  std::FILE *dados = op.dados.empty() ? nullptr : std::fopen(op.dados.c_str(), "w");
  if (!op.dados.empty() && dados == nullptr) {
    std::fprintf(stderr, "lista_bench: cannot write %s\n", op.dados.c_str());
    return 1;
  }
  if (dados != nullptr) {
    std::fprintf(
        dados,
        "# passes %d\n# processes %d runs %d\n# capacity %d\n"
        "# time REGIME WORKLOAD CONTAINER N MEDIAN Q1 Q3 (ns/op)\n"
        "# ratio REGIME WORKLOAD A/B N MEDIAN Q1 Q3\n"
        "# goal REGIME WORKLOAD N SOURCE LEVEL LIMIT MEDIAN Q1 Q3 (worst placement) "
        "LEAST GREATEST (placements' medians) VERDICT (list/multimap) [FLOOR PEER PEER/multimap]\n"
        "# goals SOURCE LEVEL MET GOALS NOT-MET NO-VERDICT\n"
        "# levels REGIME search SOURCE N MEDIAN Q1 Q3 LEAST GREATEST VERDICT (-O2/-O3)\n"
        "# identical SPREAD ONE-PLUS-SPREAD (identical copy / library)\n"
        "# versus REGIME WORKLOAD LEVEL N MEDIAN Q1 Q3 slower|within (new/0.4.0)\n",
        amostras, op.processos, op.passes, g_capacidade);
  }
  for (std::size_t g = 0; g < g_regimes.size(); ++g) {
    imprimeRegime(celulas, static_cast<int>(g), dados);
  }
  std::vector<std::string> contas;
  if (g_regimes.size() > 1) {
    contas = imprimeMetas(celulas, op.alocador, dados);
    imprimeNiveis(celulas, dados);
  }
  imprimeEscolha(celulas);
  if (dados != nullptr) std::fclose(dados);
  if (!op.resumo.empty()) {
    std::FILE *f = std::fopen(op.resumo.c_str(), "w");
    if (f == nullptr) {
      std::fprintf(stderr, "lista_bench: cannot write %s\n", op.resumo.c_str());
      return 1;
    }
    escreveResumo(f, celulas, op, amostras, contas);
    std::fclose(f);
  }
  if (g_figurasRuins > 0) {
    std::fprintf(stderr, "lista_bench: %d figures are missing, zero or not a number\n",
                 g_figurasRuins);
    return 1;
  }
  return 0;
}

// --count=WORKLOAD/CONTAINER/N: one rotation over the repeating key sets with callgrind's
// collection on around the measured operations only, after one untimed rotation that settles the
// heap and binds the library calls.
int conta(const std::string &nome) {
  for (int w = 0; w < kCargasN; ++w) {
    for (int t = 0; t < kTiposN; ++t) {
      for (int n : g_tamanhos) {
        const Funcao funcao = g_tipos[static_cast<std::size_t>(t)].funcoes[w];
        if (nome != std::string(kCargas[w].nome) + "/" +
                        g_tipos[static_cast<std::size_t>(t)].curto + "/" + std::to_string(n)) {
          continue;
        }
        const Plano &p = planoPara(n, g_regimes[0]);
        Relogio aquece(false);
        funcao(p, kConjuntosRepetidos, aquece);
        Relogio contador(true);
        CALLGRIND_START_INSTRUMENTATION;
        const long operacoes = funcao(p, kConjuntosRepetidos, contador);
        CALLGRIND_STOP_INSTRUMENTATION;
        std::printf("%ld\n", operacoes);
        return 0;
      }
    }
  }
  std::fprintf(stderr, "lista_bench: no benchmark is named '%s'\n", nome.c_str());
  return 2;
}

bool inteiro(const std::string &texto, long minimo, long maximo, long &valor) {
  char *fim = nullptr;
  errno = 0;
  valor = std::strtol(texto.c_str(), &fim, 10);
  return !texto.empty() && *fim == '\0' && errno == 0 && valor >= minimo && valor <= maximo;
}

}  // namespace

int main(int argc, char **argv) {
  Opcoes op;
  long valor = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto depois = [&arg](const char *prefixo) -> std::optional<std::string> {
      const std::size_t n = std::strlen(prefixo);
      if (arg.compare(0, n, prefixo) != 0) return std::nullopt;
      return arg.substr(n);
    };
    if (auto v = depois("--runs=")) {
      if (!inteiro(*v, 1, 100000, valor)) {
        std::fprintf(stderr, "lista_bench: --runs needs a count of at least 1\n");
        return 2;
      }
      op.passes = static_cast<int>(valor);
    } else if (auto b = depois("--list-block=")) {
      if (!inteiro(*b, static_cast<long>(sizeof(void *)), 1L << 24, valor)) {
        std::fprintf(stderr, "lista_bench: --list-block needs the list block's size in bytes\n");
        return 2;
      }
      g_tamanhoBloco = static_cast<std::size_t>(valor);
    } else if (auto s = depois("--only=")) {
      op.so = *s;
    } else if (auto a = depois("--allocator=")) {
      op.alocador = *a;
    } else if (auto d = depois("--data=")) {
      op.dados = *d;
    } else if (auto m = depois("--summary=")) {
      op.resumo = *m;
    } else if (auto c = depois("--count=")) {
      op.conta = *c;
    } else if (auto k = depois("--processes=")) {
      if (!inteiro(*k, 1, 1000, valor)) {
        std::fprintf(stderr, "lista_bench: --processes needs a count of at least 1\n");
        return 2;
      }
      op.processos = static_cast<int>(valor);
    } else if (auto e = depois("--seed=")) {
      if (!inteiro(*e, 0, 1000000, valor)) return 2;
      op.semente = static_cast<unsigned>(valor);
    } else if (auto d2 = depois("--elapsed=")) {
      op.antes = std::strtod(d2->c_str(), nullptr);
    } else if (arg == "--child") {
      op.filho = true;
    } else if (arg == "--progress") {
      op.progresso = true;
    } else if (arg == "--fixed-keys") {
      g_regimes = {kFixo};
    } else {
      std::fprintf(stderr,
                   "usage: lista_bench --list-block=BYTES [--processes=K] [--runs=N] "
                   "[--only=TEXT] [--fixed-keys]\n"
                   "         [--allocator=NAME] [--data=FILE] [--summary=FILE] [--progress]\n"
                   "       lista_bench --list-block=BYTES --count=WORKLOAD/CONTAINER/N\n");
      return 2;
    }
  }
  if (g_tamanhoBloco == 0) {
    std::fprintf(stderr,
                 "lista_bench: --list-block=BYTES is needed (lista_memoria --list-block)\n");
    return 2;
  }
  g_capacidade = capacidadeDaLista();
  if (g_capacidade < 1 ||
      static_cast<std::size_t>(g_capacidade) * sizeof(void *) > g_tamanhoBloco) {
    std::fprintf(stderr, "lista_bench: the list's capacity (%d) does not fit its block\n",
                 g_capacidade);
    return 1;
  }
  std::copy_if(std::begin(kTamanhos), std::end(kTamanhos), std::back_inserter(g_tamanhos),
               [](int n) { return n < g_capacidade; });
  g_tamanhos.push_back(g_capacidade);
  return op.conta.empty() ? rodaTodos(argv[0], op) : conta(op.conta);
}
