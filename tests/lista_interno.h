// lista_interno.h - the list's private layout as the tests reach it, through the implementation
// itself: lista_interno.cpp compiles lista.cpp into the test program and offers these accessors,
// so no test restates struct lista or its constants.
#ifndef LISTA_TESTS_LISTA_INTERNO_H
#define LISTA_TESTS_LISTA_INTERNO_H

#include <cstdint>

#include "lista.h"

namespace lista_interno {

// The most entries a list holds (MAX_ITENS).
int capacidade() noexcept;

// How many entries the scan passes over with one comparison (PASSO).
int passo() noexcept;

// How many keys search counts at once (JANELA): a list of up to this many is one window.
int janela() noexcept;

// The compare search counts a window with: "SSE2", "vector extensions" or "scalar".
const char *caminho() noexcept;

// Whether the implementation was built with its self-check.
bool seConfere();

// The count of entries as the list holds it.
int quantidade(const Lista *li);

// Ways to break a list, for the tests of its self-check. Indices are entries of the list, or for
// defineChave any index of its key array.
void defineQuantidade(Lista *li, int qtd);
void defineChave(Lista *li, int i, int chave);
void anulaRegistro(Lista *li, int i);
// Makes entry i hold the record copy of entry de; the copy entry i held is no longer reached.
void compartilhaRegistro(Lista *li, int i, int de);
// Makes entry i hold the address of entry de's record copy moved by desvio bytes: an address the
// self-check compares with the others but never reads through.
void desviaRegistro(Lista *li, int i, int de, std::uintptr_t desvio);

}  // namespace lista_interno

#endif  // LISTA_TESTS_LISTA_INTERNO_H
