// lista_bench.cpp - the keyed list against std::multimap, a sorted std::vector and the floor.
//
// All of them hold the same student record under the same distinct keys, for 4, 16 and 100
// records, and each is timed on five workloads:
//   mixed   create, fill in random key order, search every key, remove every key, release
//   round   the same round on one container made once (the operations alone)
//   fill    create and fill
//   search  search every key
//   remove  remove every key
// The multimap inserts at lower_bound, so that a new key stands before equal ones as in the list;
// the sorted vector keeps its records inline and reserves its capacity once, the bound for a
// container that allocates nothing per record. The floor is the heap traffic the list cannot
// avoid for the same workload, with no container logic: one block of the list's size per list,
// and per record one block of the record's size allocated, copied into, copied out of for each
// search, and freed, in the workload's order.
//
// Every benchmark runs in a process of its own, so that it starts from the same heap state
// whatever ran before it. The program runs itself once per benchmark and round (--one=NAME), the
// rounds one after the other and the benchmarks of a round in a shuffled order, so that a slow
// spell of the machine spreads over the figures instead of landing on one. The tables give the
// median of the rounds and their interquartile range; the ratios are taken within each round.
// The exit status is 1 when any figure is missing, zero or not a number.
//
//   lista_bench [--runs=N] [--only=TEXT]   N rounds (default 11), benchmarks whose name has TEXT
//   lista_bench --one=NAME                 runs one benchmark and prints its time in ns

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "aluno.h"
#include "forma_lista.h"
#include "lista.h"

// POSIX leaves the declaration to the program; glibc's unistd.h makes it only with _GNU_SOURCE.
extern char **environ;  // NOLINT(readability-redundant-declaration)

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
// different random permutation of the same distinct keys; and for the floor, which finds nothing,
// the place in the insertion order of each key searched and removed.
struct Chaves {
  std::vector<int> insercao;
  std::vector<int> busca;
  std::vector<int> remocao;
  std::vector<aluno> registros;  // registros[i] goes with insercao[i]
  std::vector<int> buscaIndice;
  std::vector<int> remocaoIndice;
};

std::vector<int> indicesEm(const std::vector<int> &chaves, const std::vector<int> &ordem) {
  std::vector<int> indices(chaves.size());
  std::transform(chaves.begin(), chaves.end(), indices.begin(), [&ordem](int k) {
    return static_cast<int>(std::find(ordem.begin(), ordem.end(), k) - ordem.begin());
  });
  return indices;
}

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
    c.buscaIndice = indicesEm(c.busca, c.insercao);
    c.remocaoIndice = indicesEm(c.remocao, c.insercao);
  }
  return c;
}

// The containers behind one interface.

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

// The floor: the list's heap traffic alone. One block of the list's size, which holds the
// pointers to the record blocks in insertion order; the searches and removals are told where
// their record is (Chaves::buscaIndice, remocaoIndice) instead of looking for it.
class Piso {
 public:
  Piso() : bloco_(static_cast<FormaDaLista *>(std::malloc(sizeof(FormaDaLista)))) {
    if (bloco_ == nullptr) std::abort();
    bloco_->qtd = 0;
    bloco_->tamanho = static_cast<int>(sizeof(aluno));
  }
  ~Piso() { std::free(bloco_); }
  Piso(const Piso &) = delete;
  Piso &operator=(const Piso &) = delete;
  bool insere(int chave, const aluno &a) {
    void *registro = std::malloc(sizeof(aluno));
    if (registro == nullptr) return false;
    std::memcpy(registro, &a, sizeof(aluno));
    bloco_->dados[bloco_->qtd].chave = chave;
    bloco_->dados[bloco_->qtd++].info = registro;
    return true;
  }
  void copia(int indice, aluno &a) const {
    std::memcpy(&a, bloco_->dados[indice].info, sizeof(aluno));
  }
  void libera(int indice) {
    std::free(bloco_->dados[indice].info);
    --bloco_->qtd;
  }

