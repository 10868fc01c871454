// lista_interno.cpp - the implementation compiled into the test program, with the accessors of
// lista_interno.h. Including lista.cpp gives this file the very layout and constants the library
// is built with; a test program that uses it must not also link the library.

#include "../src/lista.cpp"  // NOLINT(bugprone-suspicious-include): on purpose

#include "lista_interno.h"

// LISTA_CONFERE expands to the call of confereInvariantes exactly when the self-check is built.
#define LISTA_INTERNO_TEXTO_(...) #__VA_ARGS__
#define LISTA_INTERNO_TEXTO(...) LISTA_INTERNO_TEXTO_(__VA_ARGS__)

namespace lista_interno {

int capacidade() noexcept {
  return MAX_ITENS;
}

int passo() noexcept {
  return PASSO;
}

int janela() noexcept {
  return JANELA;
}

const char *caminho() noexcept {
#if defined(LISTA_CAMINHO_SSE2)
  return "SSE2";
#elif defined(LISTA_CAMINHO_EXTENSOES)
  return "vector extensions";
#else
  return "scalar";
#endif
}

bool seConfere() {
  return std::strstr(LISTA_INTERNO_TEXTO(LISTA_CONFERE(li, operacao)), "confereInvariantes") !=
         nullptr;
}

int quantidade(const Lista *li) {
  return li->qtd;
}

void defineQuantidade(Lista *li, int qtd) {
  li->qtd = qtd;
}

void defineChave(Lista *li, int i, int chave) {
  li->chaves[i] = chave;
}

void anulaRegistro(Lista *li, int i) {
  li->infos[i] = nullptr;
}

void compartilhaRegistro(Lista *li, int i, int de) {
  li->infos[i] = li->infos[de];
}

void desviaRegistro(Lista *li, int i, int de, std::uintptr_t desvio) {
  const std::uintptr_t endereco = reinterpret_cast<std::uintptr_t>(li->infos[de]) + desvio;
  li->infos[i] = reinterpret_cast<void *>(endereco);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace lista_interno
