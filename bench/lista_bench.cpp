// lista_bench.cpp - the keyed list against std::multimap, a sorted std::vector and the floor.
//
// All of them hold the same 48-byte student record, for 4 to 100 records, on five workloads:
//   mixed   create, fill, search every key, remove every key, release
//   round   the same round on one container made once (the operations alone)
//   fill    create and fill
//   search  search every key of a filled container
//   remove  remove every key of a filled container
// The keys come from many key sets made in advance (kConjuntos per size, the same for every
// container): each has random keys, about a quarter of them repeating a key of the set, in a
// random order of insertion, another of search and another of removal. One repetition of a
// workload uses one set and the next repetition the next set, so that no branch predictor can
// learn the path of one key sequence; --fixed-keys replays one set instead, to show that effect.
//
// The multimap inserts at lower_bound, so that a new key stands before equal ones as in the list,
// and searches and removes at lower_bound, the first of equal keys, as the list does. The sorted
// vector keeps its records inline and reserves its 100 places once: the bound for a container
// that allocates nothing per record. The floor is what the list's contract forces, with no
// container logic: one block of the list block's size per list, and per record one block of the
// record's size allocated, copied into, copied out of for each search, and freed, in the
// workload's order; its searches are told where their record is, so its search row is the
// copy-out of the record alone.
//
// Figures: each of --processes measuring processes (default 5; this program run again with
// --child) makes one discarded pass and then --runs passes (default 9). Each pass measures every
// workload and size, in a fresh random order, and within each the four containers, again in a
// fresh random order, each over the same number of repetitions; a ratio is taken within one
// pass, never between processes. Several processes are pooled because one process's figures
// depend on where it runs and on its heap's layout. The tables give the median of all passes
// and their interquartile range; a ratio whose range is wider than kLimiteFaixa of its median is
// marked, and a goal with such a range gets no verdict. The containers of fill and remove are
// made and released in groups of kGrupo, few enough that the heap of a group stays below glibc's
// trim threshold, so that no row measures the heap growing and shrinking. The exit status is 1
// when a figure is missing, zero or not a number.
//
//   lista_bench --list-block=BYTES [--processes=K] [--runs=N] [--only=TEXT] [--fixed-keys]
//               [--allocator=NAME] [--data=FILE]
//     K processes of N passes; only workloads, containers or sizes whose name has TEXT; NAME
//     (glibc, jemalloc, tcmalloc) picks the goals to check; FILE gets the time per operation of
//     every figure, for the plots.
//   lista_bench --list-block=BYTES --count=WORKLOAD/CONTAINER/N [--fixed-keys]
//     runs one workload once over every key set, for callgrind: collection is on only around
//     the measured operations (run valgrind with --collect-atstart=no). Prints the operations.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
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
#include "lista.h"

// POSIX leaves the declaration to the program; glibc's unistd.h makes it only with _GNU_SOURCE.
extern char **environ;  // NOLINT(readability-redundant-declaration)

namespace {

constexpr int kTamanhos[] = {4, 8, 16, 32, 64, 100};
constexpr int kConjuntos = 32;   // key sets per size
constexpr int kGrupo = 8;        // containers made at once by fill and remove
constexpr double kAlvoNs = 2e6;  // about how long one measurement of one container takes
// A ratio whose interquartile range is wider than this share of its median is too noisy to
// conclude from.
constexpr double kLimiteFaixa = 0.15;

std::size_t g_tamanhoBloco = 0;      // the list block's size, from --list-block
int g_conjuntosUsados = kConjuntos;  // 1 with --fixed-keys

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

// The key sets of one size, made once, from a seed of that size: every run uses the same sets.
const std::vector<Chaves> &conjuntosPara(int n) {
  static std::map<int, std::vector<Chaves>> cache;
  std::vector<Chaves> &v = cache[n];
  if (v.empty()) {
    std::mt19937 rng(static_cast<unsigned>(n) * 7919u + 1u);
    for (int s = 0; s < kConjuntos; ++s) v.push_back(fazChaves(n, rng));
  }
  return v;
}

// The containers behind one interface.

class ComLista {
 public:
  ComLista() : li_(criaLista(static_cast<int>(sizeof(aluno)))) {
    if (li_ == nullptr) std::abort();
  }
  ~ComLista() { liberaLista(li_); }
  ComLista(const ComLista &) = delete;
  ComLista &operator=(const ComLista &) = delete;
  bool insere(int chave, const aluno &a) { return insereLista(li_, chave, &a) == 1; }
  bool busca(int chave, aluno &a) const { return buscaLista(li_, chave, &a) == 1; }
  bool remove(int chave) { return removeLista(li_, chave) == 1; }

