// stats.cpp - medians, quartiles, printed figures and verdicts (stats.h).
#include "stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// Turns per-pass ratios into printed figures and goal verdicts: julga takes ratios from razoes,
// summarises them through resume and keeps the worst pair, whose quartiles abaixo and naFaixa can
// compare with a goal. Bad figures are tallied in this counter, which figura raises and nothing
// here resets.
int g_ruins = 0;

// The quantile p of sorted values, interpolated between the two nearest.
double quantil(const std::vector<double> &v, double p) {
  // Needs at least one value, since size() - 1 would wrap on an empty vector. Four values at p =
  // 0.25 give 0.75, three quarters of the way from v[0] to v[1].
  const double posicao = p * static_cast<double>(v.size() - 1);
  const auto debaixo = static_cast<std::size_t>(posicao);
  const std::size_t acima = std::min(debaixo + 1, v.size() - 1);
  return v[debaixo] + (v[acima] - v[debaixo]) * (posicao - static_cast<double>(debaixo));
}

constexpr double kFolga = 1e-9;

}  // namespace

Resumo resume(std::vector<double> v) {
  // One NaN or infinity voids the whole summary; a NaN would also break the ordering std::sort
  // relies on.
  if (v.empty() || std::any_of(v.begin(), v.end(), [](double x) { return !std::isfinite(x); })) {
    return {NAN, NAN, NAN};
  }
  std::sort(v.begin(), v.end());
  // The slack absorbs binary error: 0.29 * 100 comes out just below 29, and a bare floor would
  // give 0.28.
  return {std::round(quantil(v, 0.5) * 100) / 100,
          std::floor(quantil(v, 0.25) * 100 + kFolga) / 100,
          std::ceil(quantil(v, 0.75) * 100 - kFolga) / 100};
}

std::string figura(double x, bool razao) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.2f", x);
  // Tests the printed text, so 0.004, which prints as 0.00, counts as bad too.
  if (!std::isfinite(x) || !(std::strtod(texto, nullptr) > 0)) {
    ++g_ruins;
    return "missing";
  }
  if (razao && std::string(texto) == "1.00") return "≈1.00";
  return texto;
}

int ruins() {
  return g_ruins;
}

std::string celula(const Resumo &r, bool razao) {
  std::string mediana = figura(r.mediana, razao);
  // Returning here counts an all-NaN summary once, not three times.
  if (mediana == "missing") return mediana;
  return mediana + " (" + figura(r.q1, razao) + "-" + figura(r.q3, razao) + ")";
}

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

const char *nomeDe(Veredito v) {
  return v == Veredito::met ? "met" : v == Veredito::naoMet ? "not met" : "no verdict";
}
const char *palavraDe(Veredito v) {
  return v == Veredito::met ? "met" : v == Veredito::naoMet ? "not-met" : "no-verdict";
}

Veredito abaixo(const Resumo &r, double limite) {
  // NaN quartiles fail both comparisons and end as no verdict.
  if (r.q3 <= limite + kFolga) return Veredito::met;
  if (r.q1 > limite + kFolga) return Veredito::naoMet;
  return Veredito::semVeredito;
}

Veredito naFaixa(const Resumo &r, double minimo, double maximo) {
  if (r.q1 >= minimo - kFolga && r.q3 <= maximo + kFolga) return Veredito::met;
  if (r.q3 < minimo - kFolga || r.q1 > maximo + kFolga) return Veredito::naoMet;
  return Veredito::semVeredito;
}

Juizo julga(const Celula &c, const std::vector<std::pair<int, int>> &pares, bool faixa) {
  Juizo j;
  for (const auto &[a, b] : pares) {
    if (!tem(c, a) || !tem(c, b)) continue;
    const Resumo r = resume(razoes(c, a, b));
    if (!std::isfinite(r.mediana)) continue;
    const bool pior = faixa ? std::fabs(r.mediana - 1) > std::fabs(j.pior.mediana - 1)
                            : r.mediana > j.pior.mediana;
    // The first usable pair is taken unconditionally, because the zeros in pior are placeholders;
    // on a tie the earlier pair stays.
    if (!j.ok || pior) j.pior = r;
    j.menor = j.ok ? std::min(j.menor, r.mediana) : r.mediana;
    j.maior = j.ok ? std::max(j.maior, r.mediana) : r.mediana;
    j.ok = true;
  }
  return j;
}

}  // namespace bench
