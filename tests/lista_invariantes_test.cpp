// The self-check of debug builds: a list broken on purpose stops the program at the next operation,
// with a line naming the broken invariant. Nothing in the interface can break a list, so these
// tests write into it through a copy of its private layout, in the child process of a death test.
// If the layout in lista.cpp changes, the message no longer names the invariant broken here and the
// test fails.

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "lista.h"
#include "lista_testing.h"

namespace {

using lista_testing::ListaPtr;
using lista_testing::novaLista;
using lista_testing::Registro;
using lista_testing::registro;

#if LISTA_SELF_CHECK
constexpr bool kListaSeConfere = true;
#else
constexpr bool kListaSeConfere = false;
#endif

// The layout of struct lista in lista.cpp.
struct ItemEspelho {
  int chave;
  void *info;
};
struct ListaEspelho {
  int qtd;
  // cppcheck-suppress unusedStructMember ; there for the layout only
  int TAMANHO_TIPO;
  ItemEspelho dados[100];
};

ListaEspelho *espelho(Lista *li) {
  return reinterpret_cast<ListaEspelho *>(li);
}

void nadaImprime(void *) {}

struct CasoQuebra {
  const char *nome;
  void (*quebra)(ListaEspelho *);
  void (*operacao)(Lista *);
  const char *mensagem;  // a regular expression for the line on standard error
};

void PrintTo(const CasoQuebra &caso, std::ostream *os) {
  *os << caso.nome;
}

void busca(Lista *li) {
  Registro r{};
  buscaLista(li, 3, &r);
}

void imprime(Lista *li) {
  imprimeLista(li, nadaImprime);
}

void libera(Lista *li) {
  liberaLista(li);
}

// The ways to break a list of ten entries, keys 0 to 9.
void contagemAcima(ListaEspelho *l) {
  l->qtd = 101;
}
void contagemNegativa(ListaEspelho *l) {
  l->qtd = -1;
}
void chavesForaDeOrdem(ListaEspelho *l) {
  std::swap(l->dados[3].chave, l->dados[4].chave);
}
void entradaSemRegistro(ListaEspelho *l) {
  l->dados[2].info = nullptr;
}
void registroRepetido(ListaEspelho *l) {
  l->dados[7].info = l->dados[1].info;
}

class Invariantes : public ::testing::TestWithParam<CasoQuebra> {};

TEST_P(Invariantes, ABrokenListStopsTheNextOperationWithTheInvariantsName) {
  if (!kListaSeConfere) GTEST_SKIP() << "built without the self-check";
  const CasoQuebra &caso = GetParam();
  ListaPtr li = novaLista();
  for (int chave = 0; chave < 10; ++chave) {
    const Registro r = registro(chave, chave);
    ASSERT_EQ(insereLista(li.get(), chave, &r), 1);
  }
  EXPECT_DEATH(
      {
        caso.quebra(espelho(li.get()));
        caso.operacao(li.get());
      },
      caso.mensagem);
  // Only the child process broke its list.
  busca(li.get());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Invariantes,
    ::testing::Values(
        CasoQuebra{"count_above_capacity", contagemAcima, busca,
                   "lista: buscaLista: list .*, 101 entries, entry -1: the count is not between 0 "
                   "and 100"},
        CasoQuebra{"count_below_zero", contagemNegativa, imprime,
                   "lista: imprimeLista: .* entry -1: the count is not between 0 and 100"},
        CasoQuebra{"keys_out_of_order", chavesForaDeOrdem, busca,
                   "lista: buscaLista: .*, 10 entries, entry 4: a key is below the one before"},
        CasoQuebra{"entry_without_record", entradaSemRegistro, libera,
                   "lista: liberaLista: .* entry 2: an entry in use holds no record copy"},
        CasoQuebra{"shared_record", registroRepetido, busca,
                   "lista: buscaLista: .* entry 1: two entries share one record copy"}),
    [](const auto &info) { return std::string(info.param.nome); });

}  // namespace
