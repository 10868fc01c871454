// lista.cpp - the keyed list behind lista.h.
//
// A list is one heap block: a count, the record size, an array of MAX_ITENS keys (chaves) and
// beside it an array of MAX_ITENS pointers (infos), entry i being chaves[i] and infos[i], the
// latter the list's own heap copy of one record. The entries in use, 0 to qtd-1, are kept in
// ascending key order, and every operation starts from the index of the first entry whose key is
// not below the one asked for: lookup and removal check whether that entry has the key, insertion
// puts the new entry there.
//
// Search finds that index with no branch on the keys (primeiraPosicaoContada): a list of up to
// JANELA (16) entries is one window of keys, counted by vector compares (contaAbaixo); a longer
// one first counts the last keys of its windows that are below the key, loads that wait for
// nothing, to pick the window it counts. The keys are side by side so that one load takes LARGURA
// of them. The first window is read whole even when the list holds fewer entries, so the keys from
// qtd up to JANELA-1 are kept at CHAVE_VAGA (INT_MAX), which no key is below; a found index is
// always checked against qtd, so a real INT_MAX key is found too. Insertion and removal find the
// index by an early-exit scan (primeiraPosicao), cheaper for them.
//
// Opening or closing a gap moves the tails of both arrays by one entry, each in a single
// overlapping move, inline for a tail of up to CAUDA_CURTA entries (moveTrecho); the keys of a
// list of up to 2 * LARGURA entries are instead rewritten by vectors (insereNosVetores). Only
// keys and pointers move, never the record copies. The arrays never grow, so a list never moves.
// Records of REGISTRO_INLINE_MIN to REGISTRO_INLINE_MAX bytes (8 to 64) are copied in and out
// inline, smaller and larger ones by memcpy (copiaRegistro).
//
// Every change allocates what it needs before it touches the list, so a refused allocation
// leaves the list as it was.
//
// The compare of the window uses GCC's and Clang's vector extensions (SSE2 on x86-64, NEON on
// aarch64), and a loop of scalar compares with other compilers or when the build defines
// LISTA_VETOR as 0, as a test program does to check that path on its host.
//
// Built with LISTA_SELF_CHECK=1 (the build's option of that name, on in Debug builds), every
// operation given a list checks the list's invariants on entry, before it looks at its other
// arguments, every change checks them again before it returns, and the printing walk checks them
// after each call of the printing function; the first broken one stops the program with a line on
// standard error that names it. Other builds contain none of it.

#include "lista.h"

#include <climits>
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

// LISTA_VETOR 0 forces the scalar compare of the window; by default the vector one is used
// wherever the compiler offers GCC's vector extensions with __builtin_shufflevector.
#ifndef LISTA_VETOR
#define LISTA_VETOR 1
#endif
#if LISTA_VETOR && (defined(__clang__) || (defined(__GNUC__) && __GNUC__ >= 12))
#define LISTA_CAMINHO_EXTENSOES 1
#endif

// The six functions are the library's interface: the shared library (LISTA_COMPARTILHADA) exports
// them even when the build hides every symbol (-fvisibility=hidden). The static archive's code has
// hidden visibility, so that a shared library linking it exports none; on Windows the .def does.
#if defined(LISTA_COMPARTILHADA) && defined(__GNUC__) && !defined(_WIN32)
#define LISTA_EXPORTA __attribute__((visibility("default")))
#else
#define LISTA_EXPORTA
#endif

namespace {

constexpr int MAX_ITENS = 100;  // the capacity of every list

constexpr int LARGURA = 4;  // keys compared by one vector compare: a 16-byte vector of ints
constexpr int VETORES_POR_JANELA = 4;  // vector compares that count one window (contaAbaixo)
constexpr int JANELA = LARGURA * VETORES_POR_JANELA;  // keys search counts at once: a window
static_assert(JANELA <= MAX_ITENS, "a window lies within the key array");

constexpr int CHAVE_VAGA = INT_MAX;  // the keys past the count in the first window: none is below

}  // namespace

// The record behind the public handle Lista.
struct lista {
  int qtd;                 // entries in use, 0 to MAX_ITENS
  int TAMANHO_TIPO;        // byte size of every record, fixed at creation
  int chaves[MAX_ITENS];   // the keys; from qtd up to JANELA-1, CHAVE_VAGA
  void *infos[MAX_ITENS];  // the list's own copies of the records, TAMANHO_TIPO bytes each
};

