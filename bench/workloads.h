// workloads.h - the containers behind one interface, and the six workloads timed on each.
//
// The list's builds and the multimaps are called through their functions, out of line, as a
// program calls the library. The multimaps (multimap.cpp, one compiled by each compiler) insert
// at lower_bound, so that a new key stands before equal ones as in the list, and search and
// remove at lower_bound, the first of equal keys, as the list does. The sorted vector reserves
// the capacity once: the bound for a container that allocates nothing per record. The floor is
// what the list's contract forces with no container logic: one block of the list block's size
// per container, one block per record allocated, copied into and freed; its search is an
// out-of-line call over a bare sorted int array plus the 48-byte copy out (floor.cpp).
#ifndef LISTA_BENCH_WORKLOADS_H
#define LISTA_BENCH_WORKLOADS_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "bench.h"

extern "C" int lista_bench_piso(const int *chaves, int n, void *const *registros, int chave,
                                aluno *destino);

namespace bench {

// A container through five out-of-line functions of F: cria, libera, busca, insere, remove.
template <class F>
class PorFuncoes {
 public:
  PorFuncoes() : p_(F::cria(static_cast<int>(sizeof(aluno)))) {
    if (p_ == nullptr) std::abort();
  }
  ~PorFuncoes() { F::libera(p_); }
  PorFuncoes(const PorFuncoes &) = delete;
  PorFuncoes &operator=(const PorFuncoes &) = delete;
  bool insere(int chave, const aluno &a) { return F::insere(p_, chave, &a) == 1; }
  bool busca(int chave, aluno &a) const { return F::busca(p_, chave, &a) == 1; }
  bool remove(int chave) { return F::remove(p_, chave) == 1; }

 private:
  typename F::Ponteiro p_;
};

class Vetor {
 public:
  Vetor() { v_.reserve(static_cast<std::size_t>(g_capacidade)); }
  bool insere(int chave, const aluno &a) {
    v_.emplace(primeira(chave), chave, a);
    return true;
  }
  bool busca(int chave, aluno &a) const {
    const auto it = primeira(chave);
    if (it == v_.end() || it->first != chave) return false;
    a = it->second;
    return true;
  }
  bool remove(int chave) {
    const auto it = primeira(chave);
    if (it == v_.end() || it->first != chave) return false;
    v_.erase(it);
    return true;
  }

 private:
  using Par = std::pair<int, aluno>;
  std::vector<Par>::const_iterator primeira(int chave) const {
    return std::lower_bound(v_.begin(), v_.end(), chave,
                            [](const Par &p, int k) { return p.first < k; });
  }
  std::vector<Par> v_;
};

// The floor. Filled from a key set, each record goes to its place in key order (Chaves::posicao),
// so that a search finds its record by the set's sorted keys; removals and steady steps are told
// their place.
class Piso {
 public:
  Piso() : registros_(static_cast<void **>(std::malloc(g_tamanhoBloco))) {
    if (registros_ == nullptr) std::abort();
  }
  ~Piso() {
    for (int i = 0; i < n_; ++i) std::free(registros_[i]);
    std::free(registros_);
  }
  Piso(const Piso &) = delete;
  Piso &operator=(const Piso &) = delete;
  void enche(const Chaves &k) {
    for (std::size_t i = 0; i < k.insercao.size(); ++i) {
      registros_[k.posicao[i]] = novo(k.registros[i]);
    }
    chaves_ = k.ordenadas.data();
    n_ = static_cast<int>(k.ordenadas.size());
  }
  bool busca(int chave, aluno &a) const {
    return lista_bench_piso(chaves_, n_, registros_, chave, &a) == 1;
  }
  void esvazia(const Chaves &k) {
    for (int p : k.remocaoPosicao) std::free(registros_[p]);
    n_ = 0;
  }
  void substitui(int vaga, const aluno &a) {
    std::free(registros_[vaga]);
    registros_[vaga] = novo(a);
  }

