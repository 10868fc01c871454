// stats.h - the figures of the passes: medians and quartiles of ratios taken within a pass, how
// they are printed, and the verdict of a goal.
#ifndef LISTA_BENCH_STATS_H
#define LISTA_BENCH_STATS_H

#include <string>
#include <utility>
#include <vector>

#include "bench.h"

namespace bench {

struct Resumo {
  double mediana, q1, q3;
};

// The median to the nearest hundredth, the first quartile rounded down and the third up, so that
// a printed range holds the measured one and a verdict read from the printed figures is the
// verdict given. Not a number when there are no values.
Resumo resume(std::vector<double> v);

// A figure as printed, to two decimals. A ratio that rounds to 1.00 is printed "≈1.00": a
// measurement says two builds are near, never that they are the same. Counts a figure that is
// not finite or not above zero as bad (ruins()).
std::string figura(double x, bool razao = true);
int ruins();
std::string celula(const Resumo &r, bool razao = true);  // "median (q1-q3)"

// a / b within each pass.
std::vector<double> razoes(const Celula &c, int a, int b);
bool tem(const Celula &c, int tipo);

// The verdict classes.
enum class Veredito { met, naoMet, semVeredito };
const char *nomeDe(Veredito v);     // "met", "not met", "no verdict"
const char *palavraDe(Veredito v);  // "met", "not-met", "no-verdict"

// At most `limite`: met when the third quartile is at or below it, not met when the first
// quartile is above it, no verdict between. In a band: met when the whole range is inside, not
// met when it is wholly outside.
Veredito abaixo(const Resumo &r, double limite);
Veredito naFaixa(const Resumo &r, double minimo, double maximo);

// A goal's cell: the ratios of each pair (numerator, denominator) summarised, and the worst of
// them: the largest median for a limit, the median farthest from 1 for a band.
struct Juizo {
  bool ok = false;
  Resumo pior{0, 0, 0};
  double menor = 0, maior = 0;  // the range of the pairs' medians
};
Juizo julga(const Celula &c, const std::vector<std::pair<int, int>> &pares, bool faixa);

}  // namespace bench

#endif  // LISTA_BENCH_STATS_H
