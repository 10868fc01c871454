// The self-check: a list broken on purpose stops the next operation given it, with a line naming
// the operation, the entry and the invariant. Nothing in the interface can break a list, so these
// tests write into it through the implementation's own layout (lista_interno.h), in the child
// process of a death test. Every invariant is broken at the first, the second and the last entry
// it can concern, and every operation is called in each of the ways it can return early: each
// must still check the list first.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "lista.h"
#include "lista_gtest.h"
#include "lista_interno.h"
#include "lista_testing.h"

namespace {

using lista_testing::insereTodas;
using lista_testing::ListaPtr;
using lista_testing::nomeDoCaso;
using lista_testing::novaLista;
using lista_testing::operator<<;  // NOLINT(misc-unused-using-decls): GoogleTest finds it
using lista_testing::Registro;
using lista_testing::registro;

// The broken lists start with this many entries, keys 0, 10, 20, ...
constexpr int kEntradas = 10;
constexpr int kUltima = kEntradas - 1;

void naoImprime(void *) {}

// One way to break the list, and what the check's line then says after "entry ".
struct Quebra {
  // cppcheck-suppress unusedStructMember ; read through nomeDoCaso and operator<<
  const char *nome;
  void (*quebra)(Lista *);
  int quantidade;  // the count the line shows, or kAcimaDaCapacidade
  int entrada;     // the entry it names, -1 for the count
  const char *invariante;
};

// The count one above the capacity, which is known at run time only.
constexpr int kAcimaDaCapacidade = -2;

const std::string &textoDaContagem() {
  static const std::string texto =
      "the count is not between 0 and " + std::to_string(lista_interno::capacidade());
  return texto;
}

// Entry p's key below the one before: 10 * (p - 1) - 1 still lies above the key before that.
template <int P>
void chaveAbaixo(Lista *li) {
  lista_interno::defineChave(li, P, 10 * (P - 1) - 1);
}
template <int P>
void semRegistro(Lista *li) {
  lista_interno::anulaRegistro(li, P);
}
// Entry P gets the copy of entry De; the check names the lower of the two.
template <int P, int De>
void compartilha(Lista *li) {
  lista_interno::compartilhaRegistro(li, P, De);
}

const char kOrdem[] = "a key is below the one before";
const char kSemRegistro[] = "an entry in use holds no record copy";
const char kCompartilhado[] = "two entries share one record copy";

constexpr Quebra kQuebras[] = {
    {"count_above_capacity",
     [](Lista *li) { lista_interno::defineQuantidade(li, lista_interno::capacidade() + 1); },
     kAcimaDaCapacidade, -1, nullptr},
    {"count_below_zero", [](Lista *li) { lista_interno::defineQuantidade(li, -1); }, -1, -1,
     nullptr},
    {"keys_out_of_order_first", chaveAbaixo<1>, kEntradas, 1, kOrdem},
    {"keys_out_of_order_second", chaveAbaixo<2>, kEntradas, 2, kOrdem},
    {"keys_out_of_order_last", chaveAbaixo<kUltima>, kEntradas, kUltima, kOrdem},
    {"no_record_first", semRegistro<0>, kEntradas, 0, kSemRegistro},
    {"no_record_second", semRegistro<1>, kEntradas, 1, kSemRegistro},
    {"no_record_last", semRegistro<kUltima>, kEntradas, kUltima, kSemRegistro},
    {"shared_record_first", compartilha<0, 1>, kEntradas, 0, kCompartilhado},
    {"shared_record_second", compartilha<1, 2>, kEntradas, 1, kCompartilhado},
    {"shared_record_last", compartilha<kUltima, kUltima - 1>, kEntradas, kUltima - 1,
     kCompartilhado},
};

// One call of an operation on the broken list, named by the function the check's line names.
struct Operacao {
  // cppcheck-suppress unusedStructMember ; read through nomeDoCaso and operator<<
  const char *nome;
  const char *funcao;
  void (*chama)(Lista *);
};

constexpr Operacao kOperacoes[] = {
    {"search_found", "buscaLista",
     [](Lista *li) {
       Registro r{};
       buscaLista(li, 30, &r);
     }},
    {"search_missing", "buscaLista",
     [](Lista *li) {
       Registro r{};
       buscaLista(li, 35, &r);
     }},
    {"search_null_buffer", "buscaLista", [](Lista *li) { buscaLista(li, 30, nullptr); }},
    {"insert", "insereLista",
     [](Lista *li) {
       const Registro r = registro(45, 1);
       insereLista(li, 45, &r);
     }},
    {"insert_null_record", "insereLista", [](Lista *li) { insereLista(li, 45, nullptr); }},
    {"remove_found", "removeLista", [](Lista *li) { removeLista(li, 30); }},
    {"remove_missing", "removeLista", [](Lista *li) { removeLista(li, 35); }},
    {"print", "imprimeLista", [](Lista *li) { imprimeLista(li, naoImprime); }},
    {"print_null_function", "imprimeLista", [](Lista *li) { imprimeLista(li, nullptr); }},
    {"release", "liberaLista", [](Lista *li) { liberaLista(li); }},
};

// The line the check writes, as a regular expression.
std::string mensagem(const Quebra &quebra, const Operacao &operacao) {
  const int quantidade =
      quebra.quantidade == kAcimaDaCapacidade ? lista_interno::capacidade() + 1 : quebra.quantidade;
  const char *invariante =
      quebra.invariante != nullptr ? quebra.invariante : textoDaContagem().c_str();
  return std::string("lista: ") + operacao.funcao + ": list .*, " + std::to_string(quantidade) +
         " entries, entry " + std::to_string(quebra.entrada) + ": " + invariante;
}

ListaPtr listaDeDezEntradas() {
  ListaPtr li = novaLista();
  std::vector<int> chaves;
  chaves.reserve(kEntradas);
  for (int i = 0; i < kEntradas; ++i) chaves.push_back(10 * i);
  insereTodas(li.get(), chaves);
  return li;
}

class Invariantes : public ::testing::TestWithParam<std::tuple<Quebra, Operacao>> {};

TEST_P(Invariantes, EveryOperationStopsOnABrokenListNamingTheInvariant) {
  if (!lista_interno::seConfere()) GTEST_SKIP() << "built without the list's self-check";
  const Quebra &quebra = std::get<0>(GetParam());
  const Operacao &operacao = std::get<1>(GetParam());
  ListaPtr li = listaDeDezEntradas();
  ASSERT_EQ(lista_interno::quantidade(li.get()), kEntradas);
  EXPECT_DEATH(
      {
        quebra.quebra(li.get());
        operacao.chama(li.get());
      },
      mensagem(quebra, operacao));
  // Only the child process broke its list: this one is whole and checks clean.
  EXPECT_EQ(lista_interno::quantidade(li.get()), kEntradas);
  operacao.chama(li.get());
  if (std::string(operacao.funcao) == "liberaLista") static_cast<void>(li.release());
}

INSTANTIATE_TEST_SUITE_P(Cases, Invariantes,
                         ::testing::Combine(::testing::ValuesIn(kQuebras),
                                            ::testing::ValuesIn(kOperacoes)),
                         nomeDoCaso);

// The check finds shared copies by sorting their addresses, which the heap chooses: in the lists
// of ten above, the shared copy may sort anywhere. In a list of two it is the only pair there is,
// so a check that leaves out the last pair of sorted copies misses it on every run.
TEST(CopiaCompartilhada, StopsTheNextOperationWhateverItsAddress) {
  if (!lista_interno::seConfere()) GTEST_SKIP() << "built without the list's self-check";
  ListaPtr li = novaLista();
  insereTodas(li.get(), {0, 10});
  EXPECT_DEATH(
      {
        lista_interno::compartilhaRegistro(li.get(), 1, 0);
        Registro r{};
        buscaLista(li.get(), 0, &r);
      },
      std::string("lista: buscaLista: list .*, 2 entries, entry 0: ") + kCompartilhado);
}

// Addresses 2 GiB apart, as a large heap can hand out: an ordering that takes their difference
// as an int contradicts itself on them (each sorts below the other), and the sort may then leave
// the two equal addresses apart. Entry 1 holds a made-up address the check never reads through.
TEST(CopiaCompartilhada, IsFoundAmongAddressesFarApart) {
  if (!lista_interno::seConfere()) GTEST_SKIP() << "built without the list's self-check";
  ListaPtr li = novaLista();
  insereTodas(li.get(), {0, 10, 20});
  EXPECT_DEATH(
      {
        lista_interno::desviaRegistro(li.get(), 1, 0, std::uintptr_t{1} << 31U);
        lista_interno::compartilhaRegistro(li.get(), 2, 0);
        Registro r{};
        buscaLista(li.get(), 0, &r);
      },
      std::string("lista: buscaLista: list .*, 3 entries, entry 0: ") + kCompartilhado);
}

}  // namespace
