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
// no container logic; the empty loop, the harness alone; and three more builds of the list's own
// source, linked in under other names so that they are compared with the library within one
// pass: an identical copy (what two equal builds differ by), one at -O2 and one as a shared
// library (its calls go through the PLT).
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
// range; a ratio whose range is wider than kLimiteFaixa of its median is marked, and a goal with
// such a range gets no verdict. Fill and remove make and release their containers in groups of
// kGrupo; after each group's untimed release one untimed request of the list block's size lets
// glibc's malloc consolidate its freed small blocks there, for every container alike, so that the
// next timed request does not pay for the release before it. The exit status is 1 when a figure
// is missing, zero or not a number.
//
//   lista_bench --list-block=BYTES [--processes=K] [--runs=N] [--only=TEXT] [--fixed-keys]
//               [--allocator=NAME] [--data=FILE] [--summary=FILE]
//     K processes of N passes; only figures whose name REGIME/WORKLOAD/CONTAINER/N has TEXT;
//     NAME (glibc, jemalloc, tcmalloc) picks the goals to check; FILE gets every figure as
//     printed (--data), or the tables of docs/performance.md in Markdown (--summary).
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

// POSIX leaves the declaration to the program; glibc's unistd.h makes it only with _GNU_SOURCE.
extern char **environ;  // NOLINT(readability-redundant-declaration)

// The other builds of the list's source, each under a prefix (bench/CMakeLists.txt).
#define LISTA_BENCH_DECLARA(p)                                 \
  Lista *p##criaLista(int TAMANHO_TIPO);                       \
  void p##liberaLista(Lista *li);                              \
  int p##buscaLista(const Lista *li, int chave, void *dados);  \
  int p##insereLista(Lista *li, int chave, const void *dados); \
  int p##removeLista(Lista *li, int chave);
extern "C" {
LISTA_BENCH_DECLARA(copia_)
LISTA_BENCH_DECLARA(o2_)
LISTA_BENCH_DECLARA(partilhada_)
#if LISTA_BENCH_LTO
LISTA_BENCH_DECLARA(lto_)
#endif
}

