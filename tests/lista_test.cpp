// Behaviour of the keyed list: order, equal keys, removal, copies in and out, capacity, the
// printing walk and null arguments. Every check looks at the list through its own interface:
// imprimeLista shows the keys and the stored bytes, the allocation counters show what it took.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "alloc_fail.h"
#include "aluno.h"
#include "captura_saida.h"
#include "lista.h"
#include "lista_gtest.h"
#include "lista_interno.h"
#include "lista_testing.h"

namespace {

using lista_testing::bytesDe;
using lista_testing::capturaSaida;
using lista_testing::conteudo;
using lista_testing::Entrada;
using lista_testing::insereTodas;
using lista_testing::ListaPtr;
using lista_testing::nomeDoCaso;
using lista_testing::novaLista;
using lista_testing::operator<<;  // NOLINT(misc-unused-using-decls): GoogleTest finds it
using lista_testing::percorre;
using lista_testing::Registro;
using lista_testing::registro;

const int kCapacidade = lista_interno::capacidade();
const int kPasso = lista_interno::passo();

// The entries a list should show, given as (key, serial) pairs of registro().
std::vector<Entrada> esperado(const std::vector<std::pair<int, int>> &pares) {
  std::vector<Entrada> out;
  out.reserve(pares.size());
  for (const auto &[chave, serie] : pares) out.push_back({chave, bytesDe(registro(chave, serie))});
  return out;
}

// ---------------------------------------------------------------------------------------------
// Order: a table of insertion sequences and the (key, serial) order each one must end in.

struct CasoOrdem {
  // cppcheck-suppress unusedStructMember ; read through nomeDoCaso and operator<<
  const char *nome;
  std::vector<int> chaves;
  std::vector<std::pair<int, int>> ordem;
};

class Ordem : public ::testing::TestWithParam<CasoOrdem> {};

TEST_P(Ordem, KeepsKeysAscendingWithNewestFirstAmongEqualKeys) {
  const CasoOrdem &caso = GetParam();
  ListaPtr li = novaLista();
  ASSERT_NE(li, nullptr);
  insereTodas(li.get(), caso.chaves);

  const lista_testing::Percurso p = percorre(li.get(), sizeof(Registro));
  EXPECT_TRUE(p.coerente) << p.saida;
  EXPECT_EQ(p.entradas, esperado(caso.ordem));

  // A search finds the first of the equal keys, the one inserted last.
  for (const auto &entrada : caso.ordem) {
    const int chave = entrada.first;
    Registro achado{};
    ASSERT_EQ(buscaLista(li.get(), chave, &achado), 1) << chave;
    const auto primeiro = std::find_if(caso.ordem.begin(), caso.ordem.end(),
                                       [&](const auto &e) { return e.first == chave; });
    EXPECT_EQ(achado.serie, primeiro->second) << chave;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Ordem,
    ::testing::Values(
        CasoOrdem{"empty", {}, {}}, CasoOrdem{"one", {9}, {{9, 0}}},
        CasoOrdem{"shuffled", {2, 4, 1, 3}, {{1, 2}, {2, 0}, {3, 3}, {4, 1}}},
        CasoOrdem{"ascending", {1, 2, 3}, {{1, 0}, {2, 1}, {3, 2}}},
        CasoOrdem{"descending", {3, 2, 1}, {{1, 2}, {2, 1}, {3, 0}}},
        CasoOrdem{"negative", {0, -1, 5, -7}, {{-7, 3}, {-1, 1}, {0, 0}, {5, 2}}},
        CasoOrdem{
            "extremes", {INT_MAX, INT_MIN, 0, -1}, {{INT_MIN, 1}, {-1, 3}, {0, 2}, {INT_MAX, 0}}},
        CasoOrdem{"equal", {5, 5, 5}, {{5, 2}, {5, 1}, {5, 0}}},
        CasoOrdem{"equal_mixed", {5, 3, 5, 7, 5}, {{3, 1}, {5, 4}, {5, 2}, {5, 0}, {7, 3}}}),
    nomeDoCaso);

// ---------------------------------------------------------------------------------------------
// Removal: a table of lists, the key removed, and what must be left.

struct CasoRemocao {
  // cppcheck-suppress unusedStructMember ; read through nomeDoCaso and operator<<
  const char *nome;
  std::vector<int> chaves;
  int removida;
  int resultado;
  std::vector<std::pair<int, int>> resto;
};

class Remocao : public ::testing::TestWithParam<CasoRemocao> {};

TEST_P(Remocao, RemovesTheFirstEntryWithTheKeyAndKeepsTheRest) {
  const CasoRemocao &caso = GetParam();
  ListaPtr li = novaLista();
  insereTodas(li.get(), caso.chaves);
  const long vivos = alloc_fail::liveBlocks();

  EXPECT_EQ(removeLista(li.get(), caso.removida), caso.resultado);
  EXPECT_EQ(conteudo(li.get()), esperado(caso.resto));
  // A removal frees exactly the one record copy; a miss frees nothing.
  EXPECT_EQ(alloc_fail::liveBlocks(), vivos - caso.resultado);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Remocao,
    ::testing::Values(CasoRemocao{"first", {1, 2, 3}, 1, 1, {{2, 1}, {3, 2}}},
                      CasoRemocao{"middle", {1, 2, 3}, 2, 1, {{1, 0}, {3, 2}}},
                      CasoRemocao{"last", {1, 2, 3}, 3, 1, {{1, 0}, {2, 1}}},
                      CasoRemocao{"only", {7}, 7, 1, {}}, CasoRemocao{"empty", {}, 1, 0, {}},
                      CasoRemocao{"missing_between", {1, 3}, 2, 0, {{1, 0}, {3, 1}}},
                      CasoRemocao{"missing_below", {1, 3}, 0, 0, {{1, 0}, {3, 1}}},
                      CasoRemocao{"missing_above", {1, 3}, 4, 0, {{1, 0}, {3, 1}}},
                      CasoRemocao{"newest_of_equal", {5, 6, 5}, 5, 1, {{5, 0}, {6, 1}}},
                      CasoRemocao{"negative", {-2, 0, -9}, -9, 1, {{-2, 0}, {0, 1}}}),
    nomeDoCaso);

TEST(ChavesIguais, SearchAndRemovalTakeTheNewestFirst) {
  ListaPtr li = novaLista();
  const Registro a = registro(5, 1);
  const Registro b = registro(5, 2);
  ASSERT_EQ(insereLista(li.get(), 5, &a), 1);
  ASSERT_EQ(insereLista(li.get(), 5, &b), 1);
  EXPECT_EQ(conteudo(li.get()), esperado({{5, 2}, {5, 1}}));

  Registro achado{};
  ASSERT_EQ(buscaLista(li.get(), 5, &achado), 1);
  EXPECT_EQ(bytesDe(achado), bytesDe(b));

  ASSERT_EQ(removeLista(li.get(), 5), 1);
  EXPECT_EQ(conteudo(li.get()), esperado({{5, 1}}));
  ASSERT_EQ(removeLista(li.get(), 5), 1);
  EXPECT_TRUE(conteudo(li.get()).empty());
  EXPECT_EQ(removeLista(li.get(), 5), 0);
}

// ---------------------------------------------------------------------------------------------
// Copies: the list keeps its own bytes, and copies out exactly one record.

TEST(Copias, ChangingTheCallersRecordAfterInsertionChangesNothing) {
  ListaPtr li = novaLista();
  Registro r = registro(3, 30);
  ASSERT_EQ(insereLista(li.get(), 3, &r), 1);
  r.serie = -1;
  std::strcpy(r.rotulo, "outro");
  EXPECT_EQ(conteudo(li.get()), esperado({{3, 30}}));
}

TEST(Copias, SearchCopiesExactlyOneRecordAndTheBufferIsTheCallers) {
  ListaPtr li = novaLista();
  insereTodas(li.get(), {4, 8});

  // A buffer one record long plus a guard zone that no copy may reach.
  constexpr std::size_t kGuarda = 16;
  unsigned char buffer[sizeof(Registro) + kGuarda];
  std::memset(buffer, 0xAB, sizeof buffer);
  ASSERT_EQ(buscaLista(li.get(), 8, buffer), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), sizeof(Registro)),
            bytesDe(registro(8, 1)));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer) + sizeof(Registro), kGuarda),
            std::string(kGuarda, '\xAB'));

  std::memset(buffer, 0, sizeof(Registro));  // the caller's buffer, not the list's record
  EXPECT_EQ(conteudo(li.get()), esperado({{4, 0}, {8, 1}}));
}

