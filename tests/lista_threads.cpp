// lista_threads.cpp - several threads at once, each working on lists of its own.
//
// The module keeps no state outside the lists, so threads that never share a list never share
// anything. Each thread fills, searches, prints and empties lists of its own and checks every
// result; the program exits 1 when any result is wrong. Built with ThreadSanitizer (make
// test-tsan), state shared between lists anywhere in the library is reported as a data race.

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lista.h"

namespace {

constexpr int kFios = 8;
constexpr int kRodadas = 60;
constexpr int kCapacidade = 100;

struct Registro {
  int chave;
  int fio;
  int rodada;
};

// What the printing function of the running thread has seen.
thread_local int t_impressos = 0;
thread_local int t_fio = 0;
thread_local bool t_emOrdem = true;
thread_local int t_ultimaChave = 0;

void anota(void *info) {
  const Registro *r = static_cast<const Registro *>(info);
  if (r->fio != t_fio || (t_impressos > 0 && r->chave < t_ultimaChave)) t_emOrdem = false;
  t_ultimaChave = r->chave;
  ++t_impressos;
}

// Distinct keys for entry i of a round: i * 37 mod 100 visits every residue once; odd threads
// use negative keys.
int chaveDe(int fio, int rodada, int i) {
  const int base = (i * 37 + rodada) % kCapacidade;
  return fio % 2 == 0 ? base : -base - 1;
}

// One thread's work; returns the first wrong result, or "" when there was none.
std::string trabalha(int fio) {
  t_fio = fio;
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    const std::string onde =
        " (thread " + std::to_string(fio) + ", round " + std::to_string(rodada) + ")";
    Lista *a = criaLista(static_cast<int>(sizeof(Registro)));
    Lista *b = criaLista(static_cast<int>(sizeof(Registro)));
    if (a == nullptr || b == nullptr) return "criaLista failed" + onde;
    for (int i = 0; i < kCapacidade; ++i) {
      const Registro r{chaveDe(fio, rodada, i), fio, rodada};
      if (insereLista(a, r.chave, &r) != 1) return "an insertion failed" + onde;
      if (i % 4 == 0 && insereLista(b, r.chave, &r) != 1) return "an insertion failed" + onde;
    }
    const Registro extra{0, fio, rodada};
    if (insereLista(a, 0, &extra) != 0) return "a full list accepted an entry" + onde;

    for (int i = 0; i < kCapacidade; ++i) {
      const int chave = chaveDe(fio, rodada, i);
      Registro achado{};
      if (buscaLista(a, chave, &achado) != 1 || achado.chave != chave || achado.fio != fio ||
          achado.rodada != rodada) {
        return "a search did not find its record" + onde;
      }
      if (buscaLista(b, chave, &achado) != (i % 4 == 0 ? 1 : 0)) return "a search erred" + onde;
    }

    // Printing goes to the standard output shared by all threads, so only a few rounds print.
    if (rodada % 20 == 0) {
      t_impressos = 0;
      t_emOrdem = true;
      imprimeLista(b, anota);
      if (t_impressos != kCapacidade / 4 || !t_emOrdem) return "printing went wrong" + onde;
    }

    for (int i = 0; i < kCapacidade; i += 2) {
      if (removeLista(a, chaveDe(fio, rodada, i)) != 1) return "a removal failed" + onde;
    }
    for (int i = 0; i < kCapacidade; ++i) {
      Registro achado{};
      if (buscaLista(a, chaveDe(fio, rodada, i), &achado) != i % 2) {
        return "a removed entry was found, or a kept one lost" + onde;
      }
    }
    liberaLista(a);
    liberaLista(b);
  }
  return "";
}

}  // namespace

int main() {
  std::vector<std::string> erros(kFios);
  std::vector<std::thread> fios;
  fios.reserve(static_cast<std::size_t>(kFios));
  for (int f = 0; f < kFios; ++f) {
    fios.emplace_back([f, &erros] { erros[static_cast<std::size_t>(f)] = trabalha(f); });
  }
  for (std::thread &t : fios) t.join();
  int falhas = 0;
  for (const std::string &e : erros) {
    if (!e.empty()) {
      std::fprintf(stderr, "lista_threads: %s\n", e.c_str());
      ++falhas;
    }
  }
  if (falhas > 0) return 1;
  std::printf("lista_threads: %d threads, %d rounds each, every result as expected\n", kFios,
              kRodadas);
  return 0;
}
