// lista.cpp - the keyed list behind lista.h.
//
// A list is one heap block: a count, the record size and an array of MAX_ITENS entries, each a
// key and a pointer to the list's own heap copy of one record. The entries in use, dados[0] to
// dados[qtd-1], are kept in ascending key order, so every operation starts from the same linear
// scan from the front for the first entry whose key is not below the one asked for: lookup and
// removal check whether that entry has the key, insertion puts the new entry there. Opening or
// closing a gap moves the tail of the array by one entry in a single overlapping move, inline for
// a tail of a few entries (moveCauda); only keys and pointers move, never the record copies. The
// array never grows, so a list never moves. Records of up to 64 bytes are copied in and out inline
// (copiaRegistro).
//
// Every change allocates what it needs before it touches the list, so a refused allocation
// leaves the list as it was.
//
// Built with LISTA_SELF_CHECK=1 (the build's option of that name, on in Debug builds), every
// operation given a list checks the list's invariants on entry, before it looks at its other
// arguments, every change checks them again before it returns, and the printing walk checks them
// after each call of the printing function; the first broken one stops the program with a line on
// standard error that names it. Other builds contain none of it.

#include "lista.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The build defines LISTA_SELF_CHECK as 1 or 0; a build that does not say leaves the check out.
#ifndef LISTA_SELF_CHECK
#define LISTA_SELF_CHECK 0
#endif
// The build says it twice: a -DLISTA_SELF_CHECK in the compiler flags cannot undo its choice.
#if defined(LISTA_SELF_CHECK_BUILD) && LISTA_SELF_CHECK_BUILD != LISTA_SELF_CHECK
#error "LISTA_SELF_CHECK in the compiler flags disagrees with the build's option LISTA_SELF_CHECK"
#endif

// The six functions are the library's interface: the shared library (compiled with
// LISTA_COMPARTILHADA) exports them even when the build hides every symbol by default
// (-fvisibility=hidden). The static archive's code has no attribute, so that a shared library
// linking the archive under hidden visibility does not export them. On Windows the .def file of
// the build names the exports instead.
#if defined(LISTA_COMPARTILHADA) && defined(__GNUC__) && !defined(_WIN32)
#define LISTA_EXPORTA __attribute__((visibility("default")))
#else
#define LISTA_EXPORTA
#endif

namespace {

// The capacity of every list.
constexpr int MAX_ITENS = 100;

}  // namespace

// The record behind the public handle Lista. Its entry type is a member, so that it cannot clash
// with a caller's own type of that name.
struct lista {
  struct item {
    int chave;
    void *info;  // the list's own copy of the record, TAMANHO_TIPO bytes
  };

  int qtd;           // entries in use, 0 to MAX_ITENS
  int TAMANHO_TIPO;  // byte size of every record, fixed at creation
  item dados[MAX_ITENS];
};

