// The list against its reference model (lista_model.h): every short sequence of operations over
// a small key set, from an empty list and from a nearly full one, the extremes of int at every
// position of lists around search's window sizes, and long random sequences with refused
// allocations mixed in. After every step the result, any record copied out and an untouched
// buffer on a miss are compared; the whole list is compared as imprimeLista walks it.
//
// The program is built twice: with the compare of search the build chooses, and with the scalar
// one forced (LISTA_VETOR=0, program lista_scalar), so that both paths meet the model on every
// host.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "lista_gtest.h"
#include "lista_interno.h"
#include "lista_model.h"

namespace {

using lista_model::Par;
using lista_testing::nomeDoCaso;
using lista_testing::operator<<;  // NOLINT(misc-unused-using-decls): GoogleTest finds it

const int kCapacidade = lista_interno::capacidade();
const int kPasso = lista_interno::passo();
const int kJanela = lista_interno::janela();

// The program runs the compare of search it was built for.
TEST(Caminho, IsTheOneThisProgramWasBuiltFor) {
  std::printf("search counts its window with the %s compare\n", lista_interno::caminho());
#if defined(LISTA_VETOR) && LISTA_VETOR == 0
  EXPECT_STREQ(lista_interno::caminho(), "scalar");
#elif defined(__GNUC__)
  EXPECT_STRNE(lista_interno::caminho(), "scalar");
#endif
}

// One operation of the exhaustive enumeration: an insertion, a search or a removal of one key.
struct Operacao {
  char tipo;  // 'i', 'b' or 'r'
  int chave;
};

std::string aplica(Par &par, const Operacao &op) {
  switch (op.tipo) {
    case 'i':
      return par.insere(op.chave);
    case 'b':
      return par.busca(op.chave);
    default:
      return par.remove(op.chave);
  }
}

std::string descreve(const std::vector<Operacao> &ops, std::size_t ate) {
  std::string texto;
  for (std::size_t i = 0; i <= ate && i < ops.size(); ++i) {
    texto += std::string(" ") + ops[i].tipo + std::to_string(ops[i].chave);
  }
  return texto;
}

// Runs every sequence of up to max_len operations drawn from ops (all |ops|^n sequences of each
// length n) on a fresh pair prepared by prefill, checking each step and the final list. Returns
// the number of sequences checked; stops at the first disagreement.
template <class Prefill>
long enumera(const std::vector<Operacao> &ops, int max_len, Prefill &&prefill) {
  long checked = 0;
  for (int len = 0; len <= max_len; ++len) {
    std::vector<std::size_t> digits(static_cast<std::size_t>(len), 0);
    std::vector<Operacao> seq(static_cast<std::size_t>(len));
    for (;;) {
      for (std::size_t i = 0; i < digits.size(); ++i) seq[i] = ops[digits[i]];
      Par par;
      prefill(par);
      for (std::size_t i = 0; i < seq.size(); ++i) {
        const std::string erro = aplica(par, seq[i]);
        if (!erro.empty()) {
          ADD_FAILURE() << erro << " at step " << i << " of" << descreve(seq, i);
          return checked;
        }
      }
      const std::string erro = par.confere();
      if (!erro.empty()) {
        ADD_FAILURE() << erro << " after" << descreve(seq, seq.size());
        return checked;
      }
      ++checked;
      // Next sequence of this length, counting in base |ops|.
      std::size_t d = 0;
      while (d < digits.size() && ++digits[d] == ops.size()) digits[d++] = 0;
      if (d == digits.size()) break;
    }
  }
  return checked;
}

std::vector<Operacao> operacoesSobre(const std::vector<int> &chaves) {
  std::vector<Operacao> ops;
  for (char tipo : {'i', 'b', 'r'}) {
    std::transform(chaves.begin(), chaves.end(), std::back_inserter(ops), [tipo](int chave) {
      return Operacao{tipo, chave};
    });
  }
  return ops;
}

// Keys -1, 0 and 2 give 9 operations; every sequence of up to 6 of them is
// 1 + 9 + 81 + ... + 9^6 = 597,871 sequences, with up to six entries of one key.
TEST(Exaustiva, EverySequenceOfUpToSixOperationsFromEmpty) {
  const long checked = enumera(operacoesSobre({-1, 0, 2}), 6, [](Par &) {});
  std::printf("checked %ld sequences from an empty list\n", checked);
  EXPECT_EQ(checked, 597871);
}

// From two entries short of the capacity (keys -1, 0 and 2 in turn), every sequence of up to 4
// operations: 7,381 sequences, in which the list fills up and refuses further insertions without
// allocating.
TEST(Exaustiva, EverySequenceOfUpToFourOperationsNearCapacity) {
  const std::vector<int> chaves = {-1, 0, 2};
  const long checked = enumera(operacoesSobre(chaves), 4, [&](Par &par) {
    for (int i = 0; i < kCapacidade - 2; ++i) {
      const std::string erro = par.insere(chaves[static_cast<std::size_t>(i) % chaves.size()]);
      if (!erro.empty()) ADD_FAILURE() << "prefill: " << erro;
    }
  });
  std::printf("checked %ld sequences from a list of %d entries\n", checked, kCapacidade - 2);
  EXPECT_EQ(checked, 7381);
}

// ---------------------------------------------------------------------------------------------
// The extremes of int in lists longer than one scan group of PASSO entries. Each extreme stands at
// the positions around every group boundary, among keys that run from INT_MIN to INT_MAX, so a
// scan that subtracts keys or compares them as unsigned anywhere goes wrong. Then every extreme is
// searched, inserted and removed again.

constexpr int kExtremos[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};

// n ascending keys with k at position p: before it a ramp from INT_MIN to just below k, after it
// one from just above k to INT_MAX (equal keys where a ramp has no room, as below INT_MIN).
std::vector<int> rampaCom(int n, int p, int k) {
  const std::int64_t abaixo = k == INT_MIN ? k : std::int64_t{k} - 1;
  const std::int64_t acima = k == INT_MAX ? k : std::int64_t{k} + 1;
  std::vector<int> chaves;
  for (int j = 0; j < n; ++j) {
    std::int64_t chave = k;
    if (j < p) {
      chave = p == 1 ? abaixo : INT_MIN + (abaixo - INT_MIN) * j / (p - 1);
    } else if (j > p) {
      const int resto = n - 1 - p;
      chave = resto == 1 ? acima : acima + (INT_MAX - acima) * (j - p - 1) / (resto - 1);
    }
    chaves.push_back(static_cast<int>(chave));
  }
  return chaves;
}

// The positions next to a group boundary (with groups of 8: 0, 1, 7, 8, 9, 15, 16, 17, ...) and
// the last two.
std::vector<int> posicoesDeFronteira(int n) {
  std::vector<int> posicoes;
  for (int p = 0; p < n; ++p) {
    const int noGrupo = p % kPasso;
    if (noGrupo == 0 || noGrupo == 1 || noGrupo == kPasso - 1 || p >= n - 2) posicoes.push_back(p);
  }
  return posicoes;
}

class ChavesExtremas : public ::testing::TestWithParam<int> {};

TEST_P(ChavesExtremas, AgreeWithTheModelAtEveryGroupBoundary) {
  const int n = GetParam();
  for (int k : kExtremos) {
    for (int p : posicoesDeFronteira(n)) {
      SCOPED_TRACE("length " + std::to_string(n) + ", key " + std::to_string(k) + " at " +
                   std::to_string(p));
      const std::vector<int> chaves = rampaCom(n, p, k);
      ASSERT_TRUE(std::is_sorted(chaves.begin(), chaves.end()));
      Par par;
      ASSERT_TRUE(par.valido());
      // Inserted in a scrambled order (7919 is prime, so this visits every index once).
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(par.insere(chaves[static_cast<std::size_t>(i * 7919 % n)]), "");
      }
      ASSERT_EQ(par.confere(), "");
      for (int x : kExtremos) {
        ASSERT_EQ(par.busca(x), "") << x;
        if (n == kCapacidade) continue;
        ASSERT_EQ(par.insere(x), "") << x;
        ASSERT_EQ(par.confere(), "") << x;
        ASSERT_EQ(par.busca(x), "") << x;
        ASSERT_EQ(par.remove(x), "") << x;
        ASSERT_EQ(par.confere(), "") << x;
      }
      ASSERT_EQ(par.remove(k), "");
      ASSERT_EQ(par.confere(), "");
    }
  }
}