 private:
  Lista *li_;
};

class ComMultimap {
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
  std::multimap<int, aluno> m_;
};

class ComVetor {
 public:
  ComVetor() { v_.reserve(100); }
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
// is (Chaves::buscaIndice, remocaoIndice) instead of looking for it.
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
    void *registro = std::malloc(sizeof(aluno));
    if (registro == nullptr) return false;
    std::memcpy(registro, &a, sizeof(aluno));
    registros_[vivos_++] = registro;
    return true;
  }
  void copia(int indice, aluno &a) const { std::memcpy(&a, registros_[indice], sizeof(aluno)); }
  void libera(int indice) {
    std::free(registros_[indice]);
    registros_[indice] = nullptr;
    if (--removidos_ == -vivos_) vivos_ = removidos_ = 0;  // every record freed
  }

 private:
  void **registros_;
  int vivos_ = 0;      // records inserted since the block was last empty
  int removidos_ = 0;  // minus the records of those freed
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

// The workloads: repeticoes repetitions (a multiple of kConjuntos), repetition r on key set
// r % g_conjuntosUsados; each returns the number of operations on records it timed.

const Chaves &conjunto(const std::vector<Chaves> &cs, int r) {
  return cs[static_cast<std::size_t>(r % g_conjuntosUsados)];
}

template <class C>
long misto(const std::vector<Chaves> &cs, int repeticoes, Relogio &relogio) {
  relogio.inicia();
  for (int r = 0; r < repeticoes; ++r) {
    const Chaves &k = conjunto(cs, r);
    C c;
    enche(c, k);
    buscaTodas(c, k);
    removeTodas(c, k);
  }
  relogio.para();
  return 3L * repeticoes * static_cast<long>(cs[0].insercao.size());
}

template <class C>
long rodada(const std::vector<Chaves> &cs, int repeticoes, Relogio &relogio) {
  C c;
  relogio.inicia();
  for (int r = 0; r < repeticoes; ++r) {
    const Chaves &k = conjunto(cs, r);
    enche(c, k);
    buscaTodas(c, k);
    removeTodas(c, k);
  }
  relogio.para();
  return 3L * repeticoes * static_cast<long>(cs[0].insercao.size());
}

template <class C>
long insercao(const std::vector<Chaves> &cs, int repeticoes, Relogio &relogio) {
  std::optional<C> grupo[kGrupo];
  for (int r = 0; r < repeticoes; r += kGrupo) {
    relogio.inicia();
    for (int g = 0; g < kGrupo; ++g) enche(grupo[g].emplace(), conjunto(cs, r + g));
    relogio.para();
    for (int g = 0; g < kGrupo; ++g) {
      removeTodas(*grupo[g], conjunto(cs, r + g));
      grupo[g].reset();
    }
  }
  return static_cast<long>(repeticoes) * static_cast<long>(cs[0].insercao.size());
}

template <class C>
long busca(const std::vector<Chaves> &cs, int repeticoes, Relogio &relogio) {
  std::optional<C> cheios[kConjuntos];
  for (int s = 0; s < g_conjuntosUsados; ++s) enche(cheios[s].emplace(), cs[std::size_t(s)]);
  relogio.inicia();
  for (int r = 0; r < repeticoes; ++r) {
    buscaTodas(*cheios[r % g_conjuntosUsados], conjunto(cs, r));
  }
  relogio.para();
  for (int s = 0; s < g_conjuntosUsados; ++s) removeTodas(*cheios[s], cs[std::size_t(s)]);
  return static_cast<long>(repeticoes) * static_cast<long>(cs[0].insercao.size());
}

template <class C>
long remocao(const std::vector<Chaves> &cs, int repeticoes, Relogio &relogio) {
  std::optional<C> grupo[kGrupo];
  for (int r = 0; r < repeticoes; r += kGrupo) {
    for (int g = 0; g < kGrupo; ++g) enche(grupo[g].emplace(), conjunto(cs, r + g));
    relogio.inicia();
    for (int g = 0; g < kGrupo; ++g) removeTodas(*grupo[g], conjunto(cs, r + g));
    relogio.para();
    for (auto &c : grupo) c.reset();
  }
  return static_cast<long>(repeticoes) * static_cast<long>(cs[0].insercao.size());
}

using Funcao = long (*)(const std::vector<Chaves> &, int, Relogio &);

struct Carga {
  const char *nome;
  Funcao funcoes[4];  // in the order of kTipos
};

// The workloads of every container.
const Carga kCargas[] = {
    {"mixed", {misto<ComLista>, misto<ComMultimap>, misto<ComVetor>, misto<Piso>}},
    {"round", {rodada<ComLista>, rodada<ComMultimap>, rodada<ComVetor>, rodada<Piso>}},
    {"fill", {insercao<ComLista>, insercao<ComMultimap>, insercao<ComVetor>, insercao<Piso>}},
    {"search", {busca<ComLista>, busca<ComMultimap>, busca<ComVetor>, busca<Piso>}},
    {"remove", {remocao<ComLista>, remocao<ComMultimap>, remocao<ComVetor>, remocao<Piso>}}};

// The containers: the short name (in --only, --count and the data file), the name printed.
const char *const kTipos[][2] = {{"list", "list"},
                                 {"multimap", "std::multimap"},
                                 {"vector", "sorted vector"},
                                 {"floor", "floor"}};
constexpr int kLista = 0, kMultimap = 1, kVetor = 2, kPiso = 3;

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
std::string figura(double x, int casas) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.*f", casas, x);
  if (!std::isfinite(x) || !(std::strtod(texto, nullptr) > 0)) {
    ++g_figurasRuins;
    return "missing";
  }
  return texto;
}