TEST(Copias, AMissLeavesTheBufferUntouched) {
  ListaPtr empty = novaLista();
  ListaPtr li = novaLista();
  insereTodas(li.get(), {1, 3});
  for (Lista *l : {empty.get(), li.get()}) {
    for (int chave : {0, 2, 4, INT_MIN, INT_MAX}) {
      unsigned char buffer[sizeof(Registro)];
      std::memset(buffer, 0x5A, sizeof buffer);
      EXPECT_EQ(buscaLista(l, chave, buffer), 0) << chave;
      EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), sizeof buffer),
                std::string(sizeof buffer, '\x5A'))
          << chave;
    }
  }
}

// Record sizes: every record copy is one heap block of exactly the list's record size, copied in
// and out byte for byte, and freed on removal and on release. The sizes are every size from 1 to
// 300 bytes, beyond every boundary a copy made of fixed pieces could have (two pieces of up to
// 128 bytes each), a page, 64 KiB and more (beyond the size from which the C library maps blocks
// of their own, up to tens of MiB), 0 and negative sizes. With a size of 0 an insertion succeeds
// exactly when this C library's malloc(0) gives a block; with a negative size every insertion is
// refused without a request to the heap, so neither the C library nor a sanitizer ever sees an
// impossible one.
class TamanhoDoRegistro : public ::testing::TestWithParam<int> {};

