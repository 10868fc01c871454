// bench.h - what the parts of lista_bench share: the key sets and plans (plan.cpp), the
// containers and their workloads (containers.cpp, workloads.h), the measured cells and the passes
// that fill them (passes.cpp), the statistics (stats.cpp) and the report (report.cpp).
#ifndef LISTA_BENCH_BENCH_H
#define LISTA_BENCH_BENCH_H

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "aluno.h"

namespace bench {

// Keeps a value alive: the compiler must have computed it, and may not drop the stores into it.
template <class T>
inline void guarda(const T &valor) {
  asm volatile("" : : "r,m"(valor) : "memory");
}

constexpr int kRotativos = 32;       // key sets of the rotating regime
constexpr int kRecipientes = 32;     // filled containers the search workload searches, at most
constexpr int kGrupo = 8;            // containers made at once by fill and drain
extern std::size_t g_tamanhoBloco;   // the list block's size (--list-block)
extern int g_capacidade;             // the list's capacity, measured at start-up
extern std::vector<int> g_tamanhos;  // the sizes measured

// One key set: the keys in the order of insertion, of search and of removal, a record for each
// inserted key; for the floor, each record's place in key order (posicao), the keys in that
// order, and the place in key order of each record removed.
struct Chaves {
  std::vector<int> insercao;
  std::vector<aluno> registros;  // registros[i] goes with insercao[i]
  std::vector<int> busca;
  std::vector<int> remocao;
  std::vector<int> posicao;
  std::vector<int> ordenadas;
  std::vector<int> remocaoPosicao;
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
// container recipienteDe[r & mascara].
struct Plano {
  int n = 0;
  unsigned mascara = 0;  // the number of sets less one, a power of two less one
  int recipientes = 0;   // filled containers of the search workload
  std::vector<Chaves> conjuntos;
  std::vector<int> recipienteDe;
  std::vector<int> consultas;
  std::vector<Troca> trocas;
};

// A key regime: its name, the least number of key sets (a power of two), and the least number of
// records of a cycle over them (0: none), which the sets are doubled to reach.
struct Regime {
  const char *nome;
  int conjuntos;
  int registros;
  const char *descricao;
};
constexpr int kRegimesN = 3;
extern const Regime kRegimes[kRegimesN];
int conjuntosDe(const Regime &g, int n);
const Plano &planoPara(int n, int regime);
aluno alunoDe(int chave);

// Times the measured operations of one workload.
class Relogio {
 public:
  explicit Relogio(double custoLeitura = 0) : custoLeitura_(custoLeitura) {}
  void inicia() { inicio_ = std::chrono::steady_clock::now(); }
  void para() {
    const auto fim = std::chrono::steady_clock::now();
    ns_ += std::chrono::duration<double, std::nano>(fim - inicio_).count() - custoLeitura_;
  }
  double ns() const { return ns_; }

 private:
  double custoLeitura_;  // what one pair of clock readings adds to a timed span
  std::chrono::steady_clock::time_point inicio_;
  double ns_ = 0;
};

// A workload over `repeticoes` repetitions of a plan: the number of operations it timed.
using Funcao = long (*)(const Plano &, int, Relogio &);
struct Carga {
  const char *nome;
  const char *descricao;
};
constexpr int kCargasN = 6;
extern const Carga kCargas[kCargasN];
int indiceCarga(const char *nome);

// A container: the short name (in --only and the data file), the name printed, its workloads;
// for a build of the list, its source ("new", "0.5.1", "0.4.0"), compiler, level (2 or 3) and
// placement (the offset of its functions from a 64-byte boundary); empty source for the other
// containers.
struct Tipo {
  std::string curto;
  std::string nome;
  Funcao funcoes[kCargasN];
  std::string fonte;
  std::string compilador;  // g++ or clang++, for the builds and the multimaps
  int nivel = 0;
  int lugar = -1;
};
const std::vector<Tipo> &tipos();
int indiceTipo(const std::string &curto);  // -1 when there is none
// The builds of a source by a compiler at a level, one a placement.
std::vector<int> grade(const std::string &fonte, const std::string &compilador, int nivel);
std::vector<std::string> compiladores();  // the compilers of the multimaps, this build's first
int capacidadeMedida();

// One measured cell: a regime's workload at one size, the containers measured, and each one's
// time per operation in every pass.
struct Celula {
  int regime = 0;
  int carga = 0;
  int n = 0;
  int repeticoes = 0;
  std::vector<int> tipos;
  std::vector<std::vector<double>> porOperacao;  // [container][pass], ns per operation
};

struct Opcoes {
  int processos = 6;
  int passes = 14;
  bool filho = false;  // measure only, and print every figure for the process that ran this one
  bool progresso = false;
  unsigned semente = 0;  // in a child: which process it is, from 0
  double antes = 0;      // in a child: seconds the processes before it took
  std::string so;        // only the figures whose REGIME/WORKLOAD/CONTAINER/N holds this
  std::string alocador = "glibc";
  std::string saida;   // the folder of results-NAME.txt, data-NAME.txt, summary-NAME.md
  std::string pagina;  // the page whose section of this allocator is rewritten
  std::string heap;    // lista_memoria's table, shown as it is
  std::string commit;
  std::string confere;  // a published data file to check the goals' verdicts against
};

std::vector<Celula> celulasDe(const Opcoes &op);
void mede(std::vector<Celula> &celulas, const Opcoes &op);
bool emProcessoProprio(const char *argv0, const Opcoes &op, unsigned semente, double antes,
                       std::vector<Celula> &celulas);
void imprimeAmostras(const std::vector<Celula> &celulas);
int relata(const std::vector<Celula> &celulas, const Opcoes &op);
int confere(const std::vector<Celula> &celulas, const Opcoes &op);

}  // namespace bench

#endif  // LISTA_BENCH_BENCH_H