 private:
  FormaDaLista *bloco_;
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

// Makes every container of a batch anew and fills it.
template <class C>
void criaCheios(std::vector<std::unique_ptr<C>> &cs, const Chaves &k) {
  for (auto &c : cs) {
    c = std::make_unique<C>();
    enche(*c, k);
  }
}

// How many containers one timed batch works on, so that pausing the clock costs little. The
// batched workloads report the time of one container's worth of work.
int lote(int n) {
  return std::max(1, 2048 / n);
}

template <class C>
void Misto(benchmark::State &state) {
  const Chaves &k = chavesPara(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    C c;
    enche(c, k);
    buscaTodas(c, k);
    removeTodas(c, k);
  }
}

template <class C>
void Rodada(benchmark::State &state) {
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
  const int n = static_cast<int>(state.range(0));
  const Chaves &k = chavesPara(n);
  std::vector<std::unique_ptr<C>> cs(static_cast<std::size_t>(lote(n)));
  for (auto _ : state) {
    criaCheios(cs, k);
    state.PauseTiming();
    for (auto &c : cs) {
      removeTodas(*c, k);  // the floor frees its records here; the others have none left after
      c.reset();
    }
    state.ResumeTiming();
  }
  state.counters["lote"] = lote(n);
}

template <class C>
void Busca(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const Chaves &k = chavesPara(n);
  C c;
  enche(c, k);
  for (auto _ : state) {
    for (int i = 0; i < lote(n); ++i) buscaTodas(c, k);
  }
  removeTodas(c, k);
  state.counters["lote"] = lote(n);
}

template <class C>
void Remocao(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const Chaves &k = chavesPara(n);
  std::vector<std::unique_ptr<C>> cs(static_cast<std::size_t>(lote(n)));
  for (auto _ : state) {
    state.PauseTiming();
    criaCheios(cs, k);
    state.ResumeTiming();
    for (const auto &c : cs) removeTodas(*c, k);
  }
  state.counters["lote"] = lote(n);
}

using Funcao = void (*)(benchmark::State &);

struct Carga {
  const char *nome;
  Funcao lista, multimap, vetor, piso;
};

// The benchmarks of one workload for each container, in the order of kTipos. F names a template,
// which parentheses would break.
#define LISTA_CARGA(nome, F) \
  { nome, F<ComLista>, F<ComMultimap>, F<ComVetor>, F<Piso> }  // NOLINT(bugprone-macro-parentheses)

const Carga kCargas[] = {LISTA_CARGA("mixed", Misto), LISTA_CARGA("round", Rodada),
                         LISTA_CARGA("fill", Insercao), LISTA_CARGA("search", Busca),
                         LISTA_CARGA("remove", Remocao)};

// The containers in the order of the tables: the name in a benchmark's name, the name printed.
const char *const kTipos[][2] = {{"list", "list"},
                                 {"multimap", "std::multimap"},
                                 {"vector", "sorted vector"},
                                 {"floor", "floor"}};

std::string nomeDe(const char *carga, const char *tipo, int n) {
  return std::string(carga) + "/" + tipo + "/" + std::to_string(n);
}

void registra() {
  for (const Carga &c : kCargas) {
    const Funcao funcoes[] = {c.lista, c.multimap, c.vetor, c.piso};
    for (std::size_t t = 0; t < 4; ++t) {
      auto *b = benchmark::RegisterBenchmark((std::string(c.nome) + "/" + kTipos[t][0]).c_str(),
                                             funcoes[t]);
      for (int n : kTamanhos) b->Arg(n);
    }
  }
}

// --one=NAME: runs that benchmark and prints its real time in ns, per container for the batched
// workloads.
class UmTempo : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context &) override { return true; }
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      const auto porLote = run.counters.find("lote");
      tempo_ =
          run.GetAdjustedRealTime() / (porLote == run.counters.end() ? 1.0 : porLote->second.value);
      if (run.error_occurred) tempo_ = NAN;
    }
  }
  double tempo() const { return tempo_; }

 private:
  double tempo_ = NAN;
};

int rodaUm(const char *argv0, const std::string &nome) {
  // Each run long enough to hide the clock's resolution; min_time on the command line rather than
  // in the registration, since that would become part of the benchmark's name.
  char tempoMinimo[] = "--benchmark_min_time=0.05";
  int argc = 2;
  char *argv[] = {const_cast<char *>(argv0), tempoMinimo, nullptr};
  benchmark::Initialize(&argc, argv);
  UmTempo relatorio;
  benchmark::RunSpecifiedBenchmarks(&relatorio, "^" + nome + "$");
  if (!(relatorio.tempo() > 0)) return 1;
  std::printf("%.17g\n", relatorio.tempo());
  return 0;
}

// Runs this program with --one=NAME in a process of its own; NAN when it fails.
double tempoEmProcessoProprio(const char *argv0, const std::string &nome) {
  int tubo[2];
  if (pipe(tubo) != 0) return NAN;
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&acoes, tubo[0]);
  posix_spawn_file_actions_addclose(&acoes, tubo[1]);
  std::string opcao = "--one=" + nome;
  char *argv[] = {const_cast<char *>(argv0), opcao.data(), nullptr};
  pid_t pid = 0;
  const int erro = posix_spawn(&pid, argv0, &acoes, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&acoes);
  close(tubo[1]);
  std::string saida;
  char buf[256];
  ssize_t lidos = 0;
  while ((lidos = read(tubo[0], buf, sizeof buf)) > 0)
    saida.append(buf, static_cast<size_t>(lidos));
  close(tubo[0]);
  if (erro != 0) return NAN;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return NAN;
  }
  char *fim = nullptr;
  const double t = std::strtod(saida.c_str(), &fim);
  return fim == saida.c_str() ? NAN : t;
}