// Lengths of one to eight groups of the scan and one over, around one and two windows of search,
// and the last two up to the capacity.
INSTANTIATE_TEST_SUITE_P(Lengths, ChavesExtremas,
                         ::testing::Values(kPasso + 1, 2 * kPasso, 2 * kPasso + 1, 3 * kPasso,
                                           4 * kPasso + 1, 8 * kPasso, kJanela - 1, kJanela + 1,
                                           2 * kJanela - 1, 2 * kJanela, 2 * kJanela + 1,
                                           kCapacidade - 1, kCapacidade));

// ---------------------------------------------------------------------------------------------
// A real INT_MAX key at every position, and a real INT_MIN one. Search reads keys of INT_MAX past
// the count and halves longer lists at positions that depend on the length alone; an INT_MAX key
// in use must still be found, first among its equals, and an INT_MIN one at every step of the
// halving. The list of n has the extreme at position p and its equals to the extreme's side of
// it, distinct keys on the other.

struct Extremo {
  // cppcheck-suppress unusedStructMember ; read through nomeDoCaso
  const char *nome;
  // cppcheck-suppress unusedStructMember ; read through GetParam()
  int chave;
};

constexpr Extremo kExtremosDaPosicao[] = {{"int_max", INT_MAX}, {"int_min", INT_MIN}};