TEST_P(TamanhoDoRegistro, EachRecordIsOneBlockCopiedInAndOutExactly) {
  const int tamanho = GetParam();
  const std::size_t n = tamanho < 0 ? 0 : static_cast<std::size_t>(tamanho);
  int resultado = 0;
  if (tamanho >= 0) {
    // Asks for 0 bytes on purpose when n is 0: the probe of what this C library's malloc(0) gives.
    void *sonda = std::malloc(n);  // NOLINT(clang-analyzer-optin.portability.UnixAPI)
    resultado = sonda != nullptr ? 1 : 0;
    std::free(sonda);
  }
  constexpr std::size_t kGuarda = 32;
  constexpr char kByteGuarda = '\xA5';
  // The record of key k: byte i is (j * 7 + j / 251 + k) mod 256 with j = i mod 65521, so that
  // the bytes repeat only a prime number of bytes apart. The period is written once and then
  // copied along, which keeps records of tens of MiB quick to make.
  auto registroDe = [&](int chave) {
    constexpr std::size_t kPeriodo = 65521;
    std::string b(std::min(n, kPeriodo), '\0');
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 7 + i / 251 + chave);
    while (b.size() < n) b.append(b, 0, std::min(b.size(), n - b.size()));
    return b;
  };
  const std::vector<std::string> registros = {registroDe(0), registroDe(1), registroDe(2),
                                              registroDe(3)};

  const long antes = alloc_fail::liveBlocks();
  alloc_fail::disarm();
  Lista *li = criaLista(tamanho);
  ASSERT_NE(li, nullptr);
  EXPECT_EQ(alloc_fail::requests(), 1);  // the list is a single block

  for (int chave : {2, 1, 3}) {
    // The caller's record sits between guard bytes, which no copy may read into the list.
    std::string origem =
        std::string(kGuarda, kByteGuarda) + registros[chave] + std::string(kGuarda, kByteGuarda);
    alloc_fail::disarm();
    ASSERT_EQ(insereLista(li, chave, &origem[kGuarda]), resultado) << chave;
    EXPECT_EQ(alloc_fail::requests(), tamanho < 0 ? 0 : 1) << chave;
    if (tamanho >= 0) {
      EXPECT_EQ(alloc_fail::lastRequestSize(), n) << chave;
    }
  }
  EXPECT_EQ(alloc_fail::liveBlocks(), antes + 1 + 3L * resultado);

  const std::vector<Entrada> guardadas = conteudo(li, n);
  ASSERT_EQ(guardadas.size(), resultado == 1 ? 3u : 0u);
  for (std::size_t i = 0; i < guardadas.size(); ++i) {
    EXPECT_EQ(guardadas[i].chave, static_cast<int>(i) + 1);
    EXPECT_TRUE(guardadas[i].bytes == registros[i + 1]) << "stored record of key " << i + 1;
  }

  // A search writes exactly the record between the guards of the caller's buffer, and a miss
  // writes nothing.
  const std::string vazio(kGuarda + n + kGuarda, kByteGuarda);
  for (int chave : {1, 2, 3, 4}) {
    std::string destino = vazio;
    const int achou = buscaLista(li, chave, &destino[kGuarda]);
    EXPECT_EQ(achou, chave <= 3 ? resultado : 0) << chave;
    const std::string &meio =
        chave <= 3 && resultado == 1 ? registros[static_cast<std::size_t>(chave)] : vazio;
    EXPECT_TRUE(destino.compare(0, kGuarda, vazio, 0, kGuarda) == 0 &&
                destino.compare(kGuarda, n, meio, 0, n) == 0 &&
                destino.compare(kGuarda + n, kGuarda, vazio, 0, kGuarda) == 0)
        << "the buffer of a search for key " << chave;
  }

  EXPECT_EQ(removeLista(li, 2), resultado);
  EXPECT_EQ(alloc_fail::liveBlocks(), antes + 1 + 2L * resultado);
  alloc_fail::disarm();
  liberaLista(li);
  EXPECT_EQ(alloc_fail::requests(), 0);
  EXPECT_EQ(alloc_fail::liveBlocks(), antes);
}

