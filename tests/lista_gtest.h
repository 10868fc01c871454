// lista_gtest.h - what the GoogleTest suites of the list share: filling a list, and the names and
// printed form of the cases of a table.
//
// A case of a table is a struct whose first member is `const char *nome`, a name of letters,
// digits and underscores. nomeDoCaso gives GoogleTest that name (joined with '_' for the cases of
// a ::testing::Combine), and a test file that says `using lista_testing::operator<<;` in its own
// namespace gets failures that print the case by its name.
#ifndef LISTA_TESTS_LISTA_GTEST_H
#define LISTA_TESTS_LISTA_GTEST_H

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lista.h"
#include "lista_testing.h"

namespace lista_testing {

// Inserts registro(chaves[i], i) for every i, expecting each insertion to succeed.
inline void insereTodas(Lista *li, const std::vector<int> &chaves) {
  for (std::size_t i = 0; i < chaves.size(); ++i) {
    const Registro r = registro(chaves[i], static_cast<int>(i));
    ASSERT_EQ(insereLista(li, chaves[i], &r), 1) << "insertion " << i << " of key " << chaves[i];
  }
}

template <class Caso>
auto nomeDe(const Caso &caso) -> decltype(std::string(caso.nome)) {
  return std::string(caso.nome);
}

inline std::string nomeDe(int valor) {
  return valor < 0 ? "minus_" + std::to_string(-static_cast<long long>(valor))
                   : std::to_string(valor);
}

template <class... Casos>
std::string nomeDe(const std::tuple<Casos...> &casos) {
  std::string nome;
  std::apply(
      [&](const auto &...caso) { ((nome += (nome.empty() ? "" : "_") + nomeDe(caso)), ...); },
      casos);
  return nome;
}

// The case-name generator of every table: INSTANTIATE_TEST_SUITE_P(..., nomeDoCaso).
struct NomeDoCaso {
  template <class Parametro>
  std::string operator()(const ::testing::TestParamInfo<Parametro> &info) const {
    return nomeDe(info.param);
  }
};
inline constexpr NomeDoCaso nomeDoCaso{};

template <class Caso>
auto operator<<(std::ostream &os, const Caso &caso) -> decltype(os << caso.nome) {
  return os << caso.nome;
}

// An entry in a failed assertion: its key and its record's bytes, not the struct's raw memory.
inline void PrintTo(const Entrada &entrada, std::ostream *os) {
  *os << "{key " << entrada.chave << ", " << entrada.bytes.size() << " bytes:";
  static const char kHex[] = "0123456789abcdef";
  for (const char c : entrada.bytes) {
    const auto byte = static_cast<unsigned char>(c);
    *os << ' ' << kHex[byte >> 4] << kHex[byte & 15];
  }
  *os << '}';
}

}  // namespace lista_testing

#endif  // LISTA_TESTS_LISTA_GTEST_H