class ExtremoEmCadaPosicao : public ::testing::TestWithParam<std::tuple<Extremo, int>> {};

TEST_P(ExtremoEmCadaPosicao, AgreesWithTheModel) {
  const int k = std::get<0>(GetParam()).chave;
  const int n = std::get<1>(GetParam());
  const int vizinha = k == INT_MAX ? INT_MAX - 1 : INT_MIN + 1;
  for (int p = 0; p < n; ++p) {
    SCOPED_TRACE("length " + std::to_string(n) + ", first extreme at " + std::to_string(p));
    Par par;
    ASSERT_TRUE(par.valido());
    // Entry j, inserted in a scrambled order (7919 is prime): the extreme, or the distinct key
    // 3j - n, so that a neighbour of the extreme stands only where it is inserted below.
    for (int i = 0; i < n; ++i) {
      const int j = i * 7919 % n;
      const bool doExtremo = k == INT_MAX ? j >= p : j <= p;
      ASSERT_EQ(par.insere(doExtremo ? k : 3 * j - n), "") << j;
    }
    ASSERT_EQ(par.confere(), "");
    for (int x : {INT_MAX, INT_MAX - 1, INT_MIN, INT_MIN + 1, 0, 3 * p - n}) {
      ASSERT_EQ(par.busca(x), "") << x;
    }
    if (n < kCapacidade) {
      ASSERT_EQ(par.insere(vizinha), "");
      ASSERT_EQ(par.busca(vizinha), "");
      ASSERT_EQ(par.busca(k), "");
    }
    ASSERT_EQ(par.remove(k), "");
    ASSERT_EQ(par.busca(k), "");
    ASSERT_EQ(par.confere(), "");
  }
}

// Every length up to two windows and one, and around four windows and the capacity.
std::vector<int> comprimentosDoExtremo() {
  std::vector<int> n;
  for (int i = 1; i <= 2 * kJanela + 1; ++i) n.push_back(i);
  n.insert(n.end(), {4 * kJanela - 1, 4 * kJanela, 4 * kJanela + 1, kCapacidade - 1, kCapacidade});
  return n;
}

INSTANTIATE_TEST_SUITE_P(Lengths, ExtremoEmCadaPosicao,
                         ::testing::Combine(::testing::ValuesIn(kExtremosDaPosicao),
                                            ::testing::ValuesIn(comprimentosDoExtremo())),
                         nomeDoCaso);