std::vector<int> tamanhosDeRegistro() {
  std::vector<int> tamanhos = {INT_MIN, -48, -1, 0};
  for (int t = 1; t <= 300; ++t) tamanhos.push_back(t);
  tamanhos.insert(tamanhos.end(), {4096, 64 * 1024, 1024 * 1024 + 1, 32 * 1024 * 1024 + 1});
  return tamanhos;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TamanhoDoRegistro, ::testing::ValuesIn(tamanhosDeRegistro()),
                         nomeDoCaso);

// ---------------------------------------------------------------------------------------------
// Every position, in lists whose lengths sit around the scan's group size (PASSO entries) and
// search's window (JANELA).

class TodasAsPosicoes : public ::testing::TestWithParam<int> {};

TEST_P(TodasAsPosicoes, FindsAndFillsEachPosition) {
  const int n = GetParam();
  std::vector<int> pares;  // keys 0, 2, 4, ...: position p holds key 2p
  pares.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) pares.push_back(2 * i);

  ListaPtr li = novaLista();
  insereTodas(li.get(), pares);
  for (int p = 0; p < n; ++p) {
    Registro achado{};
    ASSERT_EQ(buscaLista(li.get(), 2 * p, &achado), 1) << p;
    EXPECT_EQ(achado.serie, p);
    EXPECT_EQ(buscaLista(li.get(), 2 * p + 1, &achado), 0) << p;
  }

  if (n == kCapacidade) return;  // no room to insert
  for (int p = 0; p <= n; ++p) {
    ListaPtr outra = novaLista();
    insereTodas(outra.get(), pares);
    const Registro r = registro(2 * p - 1, 500);
    ASSERT_EQ(insereLista(outra.get(), 2 * p - 1, &r), 1);
    const std::vector<Entrada> agora = conteudo(outra.get());
    ASSERT_EQ(agora.size(), static_cast<std::size_t>(n + 1));
    EXPECT_EQ(agora[static_cast<std::size_t>(p)].bytes, bytesDe(r)) << "position " << p;
    ASSERT_EQ(removeLista(outra.get(), 2 * p - 1), 1);
    EXPECT_EQ(conteudo(outra.get()), conteudo(li.get())) << "position " << p;
  }
}