namespace {

constexpr int kConjuntosRepetidos = 32;  // key sets of the repeating regime
// The unpredictable regime: at least this many key sets, and enough of them for this many
// records a cycle, so that no predictor learns the cycle at any size.
constexpr int kConjuntosImprevisiveis = 1024;
constexpr int kRegistrosImprevisiveis = 1 << 17;
constexpr int kRecipientes = 32;  // filled containers the search workload searches
constexpr int kGrupo = 8;         // containers made at once by fill and remove
constexpr double kAlvoNs = 1e6;   // about how long one measurement of one container takes
// A ratio whose interquartile range is wider than this share of its median is too noisy to
// conclude from.
constexpr double kLimiteFaixa = 0.15;

std::size_t g_tamanhoBloco = 0;  // the list block's size, from --list-block
int g_capacidade = 0;            // the list's capacity, measured by capacidadeDaLista
std::vector<int> g_tamanhos;     // the sizes measured: powers of two below the capacity, and it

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
#define LISTA_BENCH_BUILD(Nome, p)                                                          \
  struct Nome {                                                                             \
    static Lista *cria(int t) { return p##criaLista(t); }                                   \
    static void libera(Lista *li) { p##liberaLista(li); }                                   \
    static int busca(const Lista *li, int k, void *d) { return p##buscaLista(li, k, d); }   \
    static int insere(Lista *li, int k, const void *d) { return p##insereLista(li, k, d); } \
    static int remove(Lista *li, int k) { return p##removeLista(li, k); }                   \
  };
LISTA_BENCH_BUILD(Copia, copia_)
LISTA_BENCH_BUILD(O2, o2_)
LISTA_BENCH_BUILD(Partilhada, partilhada_)
#if LISTA_BENCH_LTO
LISTA_BENCH_BUILD(Lto, lto_)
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

// The containers: the short name (in --only, --count and the data files), the name printed.
constexpr int kTiposN = 11;
const char *const kTipos[kTiposN][2] = {{"list", "list"},
                                        {"multimap", "std::multimap"},
                                        {"vector", "sorted vector"},
                                        {"flat", "boost flat_multimap"},
                                        {"btree", "absl btree_multimap"},
                                        {"floor", "floor"},
                                        {"empty", "empty loop"},
                                        {"copy", "list, identical copy"},
                                        {"O2", "list, -O2"},
                                        {"shared", "list, shared"},
                                        {"LTO", "list, LTO"}};
constexpr int kLista = 0, kMultimap = 1, kVetor = 2, kFlat = 3, kBtree = 4, kPiso = 5, kVazio = 6,
              kCopia = 7, kO2 = 8, kPartilhada = 9, kLto = 10;
#if LISTA_BENCH_LTO
constexpr bool kTemLto = true;
#else
constexpr bool kTemLto = false;
#endif

struct Carga {
  const char *nome;
  const char *descricao;
  Funcao funcoes[kTiposN];  // in the order of kTipos
};

// The macro's argument f is a template's name; it cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define LISTA_BENCH_CARGA(nome, descricao, f)                                                      \
  {                                                                                                \
    nome, descricao, {                                                                             \
      f<ComLista<Biblioteca>>, f<ComMultimap>, f<ComVetor>, f<ComFlat>, f<ComBtree>, f<Piso>,      \
          f<Vazio>, f<ComLista<Copia>>, f<ComLista<O2>>, f<ComLista<Partilhada>>, f<ComLista<Lto>> \
    }                                                                                              \
  }
// NOLINTEND(bugprone-macro-parentheses)

const Carga kCargas[] = {
    LISTA_BENCH_CARGA("mixed", "create, fill, search every key, remove every key, release", misto),
    LISTA_BENCH_CARGA("steady", "at n records: remove one key, insert another", estavel),
    LISTA_BENCH_CARGA("search", "search at n records", busca),
    LISTA_BENCH_CARGA("fill", "create and fill, from 0 to n records", insercao),
    LISTA_BENCH_CARGA("remove", "remove every record, from n down to 0 (n/2 on average)", remocao),
    LISTA_BENCH_CARGA("round", "fill, search and empty one container made once (n/2 on average)",
                      rodada)};
constexpr int kCargasN = static_cast<int>(std::size(kCargas));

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

Resumo resume(std::vector<double> v) {
  if (v.empty() || std::any_of(v.begin(), v.end(), [](double x) { return !std::isfinite(x); })) {
    return {NAN, NAN, NAN};
  }
  std::sort(v.begin(), v.end());
  return {quantil(v, 0.5), quantil(v, 0.25), quantil(v, 0.75)};
}

bool largaDemais(const Resumo &r) {
  return !(r.q3 - r.q1 <= kLimiteFaixa * r.mediana);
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

// One measured cell: a regime's workload at one size, the containers of it that --only kept.
struct Celula {
  int regime = 0;  // index in g_regimes
  int carga = 0;
  int n = 0;
  int repeticoes = 0;
  std::vector<int> tipos;
  std::vector<double> porOperacao[kTiposN];  // ns per operation, one per pass
};

bool tem(const Celula &c, int tipo) {
  return std::find(c.tipos.begin(), c.tipos.end(), tipo) != c.tipos.end();
}

std::vector<double> razoes(const Celula &c, int a, int b) {
  std::vector<double> q;
  for (std::size_t i = 0; i < c.porOperacao[a].size(); ++i) {
    q.push_back(c.porOperacao[a][i] / c.porOperacao[b][i]);
  }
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

// A goal: list / multimap on a workload in a regime is at most limite[i] at kTamanhosMeta[i].
struct Meta {
  const char *carga;
  const char *regime;
  double limite[3];
};
const Meta kMetasGlibc[] = {
    {"mixed", "repeating", {0.85, 0.90, 0.75}},  {"mixed", "unpredictable", {0.85, 0.65, 0.70}},
    {"search", "repeating", {1.10, 0.80, 0.45}}, {"search", "unpredictable", {0.75, 0.55, 0.45}},
    {"steady", "repeating", {0.60, 0.40, 0.55}}, {"steady", "unpredictable", {0.60, 0.40, 0.55}}};
const Meta kMetasOutros[] = {{"mixed", "repeating", {0.80, 0.70, 0.65}},
                             {"mixed", "unpredictable", {0.80, 0.65, 0.65}}};
// The sizes of the goals: 4, 16 and the capacity.
int tamanhoMeta(int i) {
  return i == 0 ? 4 : i == 1 ? 16 : g_capacidade;
}

// The container pairs whose ratios are printed: a / b.
const int kPares[][2] = {{kLista, kMultimap}, {kLista, kVetor},   {kLista, kFlat},
                         {kLista, kBtree},    {kPiso, kMultimap}, {kLista, kPiso},
                         {kCopia, kLista},    {kO2, kLista},      {kPartilhada, kLista},
                         {kLto, kLista}};
// The containers a user would pick instead of the list.
const int kRivais[] = {kMultimap, kVetor, kFlat, kBtree};

struct Opcoes {
  int processos = 5;
  int passes = 9;
  bool filho = false;  // measure only, and print every figure for the process that ran this one
  unsigned semente = 0;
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

// The verdict of one goal: a range wider than kLimiteFaixa of its median gives none.
const char *veredito(const Resumo &r, double limite) {
  if (largaDemais(r)) return "no verdict";
  return r.mediana <= limite ? "met" : "not met";
}

// What the contract alone costs against a goal: the floor / multimap median of the cell, and
// whether it is above the goal's limit, when no list within the contract could meet it. Empty
// when the cell has no floor.
std::string piso(const Celula &c, double limite) {
  if (!tem(c, kPiso)) return "";
  const Resumo r = resume(razoes(c, kPiso, kMultimap));
  std::string texto = "floor " + figura(r.mediana);
  if (r.mediana > limite) texto += ", above the limit: out of reach within the contract";
  return texto;
}

// The goals of the allocator; empty for one without goals.
std::vector<Meta> metasDe(const std::string &alocador) {
  if (alocador == "glibc") return {std::begin(kMetasGlibc), std::end(kMetasGlibc)};
  if (alocador == "jemalloc" || alocador == "tcmalloc") {
    return {std::begin(kMetasOutros), std::end(kMetasOutros)};
  }
  return {};
}

// Measures every cell in op.passes passes, after one discarded pass.
void mede(std::vector<Celula> &celulas, const Opcoes &op) {
  const double custo = custoDaLeitura();

  // The repetitions of a cell: a multiple of the repeating sets (and of kGrupo), enough for the
  // multimap (or the first container kept) to take about kAlvoNs.
  for (Celula &c : celulas) {
    const Plano &p = planoPara(c.n, g_regimes[static_cast<std::size_t>(c.regime)]);
    const int tipo = tem(c, kMultimap) ? kMultimap : c.tipos[0];
    Relogio r(false, custo);
    kCargas[c.carga].funcoes[tipo](p, kConjuntosRepetidos, r);  // warms the caches
    Relogio medido(false, custo);
    kCargas[c.carga].funcoes[tipo](p, kConjuntosRepetidos, medido);
    const double voltas = std::ceil(kAlvoNs / std::max(medido.ns(), 1.0));
    c.repeticoes = kConjuntosRepetidos * static_cast<int>(std::clamp(voltas, 1.0, 1000.0));
  }

  std::mt19937 rng(20261223u + op.semente);  // NOLINT(cert-msc32-c,cert-msc51-cpp): same orders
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
        const long operacoes = kCargas[c.carga].funcoes[t](p, c.repeticoes, r);
        if (passe >= 0) c.porOperacao[t].push_back(r.ns() / static_cast<double>(operacoes));
      }
    }
  }
}

// Runs this program with --child in a process of its own and adds the figures it prints to
// celulas; false when it fails.
bool emProcessoProprio(const char *argv0, const Opcoes &op, unsigned semente,
                       std::vector<Celula> &celulas) {
  std::vector<std::string> args = {argv0,
                                   "--child",
                                   "--seed=" + std::to_string(semente),
                                   "--runs=" + std::to_string(op.passes),
                                   "--list-block=" + std::to_string(g_tamanhoBloco),
                                   "--only=" + op.so};
  if (g_regimes[0].conjuntos == 1) args.emplace_back("--fixed-keys");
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
    celulas[i].porOperacao[t].push_back(v);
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
  std::fprintf(f, "%-8s %-22s", primeira, segunda);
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
          const Resumo r = resume(c->porOperacao[t]);
          std::snprintf(texto, sizeof texto, " %-19s", celula(r).c_str());
          if (dados != nullptr) {
            std::fprintf(dados, "time %s %s %s %d %s\n", g.nome, carga.nome, kTipos[t][0], n,
                         tres(r).c_str());
          }
        }
        linha += texto;
      }
      const bool copia = t == kPiso && std::strcmp(carga.nome, "search") == 0;
      if (algum) {
        std::printf("%-8s %-22s%s\n", carga.nome, copia ? "floor: copy" : kTipos[t][1],
                    linha.c_str());
      }
    }
  }

  std::printf(
      "\nTime ratios within a pass: median (interquartile range) of the passes; '!' marks a\n"
      "range wider than %.0f%% of its median\n",
      kLimiteFaixa * 100);
  cabecalho(stdout, "workload", "ratio", 20);
  for (const Carga &carga : kCargas) {
    for (const auto &par : kPares) {
      std::string linha;
      bool algum = false;
      const std::string nome = std::string(kTipos[par[0]][0]) + "/" + kTipos[par[1]][0];
      for (int n : g_tamanhos) {
        const Celula *c = acha(celulas, regime, carga.nome, n, par[0], par[1]);
        char texto[64];
        if (c == nullptr) {
          std::snprintf(texto, sizeof texto, " %-20s", "");
        } else {
          algum = true;
          const Resumo r = resume(razoes(*c, par[0], par[1]));
          const bool larga = largaDemais(r);
          std::snprintf(texto, sizeof texto, " %-20s", (celula(r) + (larga ? " !" : "")).c_str());
          if (dados != nullptr) {
            std::fprintf(dados, "ratio %s %s %s %d %s%s\n", g.nome, carga.nome, nome.c_str(), n,
                         tres(r).c_str(), larga ? " !" : "");
          }
        }
        linha += texto;
      }
      if (algum) std::printf("%-8s %-22s%s\n", carga.nome, nome.c_str(), linha.c_str());
    }
  }
}

// The goals of the allocator, printed, and their lines of the data file; false when one gets no
// verdict.
bool imprimeMetas(const std::vector<Celula> &celulas, const std::string &alocador,
                  std::FILE *dados) {
  const std::vector<Meta> metas = metasDe(alocador);
  if (metas.empty()) {
    std::printf("\nGoals: none set for this allocator\n");
    return true;
  }
  std::printf(
      "\nGoals, list / std::multimap under %s, median (interquartile range) within passes:\n",
      alocador.c_str());
  bool todas = true;
  for (const Meta &m : metas) {
    const int regime = indiceRegime(m.regime);
    if (regime < 0) continue;
    for (int i = 0; i < 3; ++i) {
      const int n = tamanhoMeta(i);
      const Celula *c = acha(celulas, regime, m.carga, n, kLista, kMultimap);
      if (c == nullptr) continue;
      const Resumo r = resume(razoes(*c, kLista, kMultimap));
      const char *v = veredito(r, m.limite[i]);
      if (largaDemais(r)) todas = false;
      std::printf("  %-6s %-13s n=%-3d at most %.2f: %-18s %-10s %s\n", m.carga, m.regime, n,
                  m.limite[i], celula(r).c_str(), v, piso(*c, m.limite[i]).c_str());
      if (dados != nullptr) {
        std::fprintf(dados, "goal %s %s %d %.2f %s %s\n", m.regime, m.carga, n, m.limite[i],
                     tres(r).c_str(), v);
      }
    }
  }
  if (!todas) {
    std::printf(
        "No conclusion from a goal without a verdict: its range is wider than %.0f%% of its\n"
        "median; run again on a quieter machine, or with more --runs\n",
        kLimiteFaixa * 100);
  }
  return todas;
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
        std::printf("  n=%d %s %s%s", n, kTipos[t][0], figura(r.mediana).c_str(),
                    empate ? "=" : "");
      }
      std::printf("\n");
    }
  }
}