namespace {

// The two arrays take no more room than one array of key and pointer pairs would.
struct ParDeEntrada {
  int chave;
  void *info;
};
static_assert(sizeof(lista) <= 2 * sizeof(int) + MAX_ITENS * sizeof(ParDeEntrada),
              "the list block is no larger than with an array of pairs");

// The byte size of one record of li. Insertion refuses a negative size before it gets here.
std::size_t tamanhoRegistro(const lista *li) {
  return static_cast<std::size_t>(li->TAMANHO_TIPO);
}

// Forces a function inline at every optimisation level where the compiler has the attribute;
// elsewhere the compiler decides. LISTA_LINHA starts search at a 64-byte line: its speed, taken
// branches and all, then does not hang on where the linker puts it (up to 15 % at some sizes).
#if defined(__GNUC__)  // clang too
#define LISTA_SEMPRE_INLINE inline __attribute__((always_inline))
#define LISTA_LINHA __attribute__((aligned(64)))
#else
#define LISTA_SEMPRE_INLINE inline
#define LISTA_LINHA
#endif

constexpr std::size_t REGISTRO_INLINE_MIN = 8;
constexpr std::size_t REGISTRO_INLINE_MAX = 64;

// Copies one record of n bytes. memcpy with a size known only at run time is a call; a record of
// REGISTRO_INLINE_MIN to REGISTRO_INLINE_MAX bytes is instead copied as two pieces of a fixed
// size (REGISTRO_INLINE_MIN, twice or four times that), which the compiler copies inline: the
// first PECA bytes and the last PECA bytes, overlapping when n is less than twice PECA. Both are
// forced inline: at -O2 g++ otherwise keeps copiaRegistro a call of its own in the search path.
template <std::size_t PECA>
LISTA_SEMPRE_INLINE void copiaEmDuasPecas(unsigned char *para, const unsigned char *de,
                                          std::size_t n) {
  std::memcpy(para, de, PECA);
  std::memcpy(para + n - PECA, de + n - PECA, PECA);
}

static_assert(8 * REGISTRO_INLINE_MIN == REGISTRO_INLINE_MAX, "two largest pieces cover a record");

LISTA_SEMPRE_INLINE void copiaRegistro(void *para, const void *de, std::size_t n) {
  auto *p = static_cast<unsigned char *>(para);
  const auto *d = static_cast<const unsigned char *>(de);
#if defined(__GNUC__)  // clang too
  // g++, inlining a copy into a caller whose buffer it sees, warns of pieces on paths that the
  // record size never takes: the empty statement, no instruction, hides where the pointers point.
  __asm__("" : "+r"(p), "+r"(d));
#endif
  if (n < REGISTRO_INLINE_MIN || n > REGISTRO_INLINE_MAX) {
    std::memcpy(p, d, n);
  } else if (n >= 4 * REGISTRO_INLINE_MIN) {
    copiaEmDuasPecas<4 * REGISTRO_INLINE_MIN>(p, d, n);
  } else if (n >= 2 * REGISTRO_INLINE_MIN) {
    copiaEmDuasPecas<2 * REGISTRO_INLINE_MIN>(p, d, n);
  } else {
    copiaEmDuasPecas<REGISTRO_INLINE_MIN>(p, d, n);
  }
}

constexpr int PASSO = 8;  // entries the scan of insertion and removal steps over with one compare

// The index of the first entry in use whose key is greater than or equal to chave, or qtd when
// every key is smaller: where an entry with that key stands if there is one, and where a new one
// goes. Keys are compared as signed ints. Since the keys ascend, when the last entry of a group
// of PASSO is still below chave the whole group is, so the scan first steps over such groups and
// then goes one entry at a time; a list shorter than PASSO is scanned one entry at a time only.
int primeiraPosicao(const lista *li, int chave) {
  int i = 0;
  while (i + PASSO <= li->qtd && li->chaves[i + PASSO - 1] < chave) i += PASSO;
  while (i < li->qtd && li->chaves[i] < chave) ++i;
  return i;
}

// The index of the first entry whose key equals chave, or -1 when there is none.
int posicaoDaChave(const lista *li, int chave) {
  const int i = primeiraPosicao(li, chave);
  return i < li->qtd && li->chaves[i] == chave ? i : -1;
}

// The number of the JANELA keys from chaves[0] on below chave: each vector compare gives -1 in the
// lanes whose key is below, and the lanes are summed. No branch depends on the keys.
#if defined(LISTA_CAMINHO_EXTENSOES)
// A 16-byte vector of ints, SSE2's code on x86-64 with g++ and clang++. Passed by reference only:
// by value its calling convention hangs on the target's vector registers (g++ warns on i686).
using Vetor = int __attribute__((vector_size(LARGURA * sizeof(int))));
const Vetor FAIXA = {0, 1, 2, 3};  // the index of each lane of the first vector

LISTA_SEMPRE_INLINE int contaAbaixo(const int *chaves, int chave) {
  static_assert(VETORES_POR_JANELA == 4, "a window is four vectors");
  const Vetor k = Vetor{} + chave;
  // Adds to soma -1 in the lanes of vector j whose key is below chave.
  const auto somaAbaixo = [&](int j, Vetor &soma) {
    Vetor v;
    std::memcpy(&v, chaves + j * LARGURA, sizeof v);
    soma += v < k;
  };
  Vetor soma{}, segunda{};
  somaAbaixo(0, soma);
  somaAbaixo(1, soma);
  somaAbaixo(2, segunda);
  somaAbaixo(3, segunda);
  soma += segunda;
  soma += __builtin_shufflevector(soma, soma, 2, 3, 0, 1);
  soma += __builtin_shufflevector(soma, soma, 1, 0, 3, 2);
  return -soma[0];
}

// A list of up to 2 * LARGURA entries takes a change of its keys as one write of each of its first
// two vectors (one up to LARGURA), worked out from the vectors before, so that search's loads take
// their data from those stores: a load that spans a smaller store just made waits for it. False,
// nothing done, for longer lists.
LISTA_SEMPRE_INLINE bool insereNosVetores(lista *li, int i, int chave) {
  if (li->qtd >= 2 * LARGURA) return false;
  // Vector j from v and the one before: the keys before i, chave, the others one lane up.
  const auto insereNoVetor = [&](int j, const Vetor &antes, const Vetor &v) {
    const Vetor f = FAIXA + j * LARGURA;
    const Vetor subida = __builtin_shufflevector(antes, Vetor{}, 3, 4, 4, 4) |
                         __builtin_shufflevector(Vetor{}, v, 0, 4, 5, 6);
    const Vetor r = (v & (f < i)) | ((Vetor{} + chave) & (f == i)) | (subida & (f > i));
    std::memcpy(li->chaves + j * LARGURA, &r, sizeof r);
  };
  Vetor v0, v1;
  std::memcpy(&v0, li->chaves, sizeof v0);
  if (li->qtd >= LARGURA) std::memcpy(&v1, li->chaves + LARGURA, sizeof v1);
  insereNoVetor(0, v0, v0);
  if (li->qtd >= LARGURA) insereNoVetor(1, v0, v1);
  return true;
}

LISTA_SEMPRE_INLINE bool removeDosVetores(lista *li, int i) {
  if (li->qtd > 2 * LARGURA) return false;
  // Vector j from v and the one after: the keys before i, then the others one lane down.
  const auto removeDoVetor = [&](int j, const Vetor &v, const Vetor &depois) {
    const Vetor f = FAIXA + j * LARGURA;
    const Vetor descida = __builtin_shufflevector(v, Vetor{}, 1, 2, 3, 4) |
                          __builtin_shufflevector(Vetor{}, depois, 0, 0, 0, 4);
    const Vetor r = (v & (f < i)) | (descida & (f >= i));
    std::memcpy(li->chaves + j * LARGURA, &r, sizeof r);
  };
  const Vetor vagas = Vetor{} + CHAVE_VAGA;  // the keys from the count on, in the first window
  Vetor v0, v1 = vagas;
  std::memcpy(&v0, li->chaves, sizeof v0);
  if (li->qtd > LARGURA) std::memcpy(&v1, li->chaves + LARGURA, sizeof v1);
  removeDoVetor(0, v0, v1);
  if (li->qtd > LARGURA) removeDoVetor(1, v1, vagas);
  return true;
}
#else
LISTA_SEMPRE_INLINE int contaAbaixo(const int *chaves, int chave) {
  int abaixo = 0;
  for (int k = 0; k < JANELA; ++k) abaixo += chaves[k] < chave ? 1 : 0;
  return abaixo;
}
// The scalar count reads the keys one by one: the keys move as the pointers do.
LISTA_SEMPRE_INLINE bool insereNosVetores(lista *, int, int) {
  return false;
}
LISTA_SEMPRE_INLINE bool removeDosVetores(lista *, int) {
  return false;
}
#endif

// How many of the first FINS window ends, the last keys of the windows of JANELA from chaves[0]
// on, are below chave; an end past the n entries in use is read at the last one.
template <int FINS>
LISTA_SEMPRE_INLINE int finsAbaixo(const int *chaves, int chave, int n) {
  if constexpr (FINS > 0) {
    const int fim = FINS * JANELA <= n ? FINS * JANELA - 1 : n - 1;
    return finsAbaixo<FINS - 1>(chaves, chave, n) + (chaves[fim] < chave ? 1 : 0);
  }
  return 0;
}

constexpr int FINS_MAX = (MAX_ITENS - 1) / JANELA;  // every window of a full list but the last

// The index primeiraPosicao gives, found with no branch on the keys. A list of up to JANELA
// entries is counted whole: since the keys ascend and the keys past the count in the window are
// CHAVE_VAGA, the number of keys below chave is the index of the first entry not below it; the
// window starts at the first key whatever the count, so its loads wait for nothing. A longer list
// counts its window ends below chave (1 up to 2 windows, 3 up to 4, else FINS_MAX), loads at
// addresses from the count alone, and then the window after them, started earlier if need be so
// as to end at the last entry. The branches depend on the count alone.
LISTA_SEMPRE_INLINE int primeiraPosicaoContada(const lista *li, int chave) {
  const int n = li->qtd;
  const int *chaves = li->chaves;
  if (n <= JANELA) return contaAbaixo(chaves, chave);
  const int janela = n <= 2 * JANELA   ? finsAbaixo<1>(chaves, chave, n)
                     : n <= 4 * JANELA ? finsAbaixo<3>(chaves, chave, n)
                                       : finsAbaixo<FINS_MAX>(chaves, chave, n);
  const int inicio = janela * JANELA < n - JANELA ? janela * JANELA : n - JANELA;
  return inicio + contaAbaixo(chaves + inicio, chave);
}

// The index of the entry buscaLista returns, as posicaoDaChave gives it, with no branch on the
// keys until the one that tells whether the key is there: with keys the branch predictor cannot
// foresee, an early exit mispredicts about once a search, which costs more than the whole count.
LISTA_SEMPRE_INLINE int posicaoParaBusca(const lista *li, int chave) {
  const int i = primeiraPosicaoContada(li, chave);
  return i < li->qtd && li->chaves[i] == chave ? i : -1;
}

// Tails of up to CAUDA_CURTA entries move inline, in two pieces of at most MAIOR_PECA entries.
constexpr int MAIOR_PECA = 4;
constexpr int CAUDA_CURTA = 2 * MAIOR_PECA;

// Moves n entries, PECA <= n <= 2 * PECA, from de to para, which may overlap: the first and the
// last PECA entries, both read whole before either is written, so as to move inline.
template <int PECA, class T>
LISTA_SEMPRE_INLINE void moveEmDuasPecas(T *para, const T *de, int n) {
  T primeiras[static_cast<std::size_t>(PECA)];
  T ultimas[static_cast<std::size_t>(PECA)];
  std::memcpy(primeiras, de, sizeof primeiras);
  std::memcpy(ultimas, de + n - PECA, sizeof ultimas);
  std::memcpy(para, primeiras, sizeof primeiras);
  std::memcpy(para + n - PECA, ultimas, sizeof ultimas);
}

// Moves the n elements of an array from index de on so that they start at index para. A short
// tail, the common case in a short list, moves inline, where memmove would cost more than the move.
template <class T>
LISTA_SEMPRE_INLINE void moveTrecho(T *elementos, int de, int para, int n) {
  static_assert(CAUDA_CURTA == 8 && MAIOR_PECA == 4, "pieces of 4, 2 and 1 cover a short tail");
  T *destino = elementos + para;
  const T *origem = elementos + de;
  if (n > CAUDA_CURTA) {
    std::memmove(destino, origem, static_cast<std::size_t>(n) * sizeof(T));
  } else if (n >= MAIOR_PECA) {
    moveEmDuasPecas<MAIOR_PECA>(destino, origem, n);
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
  while (li->infos[i] != copia) ++i;
  return i;
}

// The first invariant li does not hold. Shared record copies are found by sorting the pointers.
Quebra invarianteQuebrada(const lista *li) {
  if (li->qtd < 0 || li->qtd > MAX_ITENS) return {QUEBRA_DA_QUANTIDADE, -1};
  const void *copias[MAX_ITENS];
  for (int i = 0; i < li->qtd; ++i) {
    if (li->infos[i] == nullptr) return {"an entry in use holds no record copy", i};
    if (i > 0 && li->chaves[i] < li->chaves[i - 1]) {
      return {"a key is below the one before", i};
    }
    copias[i] = li->infos[i];
  }
  for (int i = li->qtd; i < JANELA; ++i) {
    if (li->chaves[i] != CHAVE_VAGA)
      return {"a key past the count in the first window is not INT_MAX", i};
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
// one line on standard error: a call that only a broken list ever reaches.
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

// Empties the pointers from index de on. The self-check keeps every entry past the count without a
// record copy, so that a count raised past the entries in use shows as an entry that holds none.
void esvaziaDesde(lista *li, int de) {
  for (int i = de; i < MAX_ITENS; ++i) li->infos[i] = nullptr;
}
#define LISTA_ESVAZIA(li, de) esvaziaDesde(li, de)
#else
#define LISTA_CONFERE(li, operacao) static_cast<void>(0)
#define LISTA_ESVAZIA(li, de) static_cast<void>(0)
#endif

}  // namespace

LISTA_EXPORTA Lista *criaLista(int TAMANHO_TIPO) {
  // The arrays are left as the heap gave them (but by the self-check), save for the first
  // window's keys: only the first qtd entries and that window are ever read.
  lista *li = static_cast<lista *>(std::malloc(sizeof(lista)));
  if (li == nullptr) return nullptr;
  li->qtd = 0;
  li->TAMANHO_TIPO = TAMANHO_TIPO;
  for (int k = 0; k < JANELA; ++k) li->chaves[k] = CHAVE_VAGA;
  LISTA_ESVAZIA(li, 0);
  LISTA_CONFERE(li, "criaLista");
  return li;
}

LISTA_EXPORTA void liberaLista(Lista *li) {
  if (li == nullptr) return;
  LISTA_CONFERE(li, "liberaLista");
  for (int i = 0; i < li->qtd; ++i) std::free(li->infos[i]);
  std::free(li);
}

LISTA_EXPORTA LISTA_LINHA int buscaLista(const Lista *li, int chave, void *dados) {
  if (li == nullptr) return 0;
  LISTA_CONFERE(li, "buscaLista");
  if (dados == nullptr) return 0;
  const int i = posicaoParaBusca(li, chave);
  if (i < 0) return 0;
  copiaRegistro(dados, li->infos[i], tamanhoRegistro(li));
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
  // The tail's length, read once: a store of a key may change the count for all a compiler knows.
  const int cauda = li->qtd - i;
  if (!insereNosVetores(li, i, chave)) {
    moveTrecho(li->chaves, i, i + 1, cauda);
    li->chaves[i] = chave;
  }
  moveTrecho(li->infos, i, i + 1, cauda);
  li->infos[i] = novo;
  ++li->qtd;
  // The keys' move, or the new key when it goes last, took the place of the first vacant key.
  LISTA_CONFERE(li, "insereLista");
  return 1;
}

LISTA_EXPORTA int removeLista(Lista *li, int chave) {
  if (li == nullptr) return 0;
  LISTA_CONFERE(li, "removeLista");
  const int i = posicaoDaChave(li, chave);
  if (i < 0) return 0;
  std::free(li->infos[i]);
  const int cauda = li->qtd - i - 1;
  if (!removeDosVetores(li, i)) {
    moveTrecho(li->chaves, i + 1, i, cauda);
    // The entry vacated gets the vacant key: in the first window it must, and a store beats a test.
    li->chaves[i + cauda] = CHAVE_VAGA;
  }
  moveTrecho(li->infos, i + 1, i, cauda);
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
    std::printf("Chave: %d\n", li->chaves[i]);
    formato_impressao(li->infos[i]);
    LISTA_CONFERE(li, "imprimeLista");
  }
}