std::string celula(const Resumo &r, int casas) {
  std::string mediana = figura(r.mediana, casas);
  if (mediana == "missing") return mediana;
  return mediana + " (" + figura(r.q1, casas) + "-" + figura(r.q3, casas) + ")";
}

// One measured cell: a workload at one size, the containers of it that --only kept.
struct Celula {
  int carga = 0;
  int n = 0;
  int repeticoes = 0;
  std::vector<int> tipos;
  std::vector<double> porOperacao[4];  // ns per operation, one per pass
};

// A goal: list / multimap on a workload at a size is at most limite.
struct Meta {
  const char *carga;
  int n;
  double limite;
};

const Meta kMetasGlibc[] = {{"mixed", 4, 0.90},  {"mixed", 16, 0.90},  {"mixed", 100, 0.80},
                            {"search", 4, 1.50}, {"search", 16, 1.35}, {"search", 100, 1.15}};
const Meta kMetasOutros[] = {{"mixed", 4, 0.85}, {"mixed", 16, 0.75}, {"mixed", 100, 0.70}};

struct Opcoes {
  int processos = 5;
  int passes = 9;
  bool filho = false;  // measure only, and print every figure for the process that ran this one
  unsigned semente = 0;
  std::string so;
  std::string alocador = "glibc";
  std::string dados;
  std::string conta;
};

std::vector<double> razoes(const Celula &c, int a, int b) {
  std::vector<double> q;
  for (std::size_t i = 0; i < c.porOperacao[a].size(); ++i) {
    q.push_back(c.porOperacao[a][i] / c.porOperacao[b][i]);
  }
  return q;
}

bool tem(const Celula &c, int tipo) {
  return std::find(c.tipos.begin(), c.tipos.end(), tipo) != c.tipos.end();
}

// Each goal met or not; a goal whose range is wider than kLimiteFaixa of its median gets no
// verdict, and then the run says that it publishes no conclusion.
void imprimeMetas(const std::vector<Celula> &celulas, const std::string &alocador) {
  const Meta *inicio = kMetasGlibc;
  const Meta *fim = std::end(kMetasGlibc);
  if (alocador == "jemalloc" || alocador == "tcmalloc") {
    inicio = kMetasOutros;
    fim = std::end(kMetasOutros);
  } else if (alocador != "glibc") {
    std::printf("\nGoals: none set for this allocator\n");
    return;
  }
  std::printf("\nGoals, list / multimap under %s with rotating keys:\n", alocador.c_str());
  bool publicado = true;
  for (const Meta *m = inicio; m != fim; ++m) {
    const auto c = std::find_if(celulas.begin(), celulas.end(), [m](const Celula &x) {
      return std::strcmp(kCargas[x.carga].nome, m->carga) == 0 && x.n == m->n;
    });
    if (c == celulas.end() || !tem(*c, kLista) || !tem(*c, kMultimap)) continue;
    const Resumo r = resume(razoes(*c, kLista, kMultimap));
    const char *veredito = "no verdict: range too wide";
    if (largaDemais(r)) {
      publicado = false;
    } else {
      veredito = r.q3 <= m->limite        ? "met"
                 : r.mediana <= m->limite ? "met by the median, not by the whole range"
                                          : "not met";
    }
    std::printf("  %-6s n=%-3d at most %.2f: %-18s %s\n", m->carga, m->n, m->limite,
                celula(r, 2).c_str(), veredito);
  }
  if (!publicado) {
    std::printf(
        "No conclusion: a goal's range is wider than %.0f%% of its median; run again on a quieter\n"
        "machine, or with more --runs\n",
        kLimiteFaixa * 100);
  }
}