namespace {

// The byte size of one record of li. Insertion refuses a negative size before it gets here.
std::size_t tamanhoRegistro(const lista *li) {
  return static_cast<std::size_t>(li->TAMANHO_TIPO);
}

// Forces a function inline at every optimisation level where the compiler has the attribute;
// elsewhere the compiler decides.
#if defined(__GNUC__)  // clang too
#define LISTA_SEMPRE_INLINE inline __attribute__((always_inline))
#else
#define LISTA_SEMPRE_INLINE inline
#endif

// Copies one record of n bytes. memcpy with a size known only at run time is a call; a record of
// 8 to 64 bytes is instead copied as two pieces of a fixed size, which the compiler copies
// inline: the first PECA bytes and the last PECA bytes, overlapping when n is less than twice
// PECA. Other sizes go to memcpy. Both functions are forced inline: at -O2 g++ otherwise keeps
// copiaRegistro as a call of its own in the search path.
template <std::size_t PECA>
LISTA_SEMPRE_INLINE void copiaEmDuasPecas(unsigned char *para, const unsigned char *de,
                                          std::size_t n) {
  std::memcpy(para, de, PECA);
  std::memcpy(para + n - PECA, de + n - PECA, PECA);
}

LISTA_SEMPRE_INLINE void copiaRegistro(void *para, const void *de, std::size_t n) {
  auto *p = static_cast<unsigned char *>(para);
  const auto *d = static_cast<const unsigned char *>(de);
  if (n < 8 || n > 64) {
    std::memcpy(p, d, n);
  } else if (n >= 32) {
    copiaEmDuasPecas<32>(p, d, n);
  } else if (n >= 16) {
    copiaEmDuasPecas<16>(p, d, n);
  } else {
    copiaEmDuasPecas<8>(p, d, n);
  }
}

// Entries the scan passes over with one comparison, where the list is long enough.
constexpr int PASSO = 8;

// The index of the first entry in use whose key is greater than or equal to chave, or qtd when
// every key is smaller: where an entry with that key stands if there is one, and where a new one
// goes. Keys are compared as signed ints. Since the keys ascend, when the last entry of a group
// of PASSO is still below chave the whole group is, so the scan first steps over such groups and
// then goes one entry at a time; a list shorter than PASSO is scanned one entry at a time only.
int primeiraPosicao(const lista *li, int chave) {
  int i = 0;
  while (i + PASSO <= li->qtd && li->dados[i + PASSO - 1].chave < chave) i += PASSO;
  while (i < li->qtd && li->dados[i].chave < chave) ++i;
  return i;
}

// The index of the first entry whose key equals chave, or -1 when there is none.
int posicaoDaChave(const lista *li, int chave) {
  const int i = primeiraPosicao(li, chave);
  return i < li->qtd && li->dados[i].chave == chave ? i : -1;
}

// Lists of up to this many entries are searched by counting (posicaoParaBusca).
constexpr int BUSCA_CONTADA = 16;

// The index of the entry buscaLista returns, as posicaoDaChave gives it. A list of up to
// BUSCA_CONTADA entries is not scanned with an early exit but counted: since the keys ascend,
// the number of keys below chave is the index of the first entry not below it, and the count
// compares every entry with no branch on the outcome. With keys the branch predictor cannot
// foresee, the early exit mispredicts about once a search, which costs more than the whole
// count; with keys it learns, the count costs more than the early exit. Insertion and removal
// keep the early exit: their time is mostly the heap's, and the count loses there.
int posicaoParaBusca(const lista *li, int chave) {
  if (li->qtd > BUSCA_CONTADA) return posicaoDaChave(li, chave);
  int abaixo = 0;
  for (int k = 0; k < li->qtd; ++k) abaixo += li->dados[k].chave < chave ? 1 : 0;
  return abaixo < li->qtd && li->dados[abaixo].chave == chave ? abaixo : -1;
}

// Tails of up to this many entries move inline instead of through memmove.
constexpr int CAUDA_CURTA = 8;

// Moves n entries, PECA <= n <= 2 * PECA, from de to para, which may overlap: the first PECA
// entries and the last PECA entries, overlapping when n is less than twice PECA, both read
// whole before either is written, so that the compiler moves them inline with a fixed size.
template <int PECA>
LISTA_SEMPRE_INLINE void moveEmDuasPecas(lista::item *para, const lista::item *de, int n) {
  lista::item primeiras[PECA];
  lista::item ultimas[PECA];
  std::memcpy(primeiras, de, sizeof primeiras);
  std::memcpy(ultimas, de + n - PECA, sizeof ultimas);
  std::memcpy(para, primeiras, sizeof primeiras);
  std::memcpy(para + n - PECA, ultimas, sizeof ultimas);
}

// Moves the entries from index de to the end of the entries in use so that they start at index
// para, one place up to open a gap or one place down to close one. Nothing moves when de is
// already past the last entry. A tail of up to CAUDA_CURTA entries, the common case in a short
// list, moves inline in two pieces, where a call of memmove would cost more than the move.
LISTA_SEMPRE_INLINE void moveCauda(lista *li, int de, int para) {
  const int n = li->qtd - de;
  lista::item *destino = &li->dados[para];
  const lista::item *origem = &li->dados[de];
  if (n > CAUDA_CURTA) {
    std::memmove(destino, origem, static_cast<std::size_t>(n) * sizeof(lista::item));
  } else if (n >= 4) {
    moveEmDuasPecas<4>(destino, origem, n);
  } else if (n >= 2) {
    moveEmDuasPecas<2>(destino, origem, n);
  } else if (n == 1) {
    *destino = *origem;
  }
}

#if LISTA_SELF_CHECK
// Orders record pointers by address, for std::qsort.
int comparaEnderecos(const void *a, const void *b) {
  const auto x = reinterpret_cast<std::uintptr_t>(*static_cast<const void *const *>(a));
  const auto y = reinterpret_cast<std::uintptr_t>(*static_cast<const void *const *>(b));
  return (x > y) - (x < y);
}

// An invariant a list does not hold: its text and the index of the entry concerned, or -1 for
// the count; a null text when the list holds them all.
struct Quebra {
  const char *invariante;
  int entrada;
};

// The text of the broken count, which the report completes with the capacity.
const char QUEBRA_DA_QUANTIDADE[] = "the count is not between 0 and";

// The index of the first entry in use that holds the record copy copia.
int entradaDaCopia(const lista *li, const void *copia) {
  int i = 0;
  while (li->dados[i].info != copia) ++i;
  return i;
}

// The first invariant li does not hold. Shared record copies are found by sorting the pointers.
Quebra invarianteQuebrada(const lista *li) {
  if (li->qtd < 0 || li->qtd > MAX_ITENS) return {QUEBRA_DA_QUANTIDADE, -1};
  const void *copias[MAX_ITENS];
  for (int i = 0; i < li->qtd; ++i) {
    if (li->dados[i].info == nullptr) return {"an entry in use holds no record copy", i};
    if (i > 0 && li->dados[i].chave < li->dados[i - 1].chave) {
      return {"a key is below the one before", i};
    }
    copias[i] = li->dados[i].info;
  }
  std::qsort(copias, static_cast<std::size_t>(li->qtd), sizeof copias[0], comparaEnderecos);
  for (int k = 1; k < li->qtd; ++k) {
    if (copias[k] == copias[k - 1]) {
      return {"two entries share one record copy", entradaDaCopia(li, copias[k])};
    }
  }
  return {nullptr, 0};
}

// Stops the program when li breaks an invariant, naming it and the operation that found it, in
// one line on standard error. The failure path is this one call, which only a broken list ever
// reaches.
void confereInvariantes(const lista *li, const char *operacao) {
  const Quebra quebra = invarianteQuebrada(li);
  if (quebra.invariante == nullptr) return;
  const void *endereco = li;
  if (quebra.invariante == QUEBRA_DA_QUANTIDADE) {
    std::fprintf(stderr, "lista: %s: list %p, %d entries, entry %d: %s %d\n", operacao, endereco,
                 li->qtd, quebra.entrada, quebra.invariante, MAX_ITENS);
  } else {
    std::fprintf(stderr, "lista: %s: list %p, %d entries, entry %d: %s\n", operacao, endereco,
                 li->qtd, quebra.entrada, quebra.invariante);
  }
  std::abort();
}
#define LISTA_CONFERE(li, operacao) confereInvariantes(li, operacao)

// Empties the entries from index de to the end of the array. The self-check keeps every entry past
// the count without a record copy, so that a count raised past the entries in use, even within
// the capacity, shows as an entry in use that holds none.
void esvaziaDesde(lista *li, int de) {
  for (int i = de; i < MAX_ITENS; ++i) li->dados[i].info = nullptr;
}
#define LISTA_ESVAZIA(li, de) esvaziaDesde(li, de)
#else
#define LISTA_CONFERE(li, operacao) static_cast<void>(0)
#define LISTA_ESVAZIA(li, de) static_cast<void>(0)
#endif

}  // namespace

