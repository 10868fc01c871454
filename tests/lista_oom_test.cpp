// Refused allocations. Each operation is run again and again with its 1st, 2nd, 3rd... heap
// allocation refused, until a run completes without reaching the refused one. After every
// refusal the operation must report failure, the list must be exactly as it was, and no block may
// be left behind.

#include <gtest/gtest.h>

#include <vector>

#include "alloc_fail.h"
#include "lista.h"
#include "lista_gtest.h"
#include "lista_interno.h"
#include "lista_testing.h"

namespace {

using lista_testing::bytesDe;
using lista_testing::conteudo;
using lista_testing::Entrada;
using lista_testing::insereTodas;
using lista_testing::ListaPtr;
using lista_testing::nomeDoCaso;
using lista_testing::novaLista;
using lista_testing::operator<<;  // NOLINT(misc-unused-using-decls): GoogleTest finds it
using lista_testing::Registro;
using lista_testing::registro;

// Calls attempt(n) for n = 1, 2, ... while attempt reports that the nth allocation was refused,
// and returns how many attempts saw a refusal.
template <class Attempt>
int refuseEachInTurn(Attempt &&attempt) {
  int refusals = 0;
  for (long n = 1; attempt(n); ++n) {
    ++refusals;
    if (n == 1000) {
      ADD_FAILURE() << "the operation never completes";
      break;
    }
  }
  return refusals;
}

TEST(AlocacaoRecusada, CreationReturnsNullAndKeepsNothing) {
  const int refusals = refuseEachInTurn([](long n) {
    const long vivos = alloc_fail::liveBlocks();
    alloc_fail::refuseNth(n);
    Lista *li = criaLista(static_cast<int>(sizeof(Registro)));
    const bool refused = alloc_fail::refused() > 0;
    alloc_fail::disarm();
    if (refused) {
      EXPECT_EQ(li, nullptr);
      EXPECT_EQ(alloc_fail::liveBlocks(), vivos);
    } else {
      EXPECT_NE(li, nullptr);
    }
    liberaLista(li);
    EXPECT_EQ(alloc_fail::liveBlocks(), vivos);
    return refused;
  });
  EXPECT_EQ(refusals, 1);
}

struct CasoInsercao {
  // cppcheck-suppress unusedStructMember ; read through nomeDoCaso and operator<<
  const char *nome;
  std::vector<int> chaves;  // already in the list
  int nova;                 // the key inserted with allocations refused
};

class InsercaoRecusada : public ::testing::TestWithParam<CasoInsercao> {};

TEST_P(InsercaoRecusada, LeavesTheListExactlyAsItWas) {
  const CasoInsercao &caso = GetParam();
  const int refusals = refuseEachInTurn([&](long n) {
    ListaPtr li = novaLista();
    insereTodas(li.get(), caso.chaves);
    const std::vector<Entrada> antes = conteudo(li.get());
    const long vivos = alloc_fail::liveBlocks();
    const Registro r = registro(caso.nova, 99);

    alloc_fail::refuseNth(n);
    const int resultado = insereLista(li.get(), caso.nova, &r);
    const bool refused = alloc_fail::refused() > 0;
    alloc_fail::disarm();

    if (refused) {
      EXPECT_EQ(resultado, 0);
      EXPECT_EQ(conteudo(li.get()), antes);
      EXPECT_EQ(alloc_fail::liveBlocks(), vivos);
    } else {
      EXPECT_EQ(resultado, 1);
      EXPECT_EQ(conteudo(li.get()).size(), antes.size() + 1);
      Registro achado{};
      EXPECT_EQ(buscaLista(li.get(), caso.nova, &achado), 1);
      EXPECT_EQ(bytesDe(achado), bytesDe(r));
    }
    return refused;
  });
  EXPECT_EQ(refusals, 1) << "an insertion takes exactly one block";
}

INSTANTIATE_TEST_SUITE_P(Positions, InsercaoRecusada,
                         ::testing::Values(CasoInsercao{"empty", {}, 1},
                                           CasoInsercao{"front", {2, 4, 6}, 1},
                                           CasoInsercao{"middle", {2, 4, 6}, 5},
                                           CasoInsercao{"end", {2, 4, 6}, 7},
                                           CasoInsercao{"equal", {2, 4, 6}, 4}),
                         nomeDoCaso);

TEST(AlocacaoRecusada, AFullListRefusesBeforeAllocating) {
  ListaPtr li = novaLista();
  const int capacidade = lista_interno::capacidade();
  std::vector<int> chaves(static_cast<std::size_t>(capacidade));
  for (int i = 0; i < capacidade; ++i) chaves[static_cast<std::size_t>(i)] = i;
  insereTodas(li.get(), chaves);
  const Registro r = registro(7, 7);
  alloc_fail::refuseNth(1);
  EXPECT_EQ(insereLista(li.get(), 7, &r), 0);
  EXPECT_EQ(alloc_fail::requests(), 0);
  alloc_fail::disarm();
}

// Building a list step by step: the step that meets the refusal fails, every earlier one stays.
TEST(AlocacaoRecusada, AFailedStepKeepsTheEarlierSteps) {
  const std::vector<int> chaves = {8, 3, 5, 3, 9, -1, 0, 5, 2, 7};
  const int refusals = refuseEachInTurn([&](long n) {
    const long vivos = alloc_fail::liveBlocks();
    alloc_fail::refuseNth(n);
    Lista *li = criaLista(static_cast<int>(sizeof(Registro)));
    std::size_t feitas = 0;
    while (li != nullptr && feitas < chaves.size()) {
      const Registro r = registro(chaves[feitas], static_cast<int>(feitas));
      if (!insereLista(li, chaves[feitas], &r)) break;
      ++feitas;
    }
    const bool refused = alloc_fail::refused() > 0;
    alloc_fail::disarm();

    if (n == 1 && refused) {
      EXPECT_EQ(li, nullptr);
    } else if (li == nullptr) {
      ADD_FAILURE() << "creation failed without a refusal";
    } else {
      EXPECT_EQ(feitas, refused ? static_cast<std::size_t>(n - 2) : chaves.size());
      // The same steps without any refusal give the same list.
      ListaPtr referencia = novaLista();
      insereTodas(
          referencia.get(),
          std::vector<int>(chaves.begin(), chaves.begin() + static_cast<std::ptrdiff_t>(feitas)));
      EXPECT_EQ(conteudo(li), conteudo(referencia.get()));
    }
    liberaLista(li);
    EXPECT_EQ(alloc_fail::liveBlocks(), vivos);
    return refused;
  });
  EXPECT_EQ(refusals, 1 + static_cast<int>(chaves.size()));
}

// Search, removal, printing and release never allocate, so memory pressure cannot hurt them.
TEST(AlocacaoRecusada, OtherOperationsNeverAllocate) {
  Lista *li = criaLista(static_cast<int>(sizeof(Registro)));
  insereTodas(li, {1, 2, 3});
  Registro achado{};
  alloc_fail::refuseNth(1);
  EXPECT_EQ(buscaLista(li, 2, &achado), 1);
  EXPECT_EQ(removeLista(li, 2), 1);
  const std::vector<Entrada> resto = conteudo(li);
  liberaLista(li);
  EXPECT_EQ(alloc_fail::requests(), 0);
  alloc_fail::disarm();
  EXPECT_EQ(resto.size(), 2u);
}

}  // namespace
