// The self-check: a list broken on purpose stops the next operation given it with abort() and a
// line naming the operation, the list's address, the entry and the invariant. Nothing in the
// interface can break a list, so these tests write into it through the implementation's own
// layout (lista_interno.h), in the child process of a death test. Every invariant is broken at
// the first, the second and the last entry it can concern, and every operation is called in each
// of the ways it can return early: each must still check the list first. A printing function that
// breaks the list it is walking stops the walk before the next entry is read, or, in its call on
// the last entry, before the walk returns.
//
// These tests are built only into a program of a self-checking build, so a build without the
// self-check fails them rather than skipping them.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "alloc_fail.h"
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

// How the self-check ends the program: abort(), which raises SIGABRT on POSIX systems and ends
// the program with status 3 under Windows.
bool terminouPorAbort(int estado) {
#ifdef _WIN32
  return ::testing::ExitedWithCode(3)(estado);
#else
  return ::testing::KilledBySignal(SIGABRT)(estado);
#endif
}

// The child of a death test writes the address of the list it breaks in this line, before it
// breaks it, as printf's %p gives it: the self-check's line must name the very same address.
// (Under Windows the child is a new run of the program, whose heap hands out other addresses than
// the parent's, so the parent cannot know it beforehand.)
const char kMarcaDaLista[] = "list under test: ";

void anunciaLista(const Lista *li) {
  std::fprintf(stderr, "%s%p\n", kMarcaDaLista, static_cast<const void *>(li));
  std::fflush(stderr);
}

// Matches the standard error of a child that announced its list: the self-check's line, complete
// and with the list's address, follows the announcement, and the last line before it is ultima
// (when ultima is not empty).
class LinhaDoAutoteste : public ::testing::MatcherInterface<const std::string &> {
 public:
  // The line without its start "lista: FUNCTION: list ADDRESS": what follows the address.
  LinhaDoAutoteste(std::string funcao, std::string resto, std::string ultima)
      : funcao_(std::move(funcao)), resto_(std::move(resto)), ultima_(std::move(ultima)) {}

  bool MatchAndExplain(const std::string &saida,
                       ::testing::MatchResultListener *ouvinte) const override {
    const std::size_t marca = saida.find(kMarcaDaLista);
    if (marca == std::string::npos) {
      *ouvinte << "the child never announced its list";
      return false;
    }
    const std::size_t inicio = marca + sizeof kMarcaDaLista - 1;
    const std::size_t fim = saida.find('\n', inicio);
    if (fim == std::string::npos) {
      *ouvinte << "the announcement of the list has no end of line";
      return false;
    }
    const std::string linha =
        "lista: " + funcao_ + ": list " + saida.substr(inicio, fim - inicio) + ", " + resto_ + "\n";
    const std::size_t achada = saida.find(linha, fim + 1);
    const bool inteira = achada != std::string::npos && (achada == 0 || saida[achada - 1] == '\n');
    if (!inteira) {
      *ouvinte << "no line \"" << linha.substr(0, linha.size() - 1) << "\"";
      return false;
    }
    if (ultima_.empty()) return true;
    const std::string antes = saida.substr(0, achada);
    const std::size_t fimDaAnterior = antes.rfind('\n', antes.size() - 2);
    const std::string anterior =
        antes.substr(fimDaAnterior == std::string::npos ? 0 : fimDaAnterior + 1);
    if (anterior != ultima_ + "\n") {
      *ouvinte << "the line before it is \"" << anterior << "\", not \"" << ultima_ << "\"";
      return false;
    }
    return true;
  }

  void DescribeTo(std::ostream *os) const override {
    *os << "holds the line \"lista: " << funcao_ << ": list <the list's address>, " << resto_
        << "\"";
    if (!ultima_.empty()) *os << " right after \"" << ultima_ << "\"";
  }

 private:
  std::string funcao_;
  std::string resto_;
  std::string ultima_;
};

::testing::Matcher<const std::string &> linhaDoAutoteste(const std::string &funcao,
                                                         const std::string &resto,
                                                         const std::string &ultima = "") {
  return ::testing::MakeMatcher(new LinhaDoAutoteste(funcao, resto, ultima));
}

// What the self-check's line says after the list's address.
std::string depoisDoEndereco(int quantidade, int entrada, const std::string &invariante) {
  return std::to_string(quantidade) + " entries, entry " + std::to_string(entrada) + ": " +
         invariante;
}

// Whether GoogleTest can keep a dying child's standard error: it writes it to a file of /tmp,
// whatever TMPDIR says, and a package build's sandbox may leave /tmp read-only.
bool tmpGravavel() {
#if defined(_WIN32)
  return true;
#else
  return access("/tmp", W_OK) == 0;
#endif
}