// Around one and two groups of the scan and one and two windows of search (which may be the
// same lengths), and the last two lengths up to the capacity.
std::vector<int> comprimentosDasPosicoes() {
  std::vector<int> n;
  for (int grupo : {kPasso, lista_interno::janela()}) {
    n.insert(n.end(), {grupo - 1, grupo, grupo + 1, 2 * grupo - 1, 2 * grupo, 2 * grupo + 1});
  }
  n.insert(n.end(), {kCapacidade - 1, kCapacidade});
  std::sort(n.begin(), n.end());
  n.erase(std::unique(n.begin(), n.end()), n.end());
  return n;
}

INSTANTIATE_TEST_SUITE_P(Lengths, TodasAsPosicoes, ::testing::ValuesIn(comprimentosDasPosicoes()),
                         nomeDoCaso);

// ---------------------------------------------------------------------------------------------
// Capacity: boundary sizes 0, 1, full - 1, full and full + 1.

class Capacidade : public ::testing::TestWithParam<int> {};

TEST_P(Capacidade, AcceptsUpToTheCapacity) {
  const int n = GetParam();
  ListaPtr li = novaLista();
  std::vector<int> chaves;
  chaves.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) chaves.push_back(2 * i);  // even keys, so any new key fits between
  insereTodas(li.get(), chaves);
  const std::vector<Entrada> antes = conteudo(li.get());
  ASSERT_EQ(antes.size(), static_cast<std::size_t>(n));

  // A key that goes in front of every entry, one in the middle and one at the end.
  for (int chave : {-1, n - 1, 2 * n + 1}) {
    const Registro r = registro(chave, 1000);
    alloc_fail::disarm();
    const int resultado = insereLista(li.get(), chave, &r);
    const long pedidos = alloc_fail::requests();
    if (n >= kCapacidade) {
      EXPECT_EQ(resultado, 0) << chave;
      EXPECT_EQ(pedidos, 0) << "a full list allocated for key " << chave;
      EXPECT_EQ(conteudo(li.get()), antes);
    } else {
      EXPECT_EQ(resultado, 1) << chave;
      ASSERT_EQ(removeLista(li.get(), chave), 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boundaries, Capacidade,
                         ::testing::Values(0, 1, kCapacidade - 1, kCapacidade));

TEST(CapacidadeCheia, AfterOneRemovalAFullListAcceptsAgain) {
  ListaPtr li = novaLista();
  std::vector<int> chaves(kCapacidade);
  for (int i = 0; i < kCapacidade; ++i) chaves[static_cast<std::size_t>(i)] = i;
  insereTodas(li.get(), chaves);
  const int meio = kCapacidade / 2;  // a key in the list, away from both ends
  const auto em = static_cast<std::size_t>(meio);
  const Registro extra = registro(meio, 7);
  ASSERT_EQ(insereLista(li.get(), meio, &extra), 0);

  ASSERT_EQ(removeLista(li.get(), 0), 1);  // the first entry: everything moves down
  ASSERT_EQ(insereLista(li.get(), meio, &extra), 1);
  const std::vector<Entrada> agora = conteudo(li.get());
  ASSERT_EQ(agora.size(), static_cast<std::size_t>(kCapacidade));
  EXPECT_EQ(agora.front(), esperado({{1, 1}}).front());
  EXPECT_EQ(agora[em - 1], esperado({{meio, 7}}).front());
  EXPECT_EQ(agora[em], esperado({{meio, meio}}).front());
  EXPECT_EQ(agora.back(), esperado({{kCapacidade - 1, kCapacidade - 1}}).front());
  EXPECT_EQ(insereLista(li.get(), meio, &extra), 0);
}

// ---------------------------------------------------------------------------------------------
// The printing walk.

TEST(Impressao, WritesEachKeyLineBeforeTheRecordsOwnLines) {
  ListaPtr li = novaLista();
  insereTodas(li.get(), {1, -3, 0});
  const std::string saida = capturaSaida([&] {
    imprimeLista(li.get(), [](void *info) {
      std::printf("[%d]\n", static_cast<const Registro *>(info)->serie);
    });
  });
  EXPECT_EQ(saida, "Chave: -3\n[1]\nChave: 0\n[2]\nChave: 1\n[0]\n");
}

TEST(Impressao, AnEmptyListWritesNothing) {
  ListaPtr li = novaLista();
  const lista_testing::Percurso p = percorre(li.get(), sizeof(Registro));
  EXPECT_EQ(p.saida, "");
  EXPECT_TRUE(p.entradas.empty());
}

TEST(Impressao, ThePrintingFunctionGetsTheListsOwnCopy) {
  ListaPtr li = novaLista();
  const Registro r = registro(2, 20);
  ASSERT_EQ(insereLista(li.get(), 2, &r), 1);

  const lista_testing::Percurso primeiro = percorre(li.get(), sizeof(Registro));
  const lista_testing::Percurso segundo = percorre(li.get(), sizeof(Registro));
  ASSERT_EQ(primeiro.enderecos.size(), 1u);
  EXPECT_NE(primeiro.enderecos[0], static_cast<const void *>(&r));
  EXPECT_EQ(primeiro.enderecos, segundo.enderecos);  // the same block each time, not a duplicate

  // Writing through that pointer writes the stored record itself.
  static_cast<Registro *>(primeiro.enderecos[0])->serie = 21;
  Registro achado{};
  ASSERT_EQ(buscaLista(li.get(), 2, &achado), 1);
  EXPECT_EQ(achado.serie, 21);
}

// The walk's index goes up by one after every entry and the count is read again, so a change made
// by the printing function shifts what the following steps see. The list holds 10, 20, 30, 40
// (serials 0 to 3); the printing function acts once, while the walk is at 20. Each line printed
// is the key and, in brackets, the serial of the record the printing function got.
struct CasoDoPercurso {
  const char *nome;
  void (*acao)(Lista *);
  const char *saida;
};

Lista *g_percorrida = nullptr;
const CasoDoPercurso *g_caso = nullptr;

void insereNova(Lista *li, int chave) {
  const Registro r = registro(chave, 9);
  ASSERT_EQ(insereLista(li, chave, &r), 1);
}

constexpr CasoDoPercurso kMudancas[] = {
    {"nothing", nullptr, "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 30\n[2]\nChave: 40\n[3]\n"},
    // 30 moves down into the index just shown and is skipped.
    {"remove the current entry", [](Lista *l) { removeLista(l, 20); },
     "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 40\n[3]\n"},
    {"remove an earlier entry", [](Lista *l) { removeLista(l, 10); },
     "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 40\n[3]\n"},
    // A removed later entry is simply not shown; nothing else is skipped.
    {"remove the next entry", [](Lista *l) { removeLista(l, 30); },
     "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 40\n[3]\n"},
    {"remove the last entry", [](Lista *l) { removeLista(l, 40); },
     "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 30\n[2]\n"},
    // 20 moves up into the next index and is shown again; the new entry is not shown.
    {"insert before the current entry", [](Lista *l) { insereNova(l, 5); },
     "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 20\n[1]\nChave: 30\n[2]\n"
     "Chave: 40\n[3]\n"},
    // An equal key goes in front of the current entry, so the same happens.
    {"insert the current key", [](Lista *l) { insereNova(l, 20); },
     "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 20\n[1]\nChave: 30\n[2]\n"
     "Chave: 40\n[3]\n"},
    {"insert right after the current entry", [](Lista *l) { insereNova(l, 25); },
     "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 25\n[9]\nChave: 30\n[2]\n"
     "Chave: 40\n[3]\n"},
    {"insert after the last entry", [](Lista *l) { insereNova(l, 99); },
     "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 30\n[2]\nChave: 40\n[3]\n"
     "Chave: 99\n[9]\n"},
};

TEST(Impressao, AChangeMadeByThePrintingFunctionShiftsTheFollowingSteps) {
  for (const CasoDoPercurso &caso : kMudancas) {
    SCOPED_TRACE(caso.nome);
    ListaPtr li = novaLista();
    insereTodas(li.get(), {10, 20, 30, 40});
    g_percorrida = li.get();
    g_caso = &caso;
    const std::string saida = capturaSaida([&] {
      imprimeLista(li.get(), [](void *info) {
        const Registro *r = static_cast<const Registro *>(info);
        std::printf("[%d]\n", r->serie);
        if (g_caso != nullptr && g_caso->acao != nullptr && r->chave == 20 && r->serie == 1) {
          void (*acao)(Lista *) = g_caso->acao;
          g_caso = nullptr;  // once only: the record seen twice must not act again
          acao(g_percorrida);
        }
      });
    });
    g_percorrida = nullptr;
    EXPECT_EQ(saida, caso.saida);
  }
}

// A printing function that inserts before the current entry at every call sees that entry again
// at every step; the walk ends once the list is full and the insertions are refused.
TEST(Impressao, InsertingBeforeTheCurrentEntryEveryTimeEndsWhenTheListIsFull) {
  ListaPtr li = novaLista();
  insereTodas(li.get(), {10});
  g_percorrida = li.get();
  const std::string saida = capturaSaida([&] {
    imprimeLista(li.get(), [](void *) {
      const Registro r = registro(0, 9);
      insereLista(g_percorrida, 0, &r);
    });
  });
  g_percorrida = nullptr;
  std::string esperada;
  for (int i = 0; i < kCapacidade; ++i) esperada += "Chave: 10\n";
  EXPECT_EQ(saida, esperada);
  std::vector<std::pair<int, int>> pares(kCapacidade - 1, {0, 9});
  pares.emplace_back(10, 0);
  EXPECT_EQ(conteudo(li.get()), esperado(pares));
}

// A printing function may walk and search the list being walked, and other lists, inside the
// walk: the inner calls see the same list and leave the outer walk where it was.
Lista *g_externa = nullptr;
Lista *g_outra = nullptr;

void imprimeSerie(void *info) {
  std::printf("  [%d]\n", static_cast<const Registro *>(info)->serie);
}

void percorreDentro(void *info) {
  const Registro *r = static_cast<const Registro *>(info);
  std::printf("<%d>\n", r->serie);
  if (r->serie == 0) imprimeLista(g_externa, imprimeSerie);
  imprimeLista(g_outra, imprimeSerie);
  for (const auto &[lista, chave] : {std::pair{g_externa, 3}, std::pair{g_outra, r->chave + 6}}) {
    Registro achado = registro(0, -1);
    const int achou = buscaLista(lista, chave, &achado);
    std::printf("busca %d: %d [%d]\n", chave, achou, achado.serie);
  }
}

TEST(Impressao, APrintingFunctionMayWalkAndSearchListsInsideAWalk) {
  ListaPtr li = novaLista();
  ListaPtr outra = novaLista();
  insereTodas(li.get(), {1, 3});
  insereTodas(outra.get(), {8, 7});
  g_externa = li.get();
  g_outra = outra.get();
  const std::string saida = capturaSaida([&] { imprimeLista(li.get(), percorreDentro); });
  g_externa = g_outra = nullptr;
  EXPECT_EQ(saida,
            "Chave: 1\n<0>\n"
            "Chave: 1\n  [0]\nChave: 3\n  [1]\n"
            "Chave: 7\n  [1]\nChave: 8\n  [0]\n"
            "busca 3: 1 [1]\nbusca 7: 1 [1]\n"
            "Chave: 3\n<1>\n"
            "Chave: 7\n  [1]\nChave: 8\n  [0]\n"
            "busca 3: 1 [1]\nbusca 9: 0 [-1]\n");
}

// ---------------------------------------------------------------------------------------------
// Null arguments are refused without touching anything, whatever the list's record size: 0, 1,
// the tests' own record, the demonstration's record, and negative.

// A printing function that shows every call, so that a walk that should not call it is seen to.
void mostraChamada(void * /*info*/) {
  std::printf("chamada\n");
}

class ArgumentosNulos : public ::testing::TestWithParam<int> {};

TEST_P(ArgumentosNulos, AreRefusedAndChangeNothing) {
  const int tamanho = GetParam();
  const std::size_t n = tamanho < 0 ? 0 : static_cast<std::size_t>(tamanho);
  ListaPtr li = novaLista(tamanho);
  ASSERT_NE(li, nullptr);
  // Entries where the size lets the list hold them; a record of any size can be read from r.
  std::vector<unsigned char> r(n + 1, 0x42);
  for (int chave : {1, 2}) insereLista(li.get(), chave, r.data());
  const std::vector<Entrada> antes = conteudo(li.get(), n);
  const long vivos = alloc_fail::liveBlocks();

  alloc_fail::disarm();
  EXPECT_EQ(insereLista(nullptr, 3, r.data()), 0);
  EXPECT_EQ(insereLista(li.get(), 3, nullptr), 0);
  EXPECT_EQ(insereLista(li.get(), 1, nullptr), 0);
  EXPECT_EQ(alloc_fail::requests(), 0);
  std::vector<unsigned char> buffer(n + 16, 0x5A);
  EXPECT_EQ(buscaLista(nullptr, 1, buffer.data()), 0);
  EXPECT_EQ(buffer, std::vector<unsigned char>(n + 16, 0x5A));
  EXPECT_EQ(buscaLista(li.get(), 1, nullptr), 0);
  EXPECT_EQ(removeLista(nullptr, 1), 0);
  EXPECT_EQ(capturaSaida([] { imprimeLista(nullptr, mostraChamada); }), "");
  EXPECT_EQ(capturaSaida([&] { imprimeLista(li.get(), nullptr); }), "");
  liberaLista(nullptr);

  EXPECT_EQ(alloc_fail::liveBlocks(), vivos);
  EXPECT_EQ(r, std::vector<unsigned char>(n + 1, 0x42));
  EXPECT_EQ(conteudo(li.get(), n), antes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ArgumentosNulos,
                         ::testing::Values(0, 1, static_cast<int>(sizeof(Registro)),
                                           static_cast<int>(sizeof(aluno)), -1),
                         nomeDoCaso);

// ---------------------------------------------------------------------------------------------
// Creation and release.

TEST(CicloDeVida, CreationTakesOneBlockAndReleaseFreesEveryCopy) {
  for (int n : {0, 1, 5, kCapacidade}) {
    const long antes = alloc_fail::liveBlocks();
    Lista *li = criaLista(static_cast<int>(sizeof(Registro)));
    ASSERT_NE(li, nullptr);
    EXPECT_EQ(alloc_fail::liveBlocks(), antes + 1);
    std::vector<int> chaves(static_cast<std::size_t>(n), 4);
    insereTodas(li, chaves);
    EXPECT_EQ(alloc_fail::liveBlocks(), antes + 1 + n);
    liberaLista(li);
    EXPECT_EQ(alloc_fail::liveBlocks(), antes) << n;
  }
}

TEST(CicloDeVida, AnySizeIsAccepted) {
  for (int tamanho : {0, -1, INT_MIN, INT_MAX}) {
    ListaPtr li = novaLista(tamanho);
    EXPECT_NE(li, nullptr) << tamanho;
  }
}

}  // namespace