// Medians and interquartile ranges, and the check that every printed figure is a number above
// zero.
struct Resumo {
  double mediana, q1, q3;
};

// The quantile p of sorted values, interpolated between the two nearest.
double quantil(const std::vector<double> &v, double p) {
  const double posicao = p * static_cast<double>(v.size() - 1);
  const std::size_t abaixo = static_cast<std::size_t>(posicao);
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

int rodaTodos(const char *argv0, int rodadas, const std::string &so) {
  std::vector<std::string> nomes;
  for (const Carga &c : kCargas) {
    for (const auto &tipo : kTipos) {
      for (int n : kTamanhos) {
        const std::string nome = nomeDe(c.nome, tipo[0], n);
        if (nome.find(so) != std::string::npos) nomes.push_back(nome);
      }
    }
  }
  if (nomes.empty()) {
    std::fprintf(stderr, "lista_bench: no benchmark name contains '%s'\n", so.c_str());
    return 2;
  }
  std::printf("%zu benchmarks, %d rounds, each benchmark of each round in its own process\n",
              nomes.size(), rodadas);
  std::fflush(stdout);
  std::map<std::string, std::vector<double>> tempos;
  // A fixed seed: every run of make bench shuffles the same way.
  std::mt19937 rng(20261222u);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  for (int r = 0; r < rodadas; ++r) {
    std::vector<std::string> ordem = nomes;
    std::shuffle(ordem.begin(), ordem.end(), rng);
    for (const std::string &nome : ordem)
      tempos[nome].push_back(tempoEmProcessoProprio(argv0, nome));
  }

  std::printf(
      "\nTime in ns for one container's worth of work: median (interquartile range) of %d rounds\n",
      rodadas);
  std::printf("%-8s %-14s", "workload", "container");
  for (int n : kTamanhos) std::printf(" %-24s", ("n=" + std::to_string(n)).c_str());
  std::printf("\n");
  for (const Carga &c : kCargas) {
    for (const auto &tipo : kTipos) {
      if (tempos.count(nomeDe(c.nome, tipo[0], kTamanhos[0])) == 0) continue;
      std::printf("%-8s %-14s", c.nome, tipo[1]);
      for (int n : kTamanhos) {
        std::printf(" %-24s", celula(resume(tempos[nomeDe(c.nome, tipo[0], n)]), 1).c_str());
      }
      std::printf("\n");
    }
  }

  // Ratios within each round: a over b.
  const char *const razoes[][3] = {{"list", "multimap", "list / multimap"},
                                   {"vector", "multimap", "vector / multimap"},
                                   {"floor", "multimap", "floor / multimap"},
                                   {"list", "floor", "list / floor"}};
  std::printf("\nTime ratios within a round: median (interquartile range) of %d rounds\n", rodadas);
  std::printf("%-8s %-18s", "workload", "ratio");
  for (int n : kTamanhos) std::printf(" %-18s", ("n=" + std::to_string(n)).c_str());
  std::printf("\n");
  for (const Carga &c : kCargas) {
    for (const auto &razao : razoes) {
      if (tempos.count(nomeDe(c.nome, razao[0], kTamanhos[0])) == 0 ||
          tempos.count(nomeDe(c.nome, razao[1], kTamanhos[0])) == 0) {
        continue;
      }
      std::printf("%-8s %-18s", c.nome, razao[2]);
      for (int n : kTamanhos) {
        const std::vector<double> &a = tempos[nomeDe(c.nome, razao[0], n)];
        const std::vector<double> &b = tempos[nomeDe(c.nome, razao[1], n)];
        std::vector<double> q;
        for (std::size_t i = 0; i < a.size(); ++i) q.push_back(a[i] / b[i]);
        std::printf(" %-18s", celula(resume(q), 2).c_str());
      }
      std::printf("\n");
    }
  }
  if (g_figurasRuins > 0) {
    std::fprintf(stderr, "lista_bench: %d figures are missing, zero or not a number\n",
                 g_figurasRuins);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  registra();
  int rodadas = 11;
  std::string so;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--one=", 0) == 0) return rodaUm(argv[0], arg.substr(6));
    if (arg.rfind("--runs=", 0) == 0) {
      char *fim = nullptr;
      const long pedidas = std::strtol(arg.c_str() + 7, &fim, 10);
      rodadas = *fim == '\0' && pedidas >= 1 && pedidas <= INT_MAX ? static_cast<int>(pedidas) : 0;
    } else if (arg.rfind("--only=", 0) == 0) {
      so = arg.substr(7);
    } else {
      std::fprintf(stderr, "usage: lista_bench [--runs=N] [--only=TEXT] | --one=NAME\n");
      return 2;
    }
  }
  if (rodadas < 1) {
    std::fprintf(stderr, "lista_bench: --runs needs a count of at least 1\n");
    return 2;
  }
  return rodaTodos(argv[0], rodadas, so);
}