 private:
  static void *novo(const aluno &a) {
    void *registro = std::malloc(sizeof(aluno));
    if (registro == nullptr) std::abort();
    std::memcpy(registro, &a, sizeof(aluno));
    return registro;
  }
  void **registros_;
  const int *chaves_ = nullptr;
  int n_ = 0;
};

template <class C>
void enche(C &c, const Chaves &k) {
  for (std::size_t i = 0; i < k.insercao.size(); ++i) {
    if (!c.insere(k.insercao[i], k.registros[i])) std::abort();
  }
}
inline void enche(Piso &p, const Chaves &k) {
  p.enche(k);
}

template <class C>
void buscaTodas(const C &c, const Chaves &k) {
  aluno a;
  for (int chave : k.busca) {
    if (!c.busca(chave, a)) std::abort();
    guarda(a);
  }
}

template <class C>
void removeTodas(C &c, const Chaves &k) {
  for (int chave : k.remocao) {
    if (!c.remove(chave)) std::abort();
  }
}
inline void removeTodas(Piso &p, const Chaves &k) {
  p.esvazia(k);
}

template <class C>
void troca(C &c, const Troca &t) {
  if (!c.remove(t.sai) || !c.insere(t.entra, t.registro)) std::abort();
}
inline void troca(Piso &p, const Troca &t) {
  p.substitui(t.vaga, t.registro);
}

// One untimed request of the list block's size, for every container alike: glibc's malloc
// consolidates its freed small blocks before it serves a request of that size, so a fill timed
// after a release would otherwise pay for the release.
inline void assentaHeap() {
  void *volatile p = std::malloc(g_tamanhoBloco);
  std::free(p);
}

// The workloads: repetition r works on set r & p.mascara. The mask and the plan's arrays are read
// into locals before the timed loop, so that no container's calls make the harness read them
// again.

// mixed: create, fill, search every key, remove every key, release.
template <class C>
long misto(const Plano &p, int repeticoes, Relogio &relogio) {
  const unsigned mascara = p.mascara;
  const Chaves *const conjuntos = p.conjuntos.data();
  relogio.inicia();
  for (int r = 0; r < repeticoes; ++r) {
    const Chaves &k = conjuntos[static_cast<unsigned>(r) & mascara];
    C c;
    enche(c, k);
    buscaTodas(c, k);
    removeTodas(c, k);
  }
  relogio.para();
  return 3L * repeticoes * p.n;
}

// steady: at n records, remove one key and insert another.
template <class C>
long estavel(const Plano &p, int repeticoes, Relogio &relogio) {
  const unsigned mascara = p.mascara;
  const auto n = static_cast<unsigned>(p.n);
  const Troca *const trocas = p.trocas.data();
  C c;
  enche(c, p.conjuntos[0]);
  relogio.inicia();
  for (int r = 0; r < repeticoes; ++r) {
    const Troca *t = trocas + static_cast<std::size_t>(static_cast<unsigned>(r) & mascara) * n;
    for (const Troca *fim = t + n; t != fim; ++t) troca(c, *t);
  }
  relogio.para();
  return 2L * repeticoes * p.n;
}

// search: n searches in one filled container, whose pointer the harness reads once.
template <class C>
long busca(const Plano &p, int repeticoes, Relogio &relogio) {
  const unsigned mascara = p.mascara;
  const auto n = static_cast<unsigned>(p.n);
  const int *const consultas = p.consultas.data();
  const int *const recipienteDe = p.recipienteDe.data();
  std::optional<C> cheios[kRecipientes];
  const C *recipientes[kRecipientes] = {};
  for (int s = 0; s < p.recipientes; ++s) {
    recipientes[s] = &cheios[s].emplace();
    enche(*cheios[s], p.conjuntos[static_cast<std::size_t>(s)]);
  }
  aluno a;
  relogio.inicia();
  for (int r = 0; r < repeticoes; ++r) {
    const unsigned s = static_cast<unsigned>(r) & mascara;
    const C &este = *recipientes[recipienteDe[s]];
    const int *q = consultas + static_cast<std::size_t>(s) * n;
    for (const int *fim = q + n; q != fim; ++q) {
      if (!este.busca(*q, a)) std::abort();
      guarda(a);
    }
  }
  relogio.para();
  for (int s = 0; s < p.recipientes; ++s) {
    removeTodas(*cheios[s], p.conjuntos[static_cast<std::size_t>(s)]);
  }
  return static_cast<long>(repeticoes) * p.n;
}

// fill: create and fill, from 0 to n records, kGrupo containers at a time.
template <class C>
long insercao(const Plano &p, int repeticoes, Relogio &relogio) {
  const unsigned mascara = p.mascara;
  const Chaves *const conjuntos = p.conjuntos.data();
  std::optional<C> grupo[kGrupo];
  for (int r = 0; r < repeticoes; r += kGrupo) {
    relogio.inicia();
    for (int g = 0; g < kGrupo; ++g) {
      enche(grupo[g].emplace(), conjuntos[static_cast<unsigned>(r + g) & mascara]);
    }
    relogio.para();
    for (int g = 0; g < kGrupo; ++g) {
      removeTodas(*grupo[g], conjuntos[static_cast<unsigned>(r + g) & mascara]);
      grupo[g].reset();
    }
    assentaHeap();
  }
  return static_cast<long>(repeticoes) * p.n;
}

// drain: remove every record of a filled container, from n down to 0.
template <class C>
long remocao(const Plano &p, int repeticoes, Relogio &relogio) {
  const unsigned mascara = p.mascara;
  const Chaves *const conjuntos = p.conjuntos.data();
  std::optional<C> grupo[kGrupo];
  for (int r = 0; r < repeticoes; r += kGrupo) {
    for (int g = 0; g < kGrupo; ++g) {
      enche(grupo[g].emplace(), conjuntos[static_cast<unsigned>(r + g) & mascara]);
    }
    assentaHeap();
    relogio.inicia();
    for (int g = 0; g < kGrupo; ++g) {
      removeTodas(*grupo[g], conjuntos[static_cast<unsigned>(r + g) & mascara]);
    }
    relogio.para();
    for (auto &c : grupo) c.reset();
  }
  return static_cast<long>(repeticoes) * p.n;
}

// round: fill, search and empty one container made once.
template <class C>
long rodada(const Plano &p, int repeticoes, Relogio &relogio) {
  const unsigned mascara = p.mascara;
  const Chaves *const conjuntos = p.conjuntos.data();
  C c;
  relogio.inicia();
  for (int r = 0; r < repeticoes; ++r) {
    const Chaves &k = conjuntos[static_cast<unsigned>(r) & mascara];
    enche(c, k);
    buscaTodas(c, k);
    removeTodas(c, k);
  }
  relogio.para();
  return 3L * repeticoes * p.n;
}

}  // namespace bench

#endif  // LISTA_BENCH_WORKLOADS_H
