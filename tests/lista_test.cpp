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
#include "lista.h"
#include "lista_testing.h"

namespace {

using lista_testing::bytesDe;
using lista_testing::capturaSaida;
using lista_testing::conteudo;
using lista_testing::Entrada;
using lista_testing::ListaPtr;
using lista_testing::novaLista;
using lista_testing::percorre;
using lista_testing::Registro;
using lista_testing::registro;

constexpr int kCapacidade = 100;

// Inserts registro(keys[i], i) for every i, expecting each insertion to succeed.
void insereTodas(Lista *li, const std::vector<int> &keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Registro r = registro(keys[i], static_cast<int>(i));
    ASSERT_EQ(insereLista(li, keys[i], &r), 1) << "insertion " << i << " of key " << keys[i];
  }
}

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
  const char *nome;
  std::vector<int> chaves;
  std::vector<std::pair<int, int>> ordem;
};

void PrintTo(const CasoOrdem &caso, std::ostream *os) {
  *os << caso.nome;
}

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
    [](const auto &info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
// Removal: a table of lists, the key removed, and what must be left.

struct CasoRemocao {
  const char *nome;
  std::vector<int> chaves;
  int removida;
  int resultado;
  std::vector<std::pair<int, int>> resto;
};

void PrintTo(const CasoRemocao &caso, std::ostream *os) {
  *os << caso.nome;
}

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
    [](const auto &info) { return std::string(info.param.nome); });

