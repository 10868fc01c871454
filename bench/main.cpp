// main.cpp - lista_bench: the keyed list's builds (by each compiler present) against
// std::multimap (by each compiler), a sorted vector and the floor, on six workloads in three key
// regimes, from 1 record to the list's capacity; the report judges the goals of the list's code.
//
//   lista_bench --list-block=BYTES [--processes=K] [--runs=N] [--only=TEXT] [--allocator=NAME]
//               [--out=DIR] [--page=FILE] [--heap=FILE] [--commit=TEXT] [--progress]
//     K processes of N passes (default 6 of 14); only the figures whose REGIME/WORKLOAD/
//     CONTAINER/N holds TEXT; NAME (default glibc) names the files DIR/results-NAME.txt,
//     data-NAME.txt and summary-NAME.md and the section of FILE rewritten; --heap's table is
//     shown as it is; --progress writes after each pass, to standard error, the time left.
//   lista_bench --list-block=BYTES --check=DATA [same options]
//     reruns the passes and compares each goal's verdict class (met, not met, no verdict) with
//     the one published in DATA (a data-NAME.txt); exits 1 when one changed or none was rerun.
// The exit status is 1 when a figure is missing, zero or not a number, 2 on a wrong argument.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "bench.h"

namespace bench {

std::size_t g_tamanhoBloco = 0;
int g_capacidade = 0;
std::vector<int> g_tamanhos;

const Carga kCargas[kCargasN] = {
    {"mixed", "create, fill, search every key, remove every key, release"},
    {"steady", "at n records: remove one key, insert another"},
    {"search", "search at n records"},
    {"fill", "create and fill, from 0 to n records"},
    {"drain", "remove every record, from n down to 0"},
    {"round", "fill, search and empty one container made once"}};

int indiceCarga(const char *nome) {
  for (int i = 0; i < kCargasN; ++i) {
    if (std::strcmp(kCargas[i].nome, nome) == 0) return i;
  }
  return -1;
}

namespace {

// The sizes below the capacity, then the capacity: 1 and 2, powers of two, and 17, the first size
// past a window of 16 keys.
constexpr int kTamanhos[] = {1, 2, 4, 8, 16, 17, 32, 64};

bool inteiro(const std::string &texto, long minimo, long maximo, long &valor) {
  char *fim = nullptr;
  errno = 0;
  valor = std::strtol(texto.c_str(), &fim, 10);
  return !texto.empty() && *fim == '\0' && errno == 0 && valor >= minimo && valor <= maximo;
}

// Reads the arguments into op; false, saying why, on a wrong one.
bool le(int argc, char **argv, Opcoes &op) {
  long valor = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto depois = [&arg](const char *prefixo) -> std::optional<std::string> {
      const std::size_t n = std::strlen(prefixo);
      if (arg.compare(0, n, prefixo) != 0) return std::nullopt;
      return arg.substr(n);
    };
    bool certo = true;
    if (auto r = depois("--runs=")) {
      certo = inteiro(*r, 1, 100000, valor);
      op.passes = static_cast<int>(valor);
    } else if (auto k = depois("--processes=")) {
      certo = inteiro(*k, 1, 1000, valor);
      op.processos = static_cast<int>(valor);
    } else if (auto b = depois("--list-block=")) {
      certo = inteiro(*b, static_cast<long>(sizeof(void *)), 1L << 24, valor);
      g_tamanhoBloco = static_cast<std::size_t>(valor);
    } else if (auto e = depois("--seed=")) {
      certo = inteiro(*e, 0, 1000000, valor);
      op.semente = static_cast<unsigned>(valor);
    } else if (auto s = depois("--only=")) {
      op.so = *s;
    } else if (auto a = depois("--allocator=")) {
      op.alocador = *a;
    } else if (auto o = depois("--out=")) {
      op.saida = *o;
    } else if (auto p = depois("--page=")) {
      op.pagina = *p;
    } else if (auto h = depois("--heap=")) {
      op.heap = *h;
    } else if (auto c = depois("--commit=")) {
      op.commit = *c;
    } else if (auto d = depois("--check=")) {
      op.confere = *d;
    } else if (auto t = depois("--elapsed=")) {
      op.antes = std::strtod(t->c_str(), nullptr);
    } else if (arg == "--child") {
      op.filho = true;
    } else if (arg == "--progress") {
      op.progresso = true;
    } else {
      certo = false;
    }
    if (!certo) {
      std::fprintf(stderr, "lista_bench: wrong argument %s (usage: bench/main.cpp)\n", argv[i]);
      return false;
    }
  }
  if (g_tamanhoBloco == 0) {
    std::fprintf(stderr,
                 "lista_bench: --list-block=BYTES is needed (lista_memoria --list-block)\n");
    return false;
  }
  return true;
}

}  // namespace
}  // namespace bench

int main(int argc, char **argv) {
  using namespace bench;
  Opcoes op;
  if (!le(argc, argv, op)) return 2;
  g_capacidade = capacidadeMedida();
  if (g_capacidade < 1 ||
      static_cast<std::size_t>(g_capacidade) * sizeof(void *) > g_tamanhoBloco) {
    std::fprintf(stderr, "lista_bench: the list's capacity (%d) does not fit its block\n",
                 g_capacidade);
    return 1;
  }
  std::copy_if(std::begin(kTamanhos), std::end(kTamanhos), std::back_inserter(g_tamanhos),
               [](int n) { return n < g_capacidade; });
  g_tamanhos.push_back(g_capacidade);
  std::vector<Celula> celulas = celulasDe(op);
  if (celulas.empty()) {
    std::fprintf(stderr, "lista_bench: no figure's name holds '%s'\n", op.so.c_str());
    return 2;
  }
  if (op.filho) {
    mede(celulas, op);
    imprimeAmostras(celulas);
    return 0;
  }
  const auto inicio = std::chrono::steady_clock::now();
  for (int k = 0; k < op.processos; ++k) {
    const double antes =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    if (!emProcessoProprio(argv[0], op, static_cast<unsigned>(k), antes, celulas)) {
      std::fprintf(stderr, "lista_bench: the measuring process %d failed\n", k + 1);
      return 1;
    }
  }
  return op.confere.empty() ? relata(celulas, op) : confere(celulas, op);
}