// The Markdown tables of docs/performance.md: every figure in them is one the data file holds.
void escreveResumo(std::FILE *f, const std::vector<Celula> &celulas, const Opcoes &op,
                   int amostras) {
  const auto colunas = [f](const char *primeiras) {
    std::fprintf(f, "| %s |", primeiras);
    for (int n : g_tamanhos) std::fprintf(f, " n = %d |", n);
    std::fprintf(f, "\n|");
    for (const char *p = primeiras; *p != '\0'; ++p) {
      if (*p == '|') std::fprintf(f, "---|");
    }
    std::fprintf(f, "---|");
    for (std::size_t i = 0; i < g_tamanhos.size(); ++i) std::fprintf(f, "---|");
    std::fprintf(f, "\n");
  };
  std::fprintf(f, "Under %s; %d passes; median (interquartile range) within passes.\n\n",
               op.alocador.c_str(), amostras);

  const std::vector<Meta> metas = metasDe(op.alocador);
  if (!metas.empty()) {
    std::fprintf(f,
                 "**Goals**, list / std::multimap (no verdict: range wider than %.0f%% of "
                 "its median), each with its cell's floor / std::multimap: the share of the "
                 "multimap's time that the contract's heap traffic alone takes\n\n",
                 kLimiteFaixa * 100);
    std::fprintf(f, "| workload | keys | n = 4 | n = 16 | n = %d |\n|---|---|---|---|---|\n",
                 g_capacidade);
    for (const Meta &m : metas) {
      const int regime = indiceRegime(m.regime);
      if (regime < 0) continue;
      std::fprintf(f, "| %s | %s |", m.carga, m.regime);
      for (int i = 0; i < 3; ++i) {
        const Celula *c = acha(celulas, regime, m.carga, tamanhoMeta(i), kLista, kMultimap);
        if (c == nullptr) {
          std::fprintf(f, " |");
          continue;
        }
        const Resumo r = resume(razoes(*c, kLista, kMultimap));
        std::fprintf(f, " %s, at most %.2f: %s; %s |", celula(r).c_str(), m.limite[i],
                     veredito(r, m.limite[i]), piso(*c, m.limite[i]).c_str());
      }
      std::fprintf(f, "\n");
    }
    std::fprintf(f, "\n");
  }

  std::fprintf(f,
               "**Time per operation, ns**: std::multimap's own, and the empty loop's (the "
               "harness alone)\n\n");
  colunas("workload | keys | container");
  for (const char *carga : {"mixed", "steady", "search", "fill"}) {
    for (std::size_t g = 0; g < g_regimes.size(); ++g) {
      for (int t : {kMultimap, kLista, kVazio}) {
        std::fprintf(f, "| %s | %s | %s |", carga, g_regimes[g].nome, kTipos[t][1]);
        for (int n : g_tamanhos) {
          const Celula *c = acha(celulas, static_cast<int>(g), carga, n, t);
          std::fprintf(f, " %s |", c == nullptr ? "" : celula(resume(c->porOperacao[t])).c_str());
        }
        std::fprintf(f, "\n");
      }
    }
  }
  std::fprintf(f, "\n");

  for (std::size_t g = 0; g < g_regimes.size(); ++g) {
    std::fprintf(f, "**list / peer, %s keys**\n\n", g_regimes[g].nome);
    colunas("workload | list / peer");
    for (const Carga &carga : kCargas) {
      for (int p : kRivais) {
        std::fprintf(f, "| %s | list / %s |", carga.nome, kTipos[p][1]);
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
               "**What to pick**: the fastest of the list and its peers, and list / the "
               "fastest peer (when the list is the fastest: list / the closest peer); "
               "\"tie\" when that ratio's range holds 1\n\n");
  colunas("workload | keys");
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
          std::fprintf(f, " %s%s (%s) |", empate ? "tie: " : "", kTipos[t][1],
                       figura(r.mediana).c_str());
        }
      }
      std::fprintf(f, "\n");
    }
  }
  std::fprintf(f, "\n");

  std::fprintf(f,
               "**Builds of the list compared within one pass**: each build's time over the "
               "library's (the release build, static)\n\n");
  colunas("workload | keys | build / library");
  for (const char *carga : {"mixed", "steady", "search"}) {
    for (std::size_t g = 0; g < g_regimes.size(); ++g) {
      for (int t : {kCopia, kO2, kPartilhada, kLto}) {
        if (t == kLto && !kTemLto) continue;
        std::fprintf(f, "| %s | %s | %s |", carga, g_regimes[g].nome, kTipos[t][1]);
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
                                   "/" + kTipos[t][0] + "/" + std::to_string(n);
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
        for (double v : celulas[i].porOperacao[t]) std::printf("%zu %d %.17g\n", i, t, v);
      }
    }
    return 0;
  }
  for (int k = 0; k < op.processos; ++k) {
    if (!emProcessoProprio(argv0, op, static_cast<unsigned>(k), celulas)) {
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

  std::FILE *dados = op.dados.empty() ? nullptr : std::fopen(op.dados.c_str(), "w");
  if (!op.dados.empty() && dados == nullptr) {
    std::fprintf(stderr, "lista_bench: cannot write %s\n", op.dados.c_str());
    return 1;
  }
  if (dados != nullptr) {
    std::fprintf(dados,
                 "# passes %d\n# capacity %d\n# time REGIME WORKLOAD CONTAINER N MEDIAN Q1 Q3 "
                 "(ns/op)\n# ratio REGIME WORKLOAD A/B N MEDIAN Q1 Q3 [!: range too wide]\n"
                 "# goal REGIME WORKLOAD N LIMIT MEDIAN Q1 Q3 VERDICT (list/multimap)\n",
                 amostras, g_capacidade);
  }
  for (std::size_t g = 0; g < g_regimes.size(); ++g) {
    imprimeRegime(celulas, static_cast<int>(g), dados);
  }
  if (g_regimes.size() > 1) imprimeMetas(celulas, op.alocador, dados);
  imprimeEscolha(celulas);
  if (dados != nullptr) std::fclose(dados);
  if (!op.resumo.empty()) {
    std::FILE *f = std::fopen(op.resumo.c_str(), "w");
    if (f == nullptr) {
      std::fprintf(stderr, "lista_bench: cannot write %s\n", op.resumo.c_str());
      return 1;
    }
    escreveResumo(f, celulas, op, amostras);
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
  for (const Carga &carga : kCargas) {
    for (int t = 0; t < kTiposN; ++t) {
      for (int n : g_tamanhos) {
        if (nome != std::string(carga.nome) + "/" + kTipos[t][0] + "/" + std::to_string(n)) {
          continue;
        }
        const Plano &p = planoPara(n, g_regimes[0]);
        Relogio aquece(false);
        carga.funcoes[t](p, kConjuntosRepetidos, aquece);
        Relogio contador(true);
        CALLGRIND_START_INSTRUMENTATION;
        const long operacoes = carga.funcoes[t](p, kConjuntosRepetidos, contador);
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
    } else if (arg == "--child") {
      op.filho = true;
    } else if (arg == "--fixed-keys") {
      g_regimes = {kFixo};
    } else {
      std::fprintf(stderr,
                   "usage: lista_bench --list-block=BYTES [--processes=K] [--runs=N] "
                   "[--only=TEXT] [--fixed-keys]\n"
                   "         [--allocator=NAME] [--data=FILE] [--summary=FILE]\n"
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
  for (int n = 4; n < g_capacidade; n *= 2) g_tamanhos.push_back(n);
  g_tamanhos.push_back(g_capacidade);
  return op.conta.empty() ? rodaTodos(argv[0], op) : conta(op.conta);
}