TEST(EqualKeys, SearchAndRemovalTakeTheNewestFirst) {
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

TEST(Copies, ChangingTheCallersRecordAfterInsertionChangesNothing) {
  ListaPtr li = novaLista();
  Registro r = registro(3, 30);
  ASSERT_EQ(insereLista(li.get(), 3, &r), 1);
  r.serie = -1;
  std::strcpy(r.rotulo, "outro");
  EXPECT_EQ(conteudo(li.get()), esperado({{3, 30}}));
}

TEST(Copies, SearchCopiesExactlyOneRecordAndTheBufferIsTheCallers) {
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

TEST(Copies, AMissLeavesTheBufferUntouched) {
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

// Every record copy is one heap block of exactly the list's record size, freed on release.
class TamanhoDoRegistro : public ::testing::TestWithParam<int> {};

TEST_P(TamanhoDoRegistro, EachInsertionTakesOneBlockOfTheRecordSize) {
  const int tamanho = GetParam();
  const long antes = alloc_fail::liveBlocks();
  alloc_fail::disarm();
  Lista *li = criaLista(tamanho);
  ASSERT_NE(li, nullptr);
  EXPECT_EQ(alloc_fail::requests(), 1);  // the list is a single block

  std::vector<unsigned char> bytes(static_cast<std::size_t>(tamanho));
  for (int chave = 0; chave < 3; ++chave) {
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i + chave);
    alloc_fail::disarm();
    ASSERT_EQ(insereLista(li, chave, bytes.data()), 1);
    EXPECT_EQ(alloc_fail::requests(), 1);
    EXPECT_EQ(alloc_fail::lastRequestSize(), static_cast<std::size_t>(tamanho));
  }
  const std::vector<Entrada> guardadas = conteudo(li, bytes.size());
  ASSERT_EQ(guardadas.size(), 3u);
  EXPECT_EQ(guardadas[2].bytes, std::string(bytes.begin(), bytes.end()));

  alloc_fail::disarm();
  liberaLista(li);
  EXPECT_EQ(alloc_fail::requests(), 0);
  EXPECT_EQ(alloc_fail::liveBlocks(), antes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TamanhoDoRegistro, ::testing::Values(1, 3, 16, 57, 4096));

// A size of 0 makes empty records: each insertion asks the heap for 0 bytes, and succeeds exactly
// when this C library's malloc(0) gives a block; a search then copies nothing.
TEST(TamanhoDoRegistro, ZeroMakesEmptyRecordsWhereMallocOfZeroGivesABlock) {
  // Asks for 0 bytes on purpose: the probe of what this C library's malloc(0) gives.
  void *sonda = std::malloc(0);  // NOLINT(clang-analyzer-optin.portability.UnixAPI)
  const int resultado = sonda != nullptr ? 1 : 0;
  std::free(sonda);

  ListaPtr li = novaLista(0);
  ASSERT_NE(li, nullptr);
  const unsigned char nada = 0;
  for (int chave : {2, 1}) {
    alloc_fail::disarm();
    EXPECT_EQ(insereLista(li.get(), chave, &nada), resultado) << chave;
    EXPECT_EQ(alloc_fail::lastRequestSize(), 0u);
  }
  unsigned char buffer[4] = {0xAB, 0xAB, 0xAB, 0xAB};
  EXPECT_EQ(buscaLista(li.get(), 1, buffer), resultado);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(buffer), sizeof buffer),
            std::string(sizeof buffer, '\xAB'));
  const std::vector<Entrada> vazias = {{1, ""}, {2, ""}};
  EXPECT_EQ(conteudo(li.get(), 0), resultado == 1 ? vazias : std::vector<Entrada>{});
}

// Record sizes at the edges: empty records, one byte, and records of 64 KiB and more (the last
// beyond the size from which the C library maps blocks of their own). Each record is copied in
// and out exactly: the guard bytes on both sides of the caller's buffers stay as they were.
class TamanhoNosLimites : public ::testing::TestWithParam<int> {};

TEST_P(TamanhoNosLimites, InsertionAndSearchCopyExactlyTheRecordSize) {
  const int tamanho = GetParam();
  const std::size_t n = static_cast<std::size_t>(tamanho);
  constexpr std::size_t kGuarda = 32;
  constexpr unsigned char kByteGuarda = 0xA5;
  // The heap decides whether a record of 0 bytes can be stored: the C library may answer a request
  // of 0 bytes with null, and then the insertion fails. Any other size here is served.
  void *sonda = std::malloc(n);
  const int resultado = sonda != nullptr ? 1 : 0;
  std::free(sonda);

  ListaPtr li = novaLista(tamanho);
  ASSERT_NE(li, nullptr);
  // Buffers of guard, record, guard; the record of key k is the bytes (i * 7 + k) % 256.
  auto buffer = [&] { return std::vector<unsigned char>(kGuarda + n + kGuarda, kByteGuarda); };
  auto registroDe = [&](int chave) {
    std::vector<unsigned char> b = buffer();
    for (std::size_t i = 0; i < n; ++i) b[kGuarda + i] = static_cast<unsigned char>(i * 7 + chave);
    return b;
  };
  const std::vector<unsigned char> vazio = buffer();

  for (int chave : {2, 1, 3}) {
    const std::vector<unsigned char> origem = registroDe(chave);
    alloc_fail::disarm();
    ASSERT_EQ(insereLista(li.get(), chave, origem.data() + kGuarda), resultado) << chave;
    EXPECT_EQ(alloc_fail::requests(), 1);
    EXPECT_EQ(alloc_fail::lastRequestSize(), n);
  }
  const std::vector<Entrada> guardadas = conteudo(li.get(), n);
  ASSERT_EQ(guardadas.size(), resultado == 1 ? 3u : 0u);
  for (std::size_t i = 0; i < guardadas.size(); ++i) {
    const std::vector<unsigned char> origem = registroDe(static_cast<int>(i) + 1);
    EXPECT_EQ(guardadas[i].chave, static_cast<int>(i) + 1);
    EXPECT_EQ(guardadas[i].bytes, std::string(origem.begin() + kGuarda, origem.end() - kGuarda));
  }

  for (int chave : {1, 2, 3, 4}) {
    std::vector<unsigned char> destino = buffer();
    const int achou = buscaLista(li.get(), chave, destino.data() + kGuarda);
    EXPECT_EQ(achou, chave <= 3 ? resultado : 0) << chave;
    EXPECT_EQ(destino, achou == 1 ? registroDe(chave) : vazio) << "key " << chave;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TamanhoNosLimites,
                         ::testing::Values(0, 1, 64 * 1024, 1024 * 1024 + 1));

// A negative record size is kept by criaLista, but no record of that size exists: every insertion
// is refused without a request to the heap (so neither the C library nor a sanitizer sees an
// impossible one), nothing is kept, and the list stays empty.
TEST(TamanhoDoRegistro, ANegativeSizeIsRefusedWithoutAskingTheHeap) {
  for (int tamanho : {-1, -48, INT_MIN}) {
    ListaPtr li = novaLista(tamanho);
    ASSERT_NE(li, nullptr) << tamanho;
    const Registro r = registro(1, 1);
    const long antes = alloc_fail::liveBlocks();
    for (int chave : {1, INT_MIN, INT_MAX}) {
      alloc_fail::disarm();
      EXPECT_EQ(insereLista(li.get(), chave, &r), 0) << tamanho << ", key " << chave;
      EXPECT_EQ(alloc_fail::requests(), 0) << tamanho << ", key " << chave;
    }
    EXPECT_EQ(alloc_fail::liveBlocks(), antes) << tamanho;
    unsigned char destino[sizeof(Registro)];
    std::memset(destino, 0x3C, sizeof destino);
    EXPECT_EQ(buscaLista(li.get(), 1, destino), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(destino), sizeof destino),
              std::string(sizeof destino, '\x3C'));
    EXPECT_EQ(removeLista(li.get(), 1), 0);
    EXPECT_EQ(percorre(li.get(), 0).saida, "");
  }
}

// Every record size from 1 to 100 bytes, across the sizes the copy handles in different ways:
// the stored copy and the copy a search writes hold exactly the record's bytes, and a search
// writes nothing before or after the record in the caller's buffer.
TEST(Copies, EverySizeUpTo100BytesIsCopiedExactly) {
  constexpr std::size_t kGuarda = 8;
  for (int tamanho = 1; tamanho <= 100; ++tamanho) {
    const std::size_t n = static_cast<std::size_t>(tamanho);
    ListaPtr li = novaLista(tamanho);
    ASSERT_NE(li, nullptr);
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 + n + 1);
    ASSERT_EQ(insereLista(li.get(), tamanho, bytes.data()), 1) << tamanho;
    EXPECT_EQ(conteudo(li.get(), n), (std::vector<Entrada>{{tamanho, bytes}})) << tamanho;

    std::string buffer(kGuarda + n + kGuarda, '\xC3');
    ASSERT_EQ(buscaLista(li.get(), tamanho, &buffer[kGuarda]), 1) << tamanho;
    EXPECT_EQ(buffer, std::string(kGuarda, '\xC3') + bytes + std::string(kGuarda, '\xC3'))
        << tamanho;
  }
}