// Measures every cell in op.passes passes, after one discarded pass.
void mede(std::vector<Celula> &celulas, const Opcoes &op) {
  const double custo = custoDaLeitura();

  // The repetitions of a cell: a whole number of rotations over the key sets, enough for the
  // multimap (or the first container kept) to take about kAlvoNs.
  for (Celula &c : celulas) {
    const std::vector<Chaves> &cs = conjuntosPara(c.n);
    const int tipo = tem(c, kMultimap) ? kMultimap : c.tipos[0];
    Relogio r(false, custo);
    kCargas[c.carga].funcoes[tipo](cs, kConjuntos, r);  // warms the caches
    Relogio medido(false, custo);
    kCargas[c.carga].funcoes[tipo](cs, kConjuntos, medido);
    const double voltas = std::ceil(kAlvoNs / std::max(medido.ns(), 1.0));
    c.repeticoes = kConjuntos * static_cast<int>(std::clamp(voltas, 1.0, 1000.0));
  }

  std::mt19937 rng(20261223u + op.semente);  // NOLINT(cert-msc32-c,cert-msc51-cpp): same orders
  for (int passe = -1; passe < op.passes; ++passe) {
    std::vector<std::size_t> ordem(celulas.size());
    for (std::size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
    std::shuffle(ordem.begin(), ordem.end(), rng);
    for (std::size_t i : ordem) {
      Celula &c = celulas[i];
      std::vector<int> tipos = c.tipos;
      std::shuffle(tipos.begin(), tipos.end(), rng);
      for (int t : tipos) {
        Relogio r(false, custo);
        const long operacoes = kCargas[c.carga].funcoes[t](conjuntosPara(c.n), c.repeticoes, r);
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
  if (g_conjuntosUsados == 1) args.emplace_back("--fixed-keys");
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
    if (fim == p || i >= celulas.size() || t < 0 || t > 3) return false;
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

int rodaTodos(const char *argv0, const Opcoes &op) {
  std::vector<Celula> celulas;
  for (int carga = 0; carga < static_cast<int>(std::size(kCargas)); ++carga) {
    for (int n : kTamanhos) {
      Celula c;
      c.carga = carga;
      c.n = n;
      for (int t = 0; t < 4; ++t) {
        const std::string nome =
            std::string(kCargas[carga].nome) + "/" + kTipos[t][0] + "/" + std::to_string(n);
        if (nome.find(op.so) != std::string::npos) c.tipos.push_back(t);
      }
      if (!c.tipos.empty()) celulas.push_back(c);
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
  if (g_conjuntosUsados == 1) {
    std::printf("Keys: one fixed key set per size, replayed (--fixed-keys)\n");
  } else {
    std::printf("Keys: %d random key sets per size, about 25%% duplicates, rotated\n", kConjuntos);
  }
  std::printf(
      "%d processes of %d passes each, one more discarded before them; each pass measures every\n"
      "workload and size, and within each the containers, in a fresh random order\n",
      op.processos, op.passes);

  std::printf("\nTime per operation on a record, ns: median (interquartile range) of %d passes\n",
              amostras);
  std::printf("%-8s %-14s", "workload", "container");
  for (int n : kTamanhos) std::printf(" %-18s", ("n=" + std::to_string(n)).c_str());
  std::printf("\n");
  std::FILE *dados = op.dados.empty() ? nullptr : std::fopen(op.dados.c_str(), "w");
  if (!op.dados.empty() && dados == nullptr) {
    std::fprintf(stderr, "lista_bench: cannot write %s\n", op.dados.c_str());
    return 1;
  }
  if (dados != nullptr) std::fprintf(dados, "# workload container n median q1 q3 (ns/op)\n");
  for (std::size_t carga = 0; carga < std::size(kCargas); ++carga) {
    for (int t = 0; t < 4; ++t) {
      bool algum = false;
      std::string linha;
      for (int n : kTamanhos) {
        const auto c = std::find_if(celulas.begin(), celulas.end(), [&](const Celula &x) {
          return x.carga == static_cast<int>(carga) && x.n == n && tem(x, t);
        });
        if (c == celulas.end()) {
          linha += std::string(19, ' ');
          continue;
        }
        algum = true;
        const Resumo r = resume(c->porOperacao[t]);
        char texto[64];
        std::snprintf(texto, sizeof texto, " %-18s", celula(r, 2).c_str());
        linha += texto;
        if (dados != nullptr) {
          std::fprintf(dados, "%s %s %d %.4f %.4f %.4f\n", kCargas[carga].nome, kTipos[t][0], n,
                       r.mediana, r.q1, r.q3);
        }
      }
      const bool piso = t == kPiso && std::strcmp(kCargas[carga].nome, "search") == 0;
      if (algum) {
        std::printf("%-8s %-14s%s\n", kCargas[carga].nome, piso ? "floor: copy" : kTipos[t][1],
                    linha.c_str());
      }
    }
  }
  if (dados != nullptr) std::fclose(dados);

  // Ratios within each pass: a over b.
  const int pares[][2] = {
      {kLista, kMultimap}, {kVetor, kMultimap}, {kPiso, kMultimap}, {kLista, kPiso}};
  std::printf(
      "\nTime ratios within a pass: median (interquartile range) of %d passes; '!' marks a range\n"
      "wider than %.0f%% of its median\n",
      amostras, kLimiteFaixa * 100);
  std::printf("%-8s %-18s", "workload", "ratio");
  for (int n : kTamanhos) std::printf(" %-19s", ("n=" + std::to_string(n)).c_str());
  std::printf("\n");
  for (std::size_t carga = 0; carga < std::size(kCargas); ++carga) {
    for (const auto &par : pares) {
      std::string linha;
      bool algum = false;
      for (int n : kTamanhos) {
        const auto c = std::find_if(celulas.begin(), celulas.end(), [&](const Celula &x) {
          return x.carga == static_cast<int>(carga) && x.n == n && tem(x, par[0]) && tem(x, par[1]);
        });
        if (c == celulas.end()) {
          linha += std::string(20, ' ');
          continue;
        }
        algum = true;
        const Resumo r = resume(razoes(*c, par[0], par[1]));
        const bool larga = largaDemais(r);
        char texto[64];
        std::snprintf(texto, sizeof texto, " %-19s", (celula(r, 2) + (larga ? " !" : "")).c_str());
        linha += texto;
      }
      if (algum) {
        const std::string nome = std::string(kTipos[par[0]][0]) + " / " + kTipos[par[1]][0];
        std::printf("%-8s %-18s%s\n", kCargas[carga].nome, nome.c_str(), linha.c_str());
      }
    }
  }
  if (g_conjuntosUsados > 1) imprimeMetas(celulas, op.alocador);
  if (g_figurasRuins > 0) {
    std::fprintf(stderr, "lista_bench: %d figures are missing, zero or not a number\n",
                 g_figurasRuins);
    return 1;
  }
  return 0;
}

// --count=WORKLOAD/CONTAINER/N: one rotation over the key sets with callgrind's collection on
// around the measured operations only, after one untimed rotation that settles the heap and
// binds the library calls.
int conta(const std::string &nome) {
  for (const Carga &carga : kCargas) {
    for (int t = 0; t < 4; ++t) {
      for (int n : kTamanhos) {
        if (nome != std::string(carga.nome) + "/" + kTipos[t][0] + "/" + std::to_string(n)) {
          continue;
        }
        const std::vector<Chaves> &cs = conjuntosPara(n);
        Relogio aquece(false);
        carga.funcoes[t](cs, kConjuntos, aquece);
        Relogio contador(true);
        CALLGRIND_START_INSTRUMENTATION;
        const long operacoes = carga.funcoes[t](cs, kConjuntos, contador);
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
      if (!inteiro(*b, 100 * static_cast<long>(sizeof(void *)), 1L << 20, valor)) {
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
      g_conjuntosUsados = 1;
    } else {
      std::fprintf(stderr,
                   "usage: lista_bench --list-block=BYTES [--processes=K] [--runs=N] "
                   "[--only=TEXT] [--fixed-keys]\n"
                   "         [--allocator=NAME] [--data=FILE] | --count=WORKLOAD/CONTAINER/N\n");
      return 2;
    }
  }
  if (g_tamanhoBloco == 0) {
    std::fprintf(stderr,
                 "lista_bench: --list-block=BYTES is needed (lista_memoria --list-block)\n");
    return 2;
  }
  return op.conta.empty() ? rodaTodos(argv[0], op) : conta(op.conta);
}
