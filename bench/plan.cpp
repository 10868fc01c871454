// plan.cpp - the keys every container is given, made in advance, the same for all of them.
//
// A key set has n random keys, about a quarter of them repeating a key of the set, in a random
// order of insertion, another of search and another of removal. The regimes:
//   learned        one key set replayed in the same order: a branch predictor learns it wholly,
//                  as in a program that looks up the same records in a loop
//   rotating       32 key sets in turn: a predictor learns part of them at small sizes
//   unpredictable  1024 key sets or more, enough for 2^17 records a cycle; each search
//                  repetition draws one of 32 filled containers and n of its keys at random
// The steady workload follows a cycle of steps made in advance from the first set: its first half
// removes a random key and inserts a new random one, its second half undoes the first in reverse,
// so the cycle ends where it began.
#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <utility>

#include "bench.h"

namespace bench {

const Regime kRegimes[kRegimesN] = {
    {"learned", 1, 0, "one key set replayed in one fixed order"},
    {"rotating", kRotativos, 0, "32 key sets in turn"},
    {"unpredictable", 1024, 1 << 17, "keys drawn at random from 32 containers, 2^17 a cycle"}};

aluno alunoDe(int chave) {
  aluno a{};
  a.matricula = chave;
  std::snprintf(a.nome, sizeof a.nome, "aluno %d", chave);
  a.n1 = 7.5f;
  a.n2 = 8.0f;
  a.n3 = 6.5f;
  return a;
}

namespace {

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
  // The floor's places: insertion i goes to its rank in key order.
  std::vector<int> ordem(static_cast<std::size_t>(n));
  std::iota(ordem.begin(), ordem.end(), 0);
  std::stable_sort(ordem.begin(), ordem.end(), [&c](int a, int b) {
    return c.insercao[static_cast<std::size_t>(a)] < c.insercao[static_cast<std::size_t>(b)];
  });
  c.posicao.resize(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    c.posicao[static_cast<std::size_t>(ordem[static_cast<std::size_t>(r)])] = r;
    c.ordenadas.push_back(c.insercao[static_cast<std::size_t>(ordem[static_cast<std::size_t>(r)])]);
  }
  std::vector<bool> usado(static_cast<std::size_t>(n), false);
  for (int k : c.remocao) {
    std::size_t i = 0;
    while (c.insercao[i] != k || usado[i]) ++i;
    usado[i] = true;
    c.remocaoPosicao.push_back(c.posicao[i]);
  }
  return c;
}

// The cycle of steady steps over `passos` steps from the keys of k.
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
  std::uniform_int_distribution<std::size_t> posicao(0, static_cast<std::size_t>(n) - 1);
  // Learned and rotating: set s searches its own container in its own order. Unpredictable: a
  // container drawn at random, and n keys drawn at random from it.
  for (int s = 0; s < conjuntos; ++s) {
    const int c = imprevisivel ? recipiente(rng) : s % p.recipientes;
    const Chaves &k = p.conjuntos[static_cast<std::size_t>(c)];
    p.recipienteDe.push_back(c);
    for (int i = 0; i < n; ++i) {
      p.consultas.push_back(imprevisivel ? k.insercao[posicao(rng)]
                                         : k.busca[static_cast<std::size_t>(i)]);
    }
  }
  p.trocas = fazTrocas(p.conjuntos[0],
                       static_cast<std::size_t>(conjuntos) * static_cast<std::size_t>(n), rng);
  return p;
}

}  // namespace

int conjuntosDe(const Regime &g, int n) {
  int s = g.conjuntos;
  while (static_cast<long>(s) * n < g.registros) s *= 2;
  return s;
}

const Plano &planoPara(int n, int regime) {
  static std::map<std::pair<int, int>, Plano> feitos;
  const Regime &g = kRegimes[regime];
  Plano &p = feitos[{n, regime}];
  if (p.n == 0) p = fazPlano(n, conjuntosDe(g, n), g.registros > 0);
  return p;
}

}  // namespace bench