// Fails, rather than skips, a test of the self-check in a build that lacks it; skips it, saying
// why, where GoogleTest cannot capture the child's output.
#define LISTA_EXIGE_O_AUTOTESTE()                                            \
  if (!tmpGravavel())                                                        \
    GTEST_SKIP() << "/tmp is not writable: GoogleTest keeps a death test's " \
                    "output there";                                          \
  ASSERT_TRUE(lista_interno::seConfere())                                    \
      << "this program was built without the list's self-check, which its tests need"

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
// The last key of search's first window (the implementation's JANELA - 1), likewise.
constexpr int kUltimaDaJanela = -3;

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
const char kChaveVaga[] = "a key past the count in the first window is not INT_MAX";

// A key past the count of the first window, which search reads, made a real key's: above every
// key in use, so that only the vacant key's invariant can see it.
template <int P>
void vagaOcupada(Lista *li) {
  lista_interno::defineChave(li, P, 10 * P);
}

constexpr Quebra kQuebras[] = {
    {"count_above_capacity",
     [](Lista *li) { lista_interno::defineQuantidade(li, lista_interno::capacidade() + 1); },
     kAcimaDaCapacidade, -1, nullptr},
    {"count_below_zero", [](Lista *li) { lista_interno::defineQuantidade(li, -1); }, -1, -1,
     nullptr},
    // The entry past the last one in use holds no record copy.
    {"count_raised_by_one",
     [](Lista *li) { lista_interno::defineQuantidade(li, lista_interno::quantidade(li) + 1); },
     kEntradas + 1, kEntradas, kSemRegistro},
    // So does the entry a removal has just emptied.
    {"count_raised_after_a_removal",
     [](Lista *li) {
       removeLista(li, 10 * kUltima);
       lista_interno::defineQuantidade(li, lista_interno::quantidade(li) + 1);
     },
     kEntradas, kUltima, kSemRegistro},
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
    // The keys from the count to the end of the first window are INT_MAX: the first, the second
    // and the last of them, and the key a lowered count leaves there.
    {"vacant_key_first", vagaOcupada<kEntradas>, kEntradas, kEntradas, kChaveVaga},
    {"vacant_key_second", vagaOcupada<kEntradas + 1>, kEntradas, kEntradas + 1, kChaveVaga},
    {"vacant_key_last_of_the_window",
     [](Lista *li) {
       const int ultima = lista_interno::janela() - 1;
       lista_interno::defineChave(li, ultima, 10 * ultima);
     },
     kEntradas, kUltimaDaJanela, kChaveVaga},
    {"count_lowered_by_one",
     [](Lista *li) { lista_interno::defineQuantidade(li, lista_interno::quantidade(li) - 1); },
     kUltima, kUltima, kChaveVaga},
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

// What the check's line says after the list's address.
std::string restoDaMensagem(const Quebra &quebra) {
  const int quantidade =
      quebra.quantidade == kAcimaDaCapacidade ? lista_interno::capacidade() + 1 : quebra.quantidade;
  const int entrada =
      quebra.entrada == kUltimaDaJanela ? lista_interno::janela() - 1 : quebra.entrada;
  const char *invariante =
      quebra.invariante != nullptr ? quebra.invariante : textoDaContagem().c_str();
  return depoisDoEndereco(quantidade, entrada, invariante);
}

// A list of the given length, keys 0, 10, 20, ..., made of heap blocks that hold old bytes, as
// reused blocks do, so that an entry past the count holds only what the list wrote there.
ListaPtr listaDe(int entradas) {
  alloc_fail::fillServedBlocks(0xA5);
  ListaPtr li = novaLista();
  alloc_fail::fillServedBlocks(-1);
  std::vector<int> chaves;
  chaves.reserve(static_cast<std::size_t>(entradas));
  for (int i = 0; i < entradas; ++i) chaves.push_back(10 * i);
  insereTodas(li.get(), chaves);
  return li;
}

class Invariantes : public ::testing::TestWithParam<std::tuple<Quebra, Operacao>> {};

TEST_P(Invariantes, EveryOperationStopsOnABrokenListNamingTheInvariant) {
  LISTA_EXIGE_O_AUTOTESTE();
  const Quebra &quebra = std::get<0>(GetParam());
  const Operacao &operacao = std::get<1>(GetParam());
  ListaPtr li = listaDe(kEntradas);
  ASSERT_EQ(lista_interno::quantidade(li.get()), kEntradas);
  EXPECT_EXIT(
      {
        anunciaLista(li.get());
        quebra.quebra(li.get());
        operacao.chama(li.get());
      },
      terminouPorAbort, linhaDoAutoteste(operacao.funcao, restoDaMensagem(quebra)));
  // Only the child process broke its list: this one is whole and checks clean.
  EXPECT_EQ(lista_interno::quantidade(li.get()), kEntradas);
  operacao.chama(li.get());
  if (std::string(operacao.funcao) == "liberaLista") static_cast<void>(li.release());
}

INSTANTIATE_TEST_SUITE_P(Cases, Invariantes,
                         ::testing::Combine(::testing::ValuesIn(kQuebras),
                                            ::testing::ValuesIn(kOperacoes)),
                         nomeDoCaso);

// The self-check empties every pointer past the count, in the whole array, so that a count raised
// past the entries in use names the first entry it added, however long the list has grown: in a
// list block that held old non-null bytes, grown past half its capacity and to one entry short
// of it, as well as in the short list above.
class QuantidadeErguida : public ::testing::TestWithParam<int> {};

TEST_P(QuantidadeErguida, NamesTheFirstEntryPastTheEntriesInUse) {
  LISTA_EXIGE_O_AUTOTESTE();
  const int entradas = GetParam();
  ListaPtr li = listaDe(entradas);
  ASSERT_EQ(lista_interno::quantidade(li.get()), entradas);
  EXPECT_EXIT(
      {
        anunciaLista(li.get());
        lista_interno::defineQuantidade(li.get(), entradas + 1);
        Registro r{};
        buscaLista(li.get(), 0, &r);
      },
      terminouPorAbort,
      linhaDoAutoteste("buscaLista", depoisDoEndereco(entradas + 1, entradas, kSemRegistro)));
}

INSTANTIATE_TEST_SUITE_P(Lengths, QuantidadeErguida,
                         ::testing::Values(lista_interno::capacidade() / 2 + 1,
                                           3 * lista_interno::capacidade() / 4,
                                           lista_interno::capacidade() - 1));

// The check finds shared copies by sorting their addresses, which the heap chooses: in the lists
// of ten above, the shared copy may sort anywhere. In a list of two it is the only pair there is,
// so a check that leaves out the last pair of sorted copies misses it on every run.
TEST(CopiaCompartilhada, StopsTheNextOperationWhateverItsAddress) {
  LISTA_EXIGE_O_AUTOTESTE();
  ListaPtr li = listaDe(2);
  EXPECT_EXIT(
      {
        anunciaLista(li.get());
        lista_interno::compartilhaRegistro(li.get(), 1, 0);
        Registro r{};
        buscaLista(li.get(), 0, &r);
      },
      terminouPorAbort, linhaDoAutoteste("buscaLista", depoisDoEndereco(2, 0, kCompartilhado)));
}

// Addresses 2 GiB apart, as a large heap can hand out: an ordering that takes their difference
// as an int contradicts itself on them (each sorts below the other), and the sort may then leave
// the two equal addresses apart. Entry 1 holds a made-up address the check never reads through.
TEST(CopiaCompartilhada, IsFoundAmongAddressesFarApart) {
  LISTA_EXIGE_O_AUTOTESTE();
  ListaPtr li = listaDe(3);
  EXPECT_EXIT(
      {
        anunciaLista(li.get());
        lista_interno::desviaRegistro(li.get(), 1, 0, std::uintptr_t{1} << 31U);
        lista_interno::compartilhaRegistro(li.get(), 2, 0);
        Registro r{};
        buscaLista(li.get(), 0, &r);
      },
      terminouPorAbort, linhaDoAutoteste("buscaLista", depoisDoEndereco(3, 0, kCompartilhado)));
}

// A printing function that breaks the list it is walking, in its call for the entry of serial
// kQuebraNaSerie (the second), or of the last entry: the walk stops in that step, after the call
// and before it reads the next entry or returns, so the last record printed is that one. The
// lists hold keys 0, 10, 20, ... The fields follow the columns of the table below, not the
// order that packs them tightest.
struct QuebraNoPercurso {  // NOLINT(clang-analyzer-optin.performance.Padding)
  // cppcheck-suppress unusedStructMember ; read through nomeDoCaso and operator<<
  const char *nome;
  int entradas;  // the length of the list walked; kCheia for a full list
  void (*quebra)(Lista *);
  int quantidade;  // the count the line shows; kAcimaDaCapacidade for the capacity + 1
  int entrada;
  const char *invariante;  // null for the count's
  bool naUltima;           // broken in the call on the last entry, not on the second
};

constexpr int kCheia = -1;
constexpr int kQuebraNaSerie = 1;

constexpr QuebraNoPercurso kQuebrasNoPercurso[] = {
    // The count past the entries in use: without the check, the walk reads past the array.
    {"count_raised_by_one_in_a_full_list", kCheia,
     [](Lista *li) { lista_interno::defineQuantidade(li, lista_interno::quantidade(li) + 1); },
     kAcimaDaCapacidade, -1, nullptr, false},
    {"count_raised_by_one", kEntradas,
     [](Lista *li) { lista_interno::defineQuantidade(li, lista_interno::quantidade(li) + 1); },
     kEntradas + 1, kEntradas, kSemRegistro, false},
    {"count_raised_past_the_capacity", kEntradas,
     [](Lista *li) { lista_interno::defineQuantidade(li, lista_interno::capacidade() + 1); },
     kAcimaDaCapacidade, -1, nullptr, false},
    // A record nulled: without the check, the next call of the printing function is given null.
    {"next_record_nulled", kEntradas, semRegistro<2>, kEntradas, 2, kSemRegistro, false},
    {"current_record_nulled", kEntradas, semRegistro<1>, kEntradas, 1, kSemRegistro, false},
    {"last_record_nulled", kEntradas, semRegistro<kUltima>, kEntradas, kUltima, kSemRegistro,
     false},
    {"next_key_lowered", kEntradas, chaveAbaixo<2>, kEntradas, 2, kOrdem, false},
    {"next_record_shared", kEntradas, compartilha<2, 1>, kEntradas, 1, kCompartilhado, false},
    // In the call on the last entry: without the check after it, the walk ends and the broken
    // list goes back to the caller.
    {"count_raised_in_the_last_call", kEntradas,
     [](Lista *li) { lista_interno::defineQuantidade(li, lista_interno::quantidade(li) + 1); },
     kEntradas + 1, kEntradas, kSemRegistro, true},
    {"last_record_nulled_in_its_call", kEntradas, semRegistro<kUltima>, kEntradas, kUltima,
     kSemRegistro, true},
    {"last_key_lowered_in_its_call", kEntradas, chaveAbaixo<kUltima>, kEntradas, kUltima, kOrdem,
     true},
    {"vacant_key_taken_in_the_last_call", kEntradas, vagaOcupada<kEntradas>, kEntradas, kEntradas,
     kChaveVaga, true},
};

Lista *g_percorrida = nullptr;
void (*g_quebraDoPercurso)(Lista *) = nullptr;
int g_serieDaQuebra = kQuebraNaSerie;

// Says on standard error which record it was given, and breaks the list at g_serieDaQuebra.
void imprimeEQuebra(void *info) {
  const int serie = static_cast<const Registro *>(info)->serie;
  std::fprintf(stderr, "printed record %d\n", serie);
  std::fflush(stderr);
  if (serie == g_serieDaQuebra && g_quebraDoPercurso != nullptr) g_quebraDoPercurso(g_percorrida);
}

class PercursoQuebrado : public ::testing::TestWithParam<QuebraNoPercurso> {};

TEST_P(PercursoQuebrado, APrintingFunctionThatBreaksTheListStopsTheWalkBeforeTheNextEntry) {
  LISTA_EXIGE_O_AUTOTESTE();
  const QuebraNoPercurso &caso = GetParam();
  const int entradas = caso.entradas == kCheia ? lista_interno::capacidade() : caso.entradas;
  const int quantidade =
      caso.quantidade == kAcimaDaCapacidade ? lista_interno::capacidade() + 1 : caso.quantidade;
  const std::string invariante = caso.invariante != nullptr ? caso.invariante : textoDaContagem();
  ListaPtr li = listaDe(entradas);
  g_percorrida = li.get();
  g_quebraDoPercurso = caso.quebra;
  g_serieDaQuebra = caso.naUltima ? entradas - 1 : kQuebraNaSerie;
  EXPECT_EXIT(
      {
        anunciaLista(li.get());
        imprimeLista(li.get(), imprimeEQuebra);
      },
      terminouPorAbort,
      linhaDoAutoteste("imprimeLista", depoisDoEndereco(quantidade, caso.entrada, invariante),
                       "printed record " + std::to_string(g_serieDaQuebra)));
  // This process's list is whole: walked without a break, it shows every entry.
  g_quebraDoPercurso = nullptr;
  EXPECT_EQ(lista_testing::conteudo(li.get()).size(), static_cast<std::size_t>(entradas));
  g_percorrida = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, PercursoQuebrado, ::testing::ValuesIn(kQuebrasNoPercurso),
                         nomeDoCaso);

}  // namespace
