// passes.cpp - the timing passes. Each of --processes measuring processes (this program run again
// with --child, so that each has its own heap and address layout) makes one discarded pass and
// then --runs passes. A pass measures every regime, workload and size in a fresh random order,
// and within each every container, again in a fresh random order, each over the same number of
// repetitions; a ratio is taken within one pass, never between processes.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench.h"

// POSIX leaves the declaration to the program; glibc's unistd.h makes it only with _GNU_SOURCE.
extern char **environ;  // NOLINT(readability-redundant-declaration)

namespace bench {

namespace {

constexpr double kAlvoNs = 1e6;  // about how long one container's measurement in a cell takes

double agora() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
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

}  // namespace

std::vector<Celula> celulasDe(const Opcoes &op) {
  std::vector<Celula> celulas;
  for (int g = 0; g < kRegimesN; ++g) {
    for (int carga = 0; carga < kCargasN; ++carga) {
      for (int n : g_tamanhos) {
        Celula c;
        c.regime = g;
        c.carga = carga;
        c.n = n;
        c.porOperacao.resize(tipos().size());
        for (std::size_t t = 0; t < tipos().size(); ++t) {
          const std::string nome = std::string(kRegimes[g].nome) + "/" + kCargas[carga].nome + "/" +
                                   tipos()[t].curto + "/" + std::to_string(n);
          if (nome.find(op.so) != std::string::npos) c.tipos.push_back(static_cast<int>(t));
        }
        if (!c.tipos.empty()) celulas.push_back(c);
      }
    }
  }
  return celulas;
}

void mede(std::vector<Celula> &celulas, const Opcoes &op) {
  const double inicio = agora();
  const double custo = custoDaLeitura();
  // The repetitions of a cell: a multiple of the rotating sets (and of kGrupo), enough for its
  // first container to take about kAlvoNs.
  for (Celula &c : celulas) {
    const Plano &p = planoPara(c.n, c.regime);
    const Funcao f = tipos()[static_cast<std::size_t>(c.tipos[0])].funcoes[c.carga];
    Relogio aquece(custo);
    f(p, kRotativos, aquece);
    Relogio medido(custo);
    f(p, kRotativos, medido);
    const double voltas = std::ceil(kAlvoNs / std::max(medido.ns(), 1.0));
    c.repeticoes = kRotativos * static_cast<int>(std::clamp(voltas, 1.0, 1000.0));
  }
  std::mt19937 rng(20261223u + op.semente);  // NOLINT(cert-msc32-c,cert-msc51-cpp): same orders
  for (int passe = -1; passe < op.passes; ++passe) {
    std::vector<std::size_t> ordem(celulas.size());
    std::iota(ordem.begin(), ordem.end(), std::size_t{0});
    std::shuffle(ordem.begin(), ordem.end(), rng);
    for (std::size_t i : ordem) {
      Celula &c = celulas[i];
      const Plano &p = planoPara(c.n, c.regime);
      std::vector<int> ts = c.tipos;
      std::shuffle(ts.begin(), ts.end(), rng);
      for (int t : ts) {
        Relogio r(custo);
        const long operacoes =
            tipos()[static_cast<std::size_t>(t)].funcoes[c.carga](p, c.repeticoes, r);
        if (passe >= 0) {
          c.porOperacao[static_cast<std::size_t>(t)].push_back(r.ns() /
                                                               static_cast<double>(operacoes));
        }
      }
    }
    if (op.progresso) {
      const int porProcesso = op.passes + 1;
      const int feitos = static_cast<int>(op.semente) * porProcesso + passe + 2;
      const int total = op.processos * porProcesso;
      const double gasto = op.antes + agora() - inicio;
      std::fprintf(stderr, "bench %s: pass %d of %d (process %u of %d), about %.0f s left\n",
                   op.alocador.c_str(), feitos, total, op.semente + 1, op.processos,
                   gasto / feitos * (total - feitos));
    }
  }
}

void imprimeAmostras(const std::vector<Celula> &celulas) {
  for (std::size_t i = 0; i < celulas.size(); ++i) {
    for (int t : celulas[i].tipos) {
      for (double v : celulas[i].porOperacao[static_cast<std::size_t>(t)]) {
        std::printf("%zu %d %.17g\n", i, t, v);
      }
    }
  }
}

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
  while ((lidos = read(tubo[0], buf, sizeof buf)) > 0) {
    saida.append(buf, static_cast<std::size_t>(lidos));
  }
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
    if (fim == p || i >= celulas.size() || t < 0 || t >= static_cast<long>(tipos().size())) {
      return false;
    }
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

}  // namespace bench