// ---------------------------------------------------------------------------------------------
// Every position, in lists whose lengths sit around the scan's group size of 8 entries.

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

INSTANTIATE_TEST_SUITE_P(Lengths, TodasAsPosicoes, ::testing::Values(7, 8, 9, 15, 16, 17, 99, 100));

// ---------------------------------------------------------------------------------------------
// Capacity: boundary sizes 0, 1, full - 1, full and full + 1.

class Capacidade : public ::testing::TestWithParam<int> {};

TEST_P(Capacidade, AcceptsUpToOneHundredEntries) {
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

INSTANTIATE_TEST_SUITE_P(Boundaries, Capacidade, ::testing::Values(0, 1, 99, 100));

TEST(Capacidade, AfterOneRemovalAFullListAcceptsAgain) {
  ListaPtr li = novaLista();
  std::vector<int> chaves(kCapacidade);
  for (int i = 0; i < kCapacidade; ++i) chaves[static_cast<std::size_t>(i)] = i;
  insereTodas(li.get(), chaves);
  const Registro extra = registro(50, 7);
  ASSERT_EQ(insereLista(li.get(), 50, &extra), 0);

  ASSERT_EQ(removeLista(li.get(), 0), 1);  // the first entry: everything moves down
  ASSERT_EQ(insereLista(li.get(), 50, &extra), 1);
  const std::vector<Entrada> agora = conteudo(li.get());
  ASSERT_EQ(agora.size(), static_cast<std::size_t>(kCapacidade));
  EXPECT_EQ(agora.front(), esperado({{1, 1}}).front());
  EXPECT_EQ(agora[49], esperado({{50, 7}}).front());
  EXPECT_EQ(agora[50], esperado({{50, 50}}).front());
  EXPECT_EQ(agora.back(), esperado({{99, 99}}).front());
  EXPECT_EQ(insereLista(li.get(), 50, &extra), 0);
}

// ---------------------------------------------------------------------------------------------
// The printing walk.

TEST(Printing, WritesEachKeyLineBeforeTheRecordsOwnLines) {
  ListaPtr li = novaLista();
  insereTodas(li.get(), {1, -3, 0});
  const std::string saida = capturaSaida([&] {
    imprimeLista(li.get(), [](void *info) {
      std::printf("[%d]\n", static_cast<const Registro *>(info)->serie);
    });
  });
  EXPECT_EQ(saida, "Chave: -3\n[1]\nChave: 0\n[2]\nChave: 1\n[0]\n");
}

TEST(Printing, AnEmptyListWritesNothing) {
  ListaPtr li = novaLista();
  const lista_testing::Percurso p = percorre(li.get(), sizeof(Registro));
  EXPECT_EQ(p.saida, "");
  EXPECT_TRUE(p.entradas.empty());
}

TEST(Printing, ThePrintingFunctionGetsTheListsOwnCopy) {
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

// The walk reads the count again after every entry, so a printing function that changes the list
// sees the change and never an entry that is gone.
Lista *g_alvo = nullptr;
int g_chamadas = 0;
void (*g_acao)(Lista *) = nullptr;

TEST(Printing, FollowsChangesThePrintingFunctionMakes) {
  struct Caso {
    void (*acao)(Lista *);
    std::vector<int> chaves;
  };
  const Caso casos[] = {
      {[](Lista *li) { removeLista(li, 3); }, {1, 2}},
      {[](Lista *li) {
         const Registro r = registro(10, 9);
         insereLista(li, 10, &r);
       },
       {1, 2, 3, 10}},
  };
  for (const Caso &caso : casos) {
    ListaPtr li = novaLista();
    insereTodas(li.get(), {1, 2, 3});
    g_alvo = li.get();
    g_chamadas = 0;
    g_acao = caso.acao;
    const std::string saida = capturaSaida([&] {
      imprimeLista(li.get(), [](void *) {
        if (g_chamadas++ == 0) g_acao(g_alvo);
      });
    });
    std::string esperada;
    for (int chave : caso.chaves) esperada += "Chave: " + std::to_string(chave) + "\n";
    EXPECT_EQ(saida, esperada);
  }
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

void PrintTo(const CasoDoPercurso &caso, std::ostream *os) {
  *os << caso.nome;
}

class MudancaNoPercurso : public ::testing::TestWithParam<CasoDoPercurso> {};

Lista *g_percorrida = nullptr;
const CasoDoPercurso *g_caso = nullptr;

void insereNova(Lista *li, int chave) {
  const Registro r = registro(chave, 9);
  ASSERT_EQ(insereLista(li, chave, &r), 1);
}

TEST_P(MudancaNoPercurso, ShiftsTheFollowingSteps) {
  ListaPtr li = novaLista();
  insereTodas(li.get(), {10, 20, 30, 40});
  const CasoDoPercurso &caso = GetParam();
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

INSTANTIATE_TEST_SUITE_P(
    Cases, MudancaNoPercurso,
    ::testing::Values(
        CasoDoPercurso{"nothing", nullptr,
                       "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 30\n[2]\nChave: 40\n[3]\n"},
        // 30 moves down into the index just shown and is skipped.
        CasoDoPercurso{"remove the current entry", [](Lista *l) { removeLista(l, 20); },
                       "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 40\n[3]\n"},
        CasoDoPercurso{"remove an earlier entry", [](Lista *l) { removeLista(l, 10); },
                       "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 40\n[3]\n"},
        // A removed later entry is simply not shown; nothing else is skipped.
        CasoDoPercurso{"remove the next entry", [](Lista *l) { removeLista(l, 30); },
                       "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 40\n[3]\n"},
        CasoDoPercurso{"remove the last entry", [](Lista *l) { removeLista(l, 40); },
                       "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 30\n[2]\n"},
        // 20 moves up into the next index and is shown again; the new entry is not shown.
        CasoDoPercurso{"insert before the current entry", [](Lista *l) { insereNova(l, 5); },
                       "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 20\n[1]\nChave: 30\n[2]\n"
                       "Chave: 40\n[3]\n"},
        // An equal key goes in front of the current entry, so the same happens.
        CasoDoPercurso{"insert the current key", [](Lista *l) { insereNova(l, 20); },
                       "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 20\n[1]\nChave: 30\n[2]\n"
                       "Chave: 40\n[3]\n"},
        CasoDoPercurso{"insert right after the current entry", [](Lista *l) { insereNova(l, 25); },
                       "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 25\n[9]\nChave: 30\n[2]\n"
                       "Chave: 40\n[3]\n"},
        CasoDoPercurso{"insert after the last entry", [](Lista *l) { insereNova(l, 99); },
                       "Chave: 10\n[0]\nChave: 20\n[1]\nChave: 30\n[2]\nChave: 40\n[3]\n"
                       "Chave: 99\n[9]\n"}));

// A printing function that inserts before the current entry at every call sees that entry again
// at every step; the walk ends once the list is full and the insertions are refused.
TEST(Printing, InsertingBeforeTheCurrentEntryEveryTimeEndsWhenTheListIsFull) {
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

// ---------------------------------------------------------------------------------------------
// Null arguments are refused without touching anything.

void nadaImprime(void * /*info*/) {
  std::printf("chamada\n");
}

TEST(NullArguments, AreRefusedAndChangeNothing) {
  ListaPtr li = novaLista();
  insereTodas(li.get(), {1, 2});
  const std::vector<Entrada> antes = conteudo(li.get());
  Registro r = registro(3, 3);

  alloc_fail::disarm();
  EXPECT_EQ(insereLista(nullptr, 3, &r), 0);
  EXPECT_EQ(insereLista(li.get(), 3, nullptr), 0);
  EXPECT_EQ(alloc_fail::requests(), 0);
  EXPECT_EQ(buscaLista(nullptr, 1, &r), 0);
  EXPECT_EQ(buscaLista(li.get(), 1, nullptr), 0);
  EXPECT_EQ(removeLista(nullptr, 1), 0);
  EXPECT_EQ(capturaSaida([] { imprimeLista(nullptr, nadaImprime); }), "");
  EXPECT_EQ(capturaSaida([&] { imprimeLista(li.get(), nullptr); }), "");
  liberaLista(nullptr);

  EXPECT_EQ(bytesDe(r), bytesDe(registro(3, 3)));
  EXPECT_EQ(conteudo(li.get()), antes);
}

// ---------------------------------------------------------------------------------------------
// Creation and release.

TEST(Lifecycle, CreationTakesOneBlockAndReleaseFreesEveryCopy) {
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

TEST(Lifecycle, AnySizeIsAccepted) {
  for (int tamanho : {0, -1, INT_MIN, INT_MAX}) {
    ListaPtr li = novaLista(tamanho);
    EXPECT_NE(li, nullptr) << tamanho;
  }
}

}  // namespace
