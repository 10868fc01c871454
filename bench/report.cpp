// report.cpp - what lista_bench writes once the passes are in: the goal table, with a verdict per
// cell, and the time of every container in every cell, as text (OUT/results-NAME.txt), as data
// (OUT/data-NAME.txt, which make bench-check reads back) and as the Markdown section of the page
// (OUT/summary-NAME.md, and the page's section between "<!-- make bench: NAME begin -->" and
// "<!-- make bench: NAME end -->" when --page is given); and make bench-check's comparison of
// rerun verdicts with the published ones.
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench.h"
#include "stats.h"
#if __has_include("lista_builds.h")
#include "lista_builds.h"
#else
#define LISTA_BENCH_ABOUT ""
#endif

namespace bench {

namespace {

// The sources whose goals are judged, beside the reference every goal but one is judged against.
const char *const kJulgadas[] = {"new", "0.5.1"};
const char *const kReferencia = "0.4.0";
const char *const kFontes[] = {"new", "0.5.1", "0.4.0"};
constexpr double kNiveisMin = 0.95, kNiveisMax = 1.05;

// One row of the goal table: its key in the data file, its label, and the goal at each size (a
// limit, 0 for none), with the pairs of containers whose ratios are judged.
struct LinhaMeta {
  std::string chave;
  std::string rotulo;
  int regime = 0;
  int carga = 0;
  int nivel = 0;  // 2 or 3; 0 for the band of -O2 over -O3
  std::function<double(int)> limite;
  std::vector<std::pair<int, int>> pares;
};

std::vector<std::pair<int, int>> lado(const std::vector<int> &a, const std::vector<int> &b) {
  std::vector<std::pair<int, int>> p;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) p.emplace_back(a[i], b[i]);
  return p;
}
std::vector<std::pair<int, int>> todos(const std::vector<int> &a, const std::vector<int> &b) {
  std::vector<std::pair<int, int>> p;
  for (int x : a) {
    std::transform(b.begin(), b.end(), std::back_inserter(p),
                   [x](int y) { return std::make_pair(x, y); });
  }
  return p;
}

std::string nivelDe(int nivel) {
  return nivel == 2 ? "-O2" : "-O3";
}

// The goals of one source: search at most 1.00 of 0.4.0 in every regime; with learned keys at
// most 1.15 of either multimap above 16 entries and 1.25 of the floor; unpredictable at most 0.20
// of either multimap from 8 entries and 0.30 at 4; every other workload at most 1.05 of 0.4.0;
// search at -O2 within 0.95-1.05 of -O3.
std::vector<LinhaMeta> metasDe(const std::string &fonte, const std::string &cc) {
  std::vector<LinhaMeta> m;
  const int busca = indiceCarga("search");
  const std::vector<int> piso = {indiceTipo("floor")};
  const std::vector<int> mapa = {indiceTipo("multimap-" + cc)};
  for (int nivel : {2, 3}) {
    const std::vector<int> a = grade(fonte, cc, nivel);
    const std::vector<int> ref = grade(kReferencia, cc, nivel);
    if (a.empty()) continue;
    std::string quem = fonte;
    quem.append(" ").append(cc).append(" ").append(nivelDe(nivel));
    for (int g = 0; g < kRegimesN; ++g) {
      m.push_back({std::string("search/") + kRegimes[g].nome + "/0.4.0",
                   "search, " + std::string(kRegimes[g].nome) + ", " + quem + " / 0.4.0 ≤ 1.00", g,
                   busca, nivel, [](int) { return 1.00; }, lado(a, ref)});
    }
    m.push_back({"search/learned/multimap", "search, learned, " + quem + " / multimap ≤ 1.15", 0,
                 busca, nivel, [](int n) { return n > 16 ? 1.15 : 0; }, todos(a, mapa)});
    m.push_back({"search/learned/floor", "search, learned, " + quem + " / floor ≤ 1.25", 0, busca,
                 nivel, [](int) { return 1.25; }, todos(a, piso)});
    m.push_back({"search/unpredictable/multimap",
                 "search, unpredictable, " + quem + " / multimap ≤ 0.20 (0.30 at 4)", 2, busca,
                 nivel, [](int n) { return n >= 8   ? 0.20
                                           : n == 4 ? 0.30
                                                    : 0; }, todos(a, mapa)});
    for (const char *carga : {"mixed", "steady", "fill", "drain", "round"}) {
      for (int g = 0; g < kRegimesN; ++g) {
        m.push_back({std::string(carga) + "/" + kRegimes[g].nome + "/0.4.0",
                     std::string(carga) + ", " + kRegimes[g].nome + ", " + quem + " / 0.4.0 ≤ 1.05",
                     g, indiceCarga(carga), nivel, [](int) { return 1.05; }, lado(a, ref)});
      }
    }
  }
  for (int g = 0; g < kRegimesN; ++g) {
    std::string rotulo = "search, ";
    rotulo.append(kRegimes[g].nome).append(", ").append(fonte).append(" ").append(cc);
    rotulo.append(" -O2 / -O3 in 0.95-1.05");
    m.push_back({std::string("search/") + kRegimes[g].nome + "/O2-O3", std::move(rotulo), g, busca,
                 0, [](int) { return 1.0; }, lado(grade(fonte, cc, 2), grade(fonte, cc, 3))});
  }
  return m;
}

// The code judged: each source of kJulgadas by each compiler that built it and 0.4.0.
std::vector<std::pair<std::string, std::string>> julgados() {
  std::vector<std::pair<std::string, std::string>> j;
  for (const char *fonte : kJulgadas) {
    for (const std::string &cc : compiladores()) {
      if (!grade(fonte, cc, 2).empty() && !grade(kReferencia, cc, 2).empty()) {
        j.emplace_back(fonte, cc);
      }
    }
  }
  return j;
}

const Celula *acha(const std::vector<Celula> &cs, int regime, int carga, int n) {
  const auto it = std::find_if(cs.begin(), cs.end(), [&](const Celula &c) {
    return c.regime == regime && c.carga == carga && c.n == n;
  });
  return it == cs.end() ? nullptr : &*it;
}

// One judged cell of the goal table.
struct Julgado {
  bool ok = false;
  double limite = 0;
  Juizo j;
  Veredito v = Veredito::semVeredito;
};
Julgado julgaCelula(const std::vector<Celula> &cs, const LinhaMeta &m, int n) {
  Julgado r;
  r.limite = m.limite(n);
  const Celula *c = acha(cs, m.regime, m.carga, n);
  if (r.limite <= 0 || c == nullptr) return r;
  const bool faixa = m.nivel == 0;
  r.j = julga(*c, m.pares, faixa);
  if (!r.j.ok) return r;
  r.ok = true;
  r.v = faixa ? naFaixa(r.j.pior, kNiveisMin, kNiveisMax) : abaixo(r.j.pior, r.limite);
  return r;
}

// The key of a goal cell in the data file and in make bench-check.
std::string chaveDe(const std::string &fonte, const std::string &cc, const LinhaMeta &m, int n) {
  return fonte + " " + cc + " " + std::to_string(m.nivel) + " " + m.chave + " " + std::to_string(n);
}

std::string linhaDeTamanhos(const char *primeira) {
  std::string s = std::string("| ") + primeira + " |";
  for (int n : g_tamanhos) s += " n=" + std::to_string(n) + " |";
  s += "\n|---|";
  for (std::size_t i = 0; i < g_tamanhos.size(); ++i) s += "---|";
  return s + "\n";
}

// The goal table of one source in Markdown, and its counts of each verdict.
std::string tabelaDeMetas(const std::vector<Celula> &cs, const std::string &fonte,
                          const std::string &cc) {
  std::string s = linhaDeTamanhos("goal");
  int conta[3] = {0, 0, 0};
  for (const LinhaMeta &m : metasDe(fonte, cc)) {
    s += "| " + m.rotulo + " |";
    for (int n : g_tamanhos) {
      const Julgado r = julgaCelula(cs, m, n);
      if (r.ok) {
        ++conta[static_cast<int>(r.v)];
        s += std::string(" ") + nomeDe(r.v) + ": " + figura(r.j.pior.mediana) + ", q1 " +
             figura(r.j.pior.q1);
      }
      s += " |";
    }
    s += "\n";
  }
  return s + "\n" + fonte + " by " + cc + ": " + std::to_string(conta[0]) + " met, " +
         std::to_string(conta[1]) + " not met, " + std::to_string(conta[2]) +
         " without a verdict.\n";
}

// One container's time per operation on a cell, one a pass.
const std::vector<double> &amostras(const Celula &c, int t) {
  return c.porOperacao[static_cast<std::size_t>(t)];
}

// The containers of the tables: every build of the grid pooled over its placements, then the
// multimaps, the vector and the floor. Each entry: the label and its containers.
std::vector<std::pair<std::string, std::vector<int>>> linhasDeTempo() {
  std::vector<std::pair<std::string, std::vector<int>>> l;
  for (const char *fonte : kFontes) {
    for (const std::string &cc : compiladores()) {
      for (int nivel : {2, 3}) {
        const std::vector<int> b = grade(fonte, cc, nivel);
        if (!b.empty()) l.emplace_back("list " + (fonte + (" " + cc)) + " " + nivelDe(nivel), b);
      }
    }
  }
  for (std::size_t t = 0; t < tipos().size(); ++t) {
    if (tipos()[t].fonte.empty())
      l.emplace_back(tipos()[t].nome, std::vector<int>{static_cast<int>(t)});
  }
  return l;
}

Resumo tempoDe(const Celula &c, const std::vector<int> &ts) {
  std::vector<double> v;
  for (int t : ts) {
    if (!tem(c, t)) continue;
    const std::vector<double> x = amostras(c, t);
    v.insert(v.end(), x.begin(), x.end());
  }
  return resume(v);
}

std::string lido(const std::string &arquivo) {
  std::ifstream f(arquivo);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string primeiraLinha(const std::string &arquivo, const std::string &comeco) {
  std::ifstream f(arquivo);
  std::string linha;
  while (std::getline(f, linha)) {
    if (linha.rfind(comeco, 0) == 0) return linha.substr(comeco.size());
  }
  return "not shown";
}

// The load averages of the last 1, 5 and 15 minutes.
std::string cargaMedia() {
  std::istringstream l(lido("/proc/loadavg"));
  std::string a;
  std::string b;
  std::string c;
  l >> a >> b >> c;
  return a + " " + b + " " + c;
}

// The run's circumstances, a line each.
std::string cabecalho(const Opcoes &op) {
  char data[64];
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  std::strftime(data, sizeof data, "%Y-%m-%d %H:%M UTC", &utc);
  utsname u{};
  uname(&u);
  std::string cpu = primeiraLinha("/proc/cpuinfo", "model name\t: ");
  std::string s = std::string("make bench, ") + data + "\n";
  s += std::string("Machine: ") + u.sysname + " " + u.release + " " + u.machine + ", " +
       std::to_string(sysconf(_SC_NPROCESSORS_CONF)) + " CPUs, " + cpu + "; load average " +
       cargaMedia() + "\n";
  s += "Timed on CPUs " + primeiraLinha("/proc/self/status", "Cpus_allowed_list:\t") + "\n";
  s += std::string(LISTA_BENCH_ABOUT);
  s += "Commit: " + (op.commit.empty() ? std::string("not given") : op.commit) + "\n";
  // The report is written by one thread, once the measuring processes are done, and no code of
  // this program sets the environment; the C library has no thread-safe getenv.
  const char *pre = std::getenv("LD_PRELOAD");  // NOLINT(concurrency-mt-unsafe)
  s += "Allocator: " + op.alocador +
       (pre != nullptr && *pre != '\0' ? std::string(" (") + pre + ", preloaded)" : "") + "\n";
  s += "Records: " + std::to_string(sizeof(aluno)) + " bytes; list block " +
       std::to_string(g_tamanhoBloco) + " bytes; capacity " + std::to_string(g_capacidade) +
       " (measured)\n";
  s += std::to_string(op.processos) + " processes of " + std::to_string(op.passes) +
       " passes, one more discarded in each\n";
  return s;
}

// The goals a row of the goal table belongs to, for the table of counts.
const char *grupoDe(const LinhaMeta &m) {
  const std::string &k = m.chave;
  if (k.size() > 6 && k.compare(k.size() - 6, 6, "/O2-O3") == 0)
    return "search -O2 / -O3 in 0.95-1.05";
  if (k == "search/learned/multimap") return "learned search / multimap ≤ 1.15 (above 16)";
  if (k == "search/learned/floor") return "learned search / floor ≤ 1.25";
  if (k == "search/unpredictable/multimap")
    return "unpredictable search / multimap ≤ 0.20 (0.30 at 4)";
  if (k.rfind("search/", 0) == 0) return "search / 0.4.0 ≤ 1.00 (every regime)";
  return "mixed, steady, fill, drain, round / 0.4.0 ≤ 1.05";
}

// Each group of goals, and for each code judged how many of its cells are met, not met and
// without a verdict.
std::string contagens(const std::vector<Celula> &cs) {
  std::vector<std::string> grupos;
  std::map<std::string, std::map<std::string, std::array<int, 3>>> conta;
  std::string traco = "|---|";
  std::vector<std::string> codigos;
  for (const auto &[fonte, cc] : julgados()) {
    std::string codigo = fonte;
    codigo.append(" ").append(cc);
    codigos.push_back(codigo);
    for (const LinhaMeta &m : metasDe(fonte, cc)) {
      const std::string g = grupoDe(m);
      if (std::find(grupos.begin(), grupos.end(), g) == grupos.end()) grupos.push_back(g);
      for (int n : g_tamanhos) {
        const Julgado r = julgaCelula(cs, m, n);
        if (r.ok) ++conta[g][codigo][static_cast<std::size_t>(r.v)];
      }
    }
  }
  std::string s = "| goals |";
  for (const std::string &c : codigos) {
    s += " " + c + " |";
    traco += "---|";
  }
  s += "\n" + traco + "\n";
  for (const std::string &g : grupos) {
    s += "| " + g + " |";
    for (const std::string &c : codigos) {
      const std::array<int, 3> &k = conta[g][c];
      s += " " + std::to_string(k[0]) + " / " + std::to_string(k[1]) + " / " +
           std::to_string(k[2]) + " |";
    }
    s += "\n";
  }
  return s;
}

// The Markdown section of one run: the goal tables, then the times; links relative to `aqui`.
std::string secao(const std::vector<Celula> &cs, const Opcoes &op, const std::string &aqui) {
  std::string s = "From [results-" + op.alocador + ".txt](" + aqui + "results-" + op.alocador +
                  ".txt) and [data-" + op.alocador + ".txt](" + aqui + "data-" + op.alocador +
                  ".txt):\n\n";
  std::istringstream h(cabecalho(op));
  for (std::string linha; std::getline(h, linha);) s += "    " + linha + "\n";
  s += "\n**Goals at a glance**: cells met / not met / without a verdict, by the code judged\n\n" +
       contagens(cs);
  for (const auto &[fonte, cc] : julgados()) {
    s += "\n**Goals of ";
    s.append(fonte == "new" ? std::string("this tree's") : fonte).append(" code (");
    s.append(fonte).append(") built by ").append(cc);
    s += "**: each cell the verdict, the median of its worst pair and that pair's first "
         "quartile\n\n";
    s += tabelaDeMetas(cs, fonte, cc);
  }
  for (int g = 0; g < kRegimesN; ++g) {
    s += std::string("\n**Time per operation, ns, ") + kRegimes[g].nome + " keys** (" +
         kRegimes[g].descricao +
         "): median (interquartile range); a build of the list pools its "
         "placements\n\n";
    std::string t = linhaDeTamanhos("workload | container");
    s += t.replace(t.find("|---|"), 5, "|---|---|");
    for (int carga = 0; carga < kCargasN; ++carga) {
      for (const auto &[rotulo, ts] : linhasDeTempo()) {
        s += std::string("| ") + kCargas[carga].nome + " | " + rotulo + " |";
        for (int n : g_tamanhos) {
          const Celula *c = acha(cs, g, carga, n);
          s += " " + (c == nullptr ? std::string() : celula(tempoDe(*c, ts), false)) + " |";
        }
        s += "\n";
      }
    }
  }
  if (!op.heap.empty()) {
    s += "\n**Heap** (lista_memoria)\n\n";
    std::istringstream h2(lido(op.heap));
    for (std::string linha; std::getline(h2, linha);) s += "    " + linha + "\n";
  }
  return s;
}

// Every figure as a line: the time of every container in every cell, then every goal cell.
std::string dados(const std::vector<Celula> &cs) {
  std::string s =
      "# time REGIME WORKLOAD CONTAINER N MEDIAN Q1 Q3 (ns per operation)\n"
      "# goal SOURCE COMPILER LEVEL GOAL N LIMIT MEDIAN Q1 Q3 LEAST GREATEST VERDICT (the worst "
      "pair's "
      "median and quartiles, the range of the pairs' medians; level 0: -O2 / -O3)\n";
  for (const Celula &c : cs) {
    for (int t : c.tipos) {
      const Resumo r = resume(amostras(c, t));
      char linha[256];
      std::snprintf(linha, sizeof linha, "time %s %s %s %d %.4g %.4g %.4g\n",
                    kRegimes[c.regime].nome, kCargas[c.carga].nome,
                    tipos()[static_cast<std::size_t>(t)].curto.c_str(), c.n, r.mediana, r.q1, r.q3);
      s += linha;
    }
  }
  for (const auto &[fonte, cc] : julgados()) {
    for (const LinhaMeta &m : metasDe(fonte, cc)) {
      for (int n : g_tamanhos) {
        const Julgado r = julgaCelula(cs, m, n);
        if (!r.ok) continue;
        char linha[256];
        std::snprintf(linha, sizeof linha, "goal %s %.2f %.2f %.2f %.2f %.2f %.2f %s\n",
                      chaveDe(fonte, cc, m, n).c_str(), r.limite, r.j.pior.mediana, r.j.pior.q1,
                      r.j.pior.q3, r.j.menor, r.j.maior, palavraDe(r.v));
        s += linha;
      }
    }
  }
  return s;
}

// The text report: every container's time in every cell, and the goal tables.
std::string texto(const std::vector<Celula> &cs, const Opcoes &op) {
  std::string s = cabecalho(op);
  for (const Celula &c : cs) {
    s += std::string("\n") + kRegimes[c.regime].nome + " " + kCargas[c.carga].nome +
         " n=" + std::to_string(c.n) + ", ns per operation, median (interquartile range):\n";
    for (int t : c.tipos) {
      char linha[160];
      std::snprintf(linha, sizeof linha, "  %-34s %s\n",
                    tipos()[static_cast<std::size_t>(t)].nome.c_str(),
                    celula(resume(amostras(c, t)), false).c_str());
      s += linha;
    }
  }
  for (const auto &[fonte, cc] : julgados()) {
    s.append("\nGoals, ").append(fonte).append(" by ").append(cc).append(":\n");
    s += tabelaDeMetas(cs, fonte, cc);
  }
  return s;
}

bool escreve(const std::string &arquivo, const std::string &conteudo) {
  std::ofstream f(arquivo);
  f << conteudo;
  f.close();
  if (!f) std::fprintf(stderr, "lista_bench: cannot write %s\n", arquivo.c_str());
  return static_cast<bool>(f);
}

// Replaces the page's section of this allocator; false, saying why, when it has none.
bool reescrevePagina(const std::string &pagina, const std::string &nome, const std::string &s) {
  std::string p = lido(pagina);
  const std::string inicio = "<!-- make bench: " + nome + " begin -->\n";
  const std::string fim = "<!-- make bench: " + nome + " end -->\n";
  const std::size_t a = p.find(inicio);
  const std::size_t b = a == std::string::npos ? a : p.find(fim, a);
  if (b == std::string::npos) {
    std::fprintf(stderr, "lista_bench: %s has no lines '%s' and '%s'\n", pagina.c_str(),
                 inicio.substr(0, inicio.size() - 1).c_str(),
                 fim.substr(0, fim.size() - 1).c_str());
    return false;
  }
  p.replace(a + inicio.size(), b - a - inicio.size(), s);
  return escreve(pagina, p);
}

}  // namespace

int relata(const std::vector<Celula> &celulas, const Opcoes &op) {
  const std::string base = op.saida.empty() ? std::string() : op.saida + "/";
  const std::string r = texto(celulas, op);
  std::fputs(r.c_str(), stdout);
  bool ok = op.saida.empty() ||
            (escreve(base + "results-" + op.alocador + ".txt", r) &&
             escreve(base + "data-" + op.alocador + ".txt", dados(celulas)) &&
             escreve(base + "summary-" + op.alocador + ".md", secao(celulas, op, "")));
  if (ok && !op.pagina.empty())
    ok = reescrevePagina(op.pagina, op.alocador, secao(celulas, op, "bench/"));
  if (ruins() > 0) {
    std::fprintf(stderr, "lista_bench: %d figures are missing, zero or not a number\n", ruins());
    ok = false;
  }
  return ok ? 0 : 1;
}

int confere(const std::vector<Celula> &celulas, const Opcoes &op) {
  std::map<std::string, std::string> publicado;
  std::ifstream f(op.confere);
  for (std::string linha; std::getline(f, linha);) {
    std::istringstream l(linha);
    std::string tipo;
    std::string fonte;
    std::string cc;
    std::string nivel;
    std::string meta;
    std::string n;
    std::string x;
    std::string veredito;
    if (!(l >> tipo) || tipo != "goal") continue;
    l >> fonte >> cc >> nivel >> meta >> n;
    for (int i = 0; i < 6; ++i) l >> x;
    l >> veredito;
    std::string chave = fonte;
    chave.append(" ").append(cc).append(" ").append(nivel).append(" ").append(meta);
    chave.append(" ").append(n);
    publicado[std::move(chave)] = veredito;
  }
  if (publicado.empty()) {
    std::fprintf(stderr, "bench-check: no goal in %s\n", op.confere.c_str());
    return 2;
  }
  int refeitas = 0;
  int contraditas = 0;
  for (const auto &[fonte, cc] : julgados()) {
    for (const LinhaMeta &m : metasDe(fonte, cc)) {
      for (int n : g_tamanhos) {
        const Julgado r = julgaCelula(celulas, m, n);
        const auto it = publicado.find(chaveDe(fonte, cc, m, n));
        if (!r.ok || it == publicado.end()) continue;
        ++refeitas;
        if (it->second != palavraDe(r.v)) {
          ++contraditas;
          std::printf("  CONTRADICTED: %s: published %s, rerun %s: %s (%s-%s)\n",
                      chaveDe(fonte, cc, m, n).c_str(), it->second.c_str(), palavraDe(r.v),
                      figura(r.j.pior.mediana).c_str(), figura(r.j.pior.q1).c_str(),
                      figura(r.j.pior.q3).c_str());
        }
      }
    }
  }
  std::printf("bench-check %s: %d of %zu published goal cells rerun, %d changed verdict class\n",
              op.alocador.c_str(), refeitas, publicado.size(), contraditas);
  return refeitas == 0 || contraditas > 0 ? 1 : 0;
}

}  // namespace bench