// ---------------------------------------------------------------------------------------------
// Every length up to the capacity, every key searched. Search halves a list longer than a window
// at positions that depend on its length alone, and moves the last window back to end at the last
// entry: a step that keeps a span one entry short, or a window that stops one entry early, shows
// at some lengths only, and at some positions only.

TEST(TodosOsComprimentos, EveryKeyAndEveryGapIsSearchedAsTheModelSays) {
  for (int n = 1; n <= kCapacidade; ++n) {
    SCOPED_TRACE("length " + std::to_string(n));
    Par par;
    ASSERT_TRUE(par.valido());
    // Keys 0, 2, 4, ..., inserted in a scrambled order (7919 is prime).
    for (int i = 0; i < n; ++i) ASSERT_EQ(par.insere(2 * (i * 7919 % n)), "");
    for (int x = -1; x <= 2 * n; ++x) ASSERT_EQ(par.busca(x), "") << x;
    ASSERT_EQ(par.confere(), "");
  }
}

// ---------------------------------------------------------------------------------------------
// Long random sequences.

// splitmix64: small, fast, and the same sequence on every platform.
class Aleatorio {
 public:
  explicit Aleatorio(std::uint64_t semente) : estado_(semente) {}
  std::uint64_t proximo() {
    std::uint64_t z = (estado_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A number from 0 to n - 1.
  std::uint64_t abaixo(std::uint64_t n) { return proximo() % n; }

 private:
  std::uint64_t estado_;
};

struct Configuracao {
  const char *nome;
  int chave_min;
  int chave_max;      // keys are drawn from [chave_min, chave_max]
  int peso_insercao;  // out of 10: how often a step inserts
  int peso_recusa;    // out of 100: how often an insertion has its allocation refused
};

class Aleatoria : public ::testing::TestWithParam<Configuracao> {};

TEST_P(Aleatoria, AgreesWithTheModelStepByStep) {
  const Configuracao &cfg = GetParam();
  constexpr int kPassos = 4000;
  for (std::uint64_t semente : {1u, 2u, 3u, 20261222u}) {
    std::printf("%s: seed %llu, %d steps\n", cfg.nome, static_cast<unsigned long long>(semente),
                kPassos);
    SCOPED_TRACE("seed " + std::to_string(semente));
    Aleatorio rng(semente);
    Par par;
    ASSERT_TRUE(par.valido());
    std::size_t maior = 0;
    int recusas = 0;
    for (int passo = 0; passo < kPassos; ++passo) {
      const std::uint64_t span =
          static_cast<std::uint64_t>(static_cast<std::int64_t>(cfg.chave_max) - cfg.chave_min) + 1;
      const int chave =
          static_cast<int>(cfg.chave_min + static_cast<std::int64_t>(rng.abaixo(span)));
      std::string erro;
      const std::uint64_t tipo = rng.abaixo(10);
      if (tipo < static_cast<std::uint64_t>(cfg.peso_insercao)) {
        const bool recusar = rng.abaixo(100) < static_cast<std::uint64_t>(cfg.peso_recusa);
        recusas += recusar;
        erro = par.insere(chave, recusar);
      } else if (tipo % 2 == 0) {
        erro = par.busca(chave);
      } else {
        erro = par.remove(chave);
      }
      if (erro.empty()) erro = par.confere();
      ASSERT_EQ(erro, "") << "at step " << passo;
      maior = std::max(maior, par.modelo().entradas().size());
    }
    std::printf("  largest list %zu entries, %d refused allocations\n", maior, recusas);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Workloads, Aleatoria,
    ::testing::Values(
        // Few keys and mostly insertions: many equal keys, and the list is full most of the time.
        Configuracao{"few_keys_full", 0, 7, 7, 5},
        // A wider range with balanced insertions and removals around half full.
        Configuracao{"balanced", -100, 100, 5, 10},
        // Every int key, extremes included: duplicates only by chance.
        Configuracao{"full_range", INT_MIN, INT_MAX, 6, 5}),
    nomeDoCaso);

}  // namespace