LISTA_EXPORTA Lista *criaLista(int TAMANHO_TIPO) {
  // The entry array is left as the heap gave it (but by the self-check): only the first qtd
  // entries are ever read.
  lista *li = static_cast<lista *>(std::malloc(sizeof(lista)));
  if (li == nullptr) return nullptr;
  li->qtd = 0;
  li->TAMANHO_TIPO = TAMANHO_TIPO;
  LISTA_ESVAZIA(li, 0);
  LISTA_CONFERE(li, "criaLista");
  return li;
}

LISTA_EXPORTA void liberaLista(Lista *li) {
  if (li == nullptr) return;
  LISTA_CONFERE(li, "liberaLista");
  for (int i = 0; i < li->qtd; ++i) std::free(li->dados[i].info);
  std::free(li);
}

LISTA_EXPORTA int buscaLista(const Lista *li, int chave, void *dados) {
  if (li == nullptr) return 0;
  LISTA_CONFERE(li, "buscaLista");
  if (dados == nullptr) return 0;
  const int i = posicaoParaBusca(li, chave);
  if (i < 0) return 0;
  copiaRegistro(dados, li->dados[i].info, tamanhoRegistro(li));
  return 1;
}

LISTA_EXPORTA int insereLista(Lista *li, int chave, const void *dados) {
  if (li == nullptr) return 0;
  LISTA_CONFERE(li, "insereLista");
  if (dados == nullptr || li->qtd == MAX_ITENS) return 0;
  // criaLista keeps any size, but no block of a negative size exists: refuse without asking.
  if (li->TAMANHO_TIPO < 0) return 0;
  void *novo = std::malloc(tamanhoRegistro(li));
  if (novo == nullptr) return 0;
  copiaRegistro(novo, dados, tamanhoRegistro(li));

  const int i = primeiraPosicao(li, chave);
  moveCauda(li, i, i + 1);
  li->dados[i].chave = chave;
  li->dados[i].info = novo;
  ++li->qtd;
  LISTA_CONFERE(li, "insereLista");
  return 1;
}

LISTA_EXPORTA int removeLista(Lista *li, int chave) {
  if (li == nullptr) return 0;
  LISTA_CONFERE(li, "removeLista");
  const int i = posicaoDaChave(li, chave);
  if (i < 0) return 0;
  std::free(li->dados[i].info);
  moveCauda(li, i + 1, i);
  --li->qtd;
  LISTA_ESVAZIA(li, li->qtd);
  LISTA_CONFERE(li, "removeLista");
  return 1;
}

LISTA_EXPORTA void imprimeLista(Lista *li, void (*formato_impressao)(void *)) {
  if (li == nullptr) return;
  LISTA_CONFERE(li, "imprimeLista");
  if (formato_impressao == nullptr) return;
  // The count is read again after every entry, since the printing function may change the list;
  // for the same reason the self-check looks at the list again before the next entry is read.
  for (int i = 0; i < li->qtd; ++i) {
    std::printf("Chave: %d\n", li->dados[i].chave);
    formato_impressao(li->dados[i].info);
    LISTA_CONFERE(li, "imprimeLista");
  }
}
