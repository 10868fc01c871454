// lista_bench.cpp - the keyed list against std::multimap and a sorted std::vector.
//
// All three hold the same student record under the same distinct keys, for list sizes 4, 16 and
// 100, and each is timed on the mixed workload (create, fill in random key order, search every
// key, remove every key, release), on the same round without the creation and release (one
// container made once), and on each phase alone. The multimap inserts at lower_bound,
// so that a new key stands before equal ones as in the list; the sorted vector keeps its records
// inline and reserves its capacity once, the bound for a container that allocates nothing per
// record. Every benchmark is repeated with the repetitions interleaved, and the table at the end
// gives the median time of the list divided by that of the multimap.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "aluno.h"
#include "lista.h"

namespace {

constexpr int kTamanhos[] = {4, 16, 100};

aluno alunoDe(int chave) {
  aluno a{};
  a.matricula = chave;
  std::snprintf(a.nome, sizeof a.nome, "aluno %d", chave);
  a.n1 = 7.5f;
  a.n2 = 8.0f;
  a.n3 = 6.5f;
  return a;
}

// The keys of one size: the order of insertion, of the searches and of the removals, each a
// different random permutation of the same distinct keys.
struct Chaves {
  std::vector<int> insercao;
  std::vector<int> busca;
  std::vector<int> remocao;
  std::vector<aluno> registros;  // registros[i] goes with insercao[i]
};

const Chaves &chavesPara(int n) {
  static std::map<int, Chaves> cache;
  Chaves &c = cache[n];
  if (c.insercao.empty()) {
    std::mt19937 rng(static_cast<unsigned>(n) * 7919u + 1u);
    for (int i = 0; i < n; ++i) c.insercao.push_back(i * 37 - 1000);
    std::shuffle(c.insercao.begin(), c.insercao.end(), rng);
    c.busca = c.insercao;
    std::shuffle(c.busca.begin(), c.busca.end(), rng);
    c.remocao = c.insercao;
    std::shuffle(c.remocao.begin(), c.remocao.end(), rng);
    for (int k : c.insercao) c.registros.push_back(alunoDe(k));
  }
  return c;
}

// The three containers behind one interface.

class ComLista {
 public:
  ComLista() : li_(criaLista(static_cast<int>(sizeof(aluno)))) {}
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
  std::size_t size() const { return m_.size(); }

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

template <class C>
void removeTodas(C &c, const Chaves &k) {
  for (int chave : k.remocao) {
    if (!c.remove(chave)) std::abort();
  }
}

// Gives the heap back to a settled state before a benchmark starts, so that what the benchmarks
// before it left freed (which glibc keeps in bins of several kinds) does not change its figure.
void comecaLimpo() {
  malloc_trim(0);
}

// Makes every container of a batch anew and fills it.
template <class C>
void criaCheios(std::vector<std::unique_ptr<C>> &cs, const Chaves &k) {
  for (auto &c : cs) {
    c = std::make_unique<C>();
    enche(*c, k);
  }
}

// How many containers one timed batch works on, so that pausing the clock costs little.
int lote(int n) {
  return std::max(1, 2048 / n);
}

template <class C>
void Misto(benchmark::State &state) {
  comecaLimpo();
  const Chaves &k = chavesPara(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    C c;
    enche(c, k);
    buscaTodas(c, k);
    removeTodas(c, k);
  }
}

// The same round of work on one container made once: the cost of the operations alone.
template <class C>
void Operacoes(benchmark::State &state) {
  comecaLimpo();
  const Chaves &k = chavesPara(static_cast<int>(state.range(0)));
  C c;
  for (auto _ : state) {
    enche(c, k);
    buscaTodas(c, k);
    removeTodas(c, k);
  }
}

template <class C>
void Insercao(benchmark::State &state) {
  comecaLimpo();
  const int n = static_cast<int>(state.range(0));
  const Chaves &k = chavesPara(n);
  std::vector<std::unique_ptr<C>> cs(static_cast<std::size_t>(lote(n)));
  for (auto _ : state) {
    criaCheios(cs, k);
    state.PauseTiming();
    for (auto &c : cs) c.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * lote(n));
}

template <class C>
void Busca(benchmark::State &state) {
  comecaLimpo();
  const int n = static_cast<int>(state.range(0));
  const Chaves &k = chavesPara(n);
  C c;
  enche(c, k);
  for (auto _ : state) {
    for (int i = 0; i < lote(n); ++i) buscaTodas(c, k);
  }
  state.SetItemsProcessed(state.iterations() * lote(n));
}

template <class C>
void Remocao(benchmark::State &state) {
  comecaLimpo();
  const int n = static_cast<int>(state.range(0));
  const Chaves &k = chavesPara(n);
  std::vector<std::unique_ptr<C>> cs(static_cast<std::size_t>(lote(n)));
  for (auto _ : state) {
    state.PauseTiming();
    criaCheios(cs, k);
    state.ResumeTiming();
    for (const auto &c : cs) removeTodas(*c, k);
  }
  state.SetItemsProcessed(state.iterations() * lote(n));
}

constexpr int kRepeticoes = 9;

template <class C>
void registraPara(const char *tipo) {
  const std::pair<const char *, void (*)(benchmark::State &)> cargas[] = {
      {"Misto", Misto<C>},
      {"Operacoes", Operacoes<C>},
      {"Insercao", Insercao<C>},
      {"Busca", Busca<C>},
      {"Remocao", Remocao<C>}};
  for (const auto &[carga, funcao] : cargas) {
    auto *b = benchmark::RegisterBenchmark((std::string(carga) + "<" + tipo + ">").c_str(), funcao);
    for (int n : kTamanhos) b->Arg(n);
    b->Repetitions(kRepeticoes)->ReportAggregatesOnly(true)->MinTime(0.05);
  }
}

// The batched phases report the time of one container's worth of work as one "item".
void registra() {
  registraPara<ComLista>("ComLista");
  registraPara<ComMultimap>("ComMultimap");
  registraPara<ComVetor>("ComVetor");
}

// The console report, plus the median of every benchmark kept for the ratio table.
class Relatorio : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medianas_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void imprimeRazoes() const {
    std::printf("\nMedian time, list / std::multimap (and sorted std::vector / std::multimap):\n");
    std::printf("%-10s", "workload");
    for (int n : kTamanhos) std::printf("  %16s", ("n=" + std::to_string(n)).c_str());
    std::printf("\n");
    for (const char *carga : {"Misto", "Operacoes", "Insercao", "Busca", "Remocao"}) {
      std::printf("%-10s", carga);
      for (int n : kTamanhos) {
        const double lista = mediana(carga, "ComLista", n);
        const double mapa = mediana(carga, "ComMultimap", n);
        const double vetor = mediana(carga, "ComVetor", n);
        if (lista > 0 && mapa > 0 && vetor > 0) {
          std::printf("  %7.2f (%6.2f)", lista / mapa, vetor / mapa);
        } else {
          std::printf("  %16s", "-");
        }
      }
      std::printf("\n");
    }
  }

 private:
  double mediana(const char *carga, const char *tipo, int n) const {
    const auto it = medianas_.find(std::string(carga) + "<" + tipo + ">/" + std::to_string(n));
    return it == medianas_.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> medianas_;
};

}  // namespace

int main(int argc, char **argv) {
  // Interleave the repetitions of all benchmarks, so that a slow spell of the machine spreads
  // over every figure instead of landing on one.
  std::vector<char *> args(argv, argv + argc);
  char intercalar[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, intercalar);
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  registra();
  Relatorio relatorio;
  benchmark::RunSpecifiedBenchmarks(&relatorio);
  relatorio.imprimeRazoes();
  benchmark::Shutdown();
  return 0;
}
