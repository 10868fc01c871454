// lista_threads.cpp - several threads at once, each working on lists of its own.
//
// The module keeps no state outside the lists, so threads that never share a list never share
// anything. Each thread fills, searches, prints and empties lists of its own and checks every
// result; the program exits 1 when any result is wrong. So that state shared by mistake shows on
// every run and not only when the scheduler happens to interleave two calls, the threads meet:
// inside every step of their walks, the printing functions of all threads wait for each other,
// and then each walks another list of its own and searches a list of large records, all at the
// same moment. Built with ThreadSanitizer (make test-tsan), state shared between lists anywhere
// in the library is also reported as a data race.

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lista.h"

namespace {

constexpr int kFios = 8;
constexpr int kRodadas = 60;
// The rounds whose walks meet; the walks print to the shared standard output, so only a few.
constexpr int kRodadasComEncontro = 6;
// Entries of the list of large records, and their byte size.
constexpr int kGrandes = 4;
constexpr int kTamanhoGrande = 64 * 1024;

struct Registro {
  int chave;
  int fio;
  int rodada;
};

// The list's capacity, found by filling a list until it refuses: the program links the library
// itself, so it asks the implementation rather than restating the number.
int capacidadeDaLista() noexcept {
  Lista *li = criaLista(static_cast<int>(sizeof(int)));
  int n = 0;
  while (li != nullptr && n < 1 << 20 && insereLista(li, n, &n) == 1) ++n;
  liberaLista(li);
  return n;
}

const int kCapacidade = capacidadeDaLista();

// A meeting point for the threads' walks: every thread still walking waits until all of them
// have arrived. A thread whose walk ends leaves, so that the others never wait for it.
class Encontro {
 public:
  void espera() {
    std::unique_lock<std::mutex> trava(m_);
    const long geracao = geracao_;
    if (++chegados_ == participantes_) {
      abre();
      return;
    }
    cv_.wait(trava, [&] { return geracao_ != geracao; });
  }

  void sai() {
    std::lock_guard<std::mutex> trava(m_);
    --participantes_;
    if (chegados_ > 0 && chegados_ == participantes_) abre();
  }

 private:
  void abre() {
    chegados_ = 0;
    ++geracao_;
    cv_.notify_all();
  }

  std::mutex m_;
  std::condition_variable cv_;
  int participantes_ = kFios;
  int chegados_ = 0;
  long geracao_ = 0;
};

// One meeting point for each round whose walks meet, shared by all threads.
std::vector<std::unique_ptr<Encontro>> g_encontros;

// A thread's part in the meetings: it leaves every one it has not left yet when it stops, even
// on an early return after a wrong result.
class Participacao {
 public:
  ~Participacao() {
    for (std::size_t r = proxima_; r < g_encontros.size(); ++r) g_encontros[r]->sai();
  }
  void sai(std::size_t rodada) {
    for (; proxima_ <= rodada; ++proxima_) g_encontros[proxima_]->sai();
  }

 private:
  std::size_t proxima_ = 0;
};

// The bytes of the large record of key chave of thread fio.
void preencheGrande(unsigned char *bytes, int fio, int chave) {
  for (int i = 0; i < kTamanhoGrande; ++i) {
    bytes[i] = static_cast<unsigned char>(i * 7 + fio * 31 + chave);
  }
}

// What the printing functions of the running thread see.
struct Visto {
  int fio = 0;
  int impressos = 0;
  bool emOrdem = true;
  int ultimaChave = 0;
  Encontro *encontro = nullptr;  // where the walk's steps meet, or null
  Lista *outra = nullptr;        // walked inside every step
  int esperadosNaOutra = 0;
  Lista *grandes = nullptr;  // searched inside every step
  std::string erro;
};
thread_local Visto t_visto;
thread_local int t_naOutra = 0;

void contaNaOutra(void *info) {
  const Registro *r = static_cast<const Registro *>(info);
  if (r->fio != t_visto.fio) t_visto.erro = "a nested walk saw another thread's record";
  ++t_naOutra;
}

void anota(void *info) {
  Visto &v = t_visto;
  const Registro *r = static_cast<const Registro *>(info);
  if (r->fio != v.fio || (v.impressos > 0 && r->chave <= v.ultimaChave)) v.emOrdem = false;
  v.ultimaChave = r->chave;
  ++v.impressos;
  if (v.encontro == nullptr) return;

  v.encontro->espera();
  t_naOutra = 0;
  imprimeLista(v.outra, contaNaOutra);
  if (t_naOutra != v.esperadosNaOutra) v.erro = "a nested walk saw the wrong number of entries";
  std::vector<unsigned char> esperado(kTamanhoGrande);
  std::vector<unsigned char> achado(kTamanhoGrande);
  const int chave = v.impressos % kGrandes;
  preencheGrande(esperado.data(), v.fio, chave);
  if (buscaLista(v.grandes, chave, achado.data()) != 1 || achado != esperado) {
    v.erro = "a search inside a walk copied the wrong record";
  }
}

// Distinct keys for entry i of a round: i * 37 mod the capacity visits every residue once while
// the two share no factor; odd threads use negative keys.
int chaveDe(int fio, int rodada, int i) {
  const int base = (i * 37 + rodada) % kCapacidade;
  return fio % 2 == 0 ? base : -base - 1;
}

// One thread's work; returns the first wrong result, or "" when there was none.
std::string trabalha(int fio) {
  Participacao participacao;
  t_visto.fio = fio;
  std::vector<unsigned char> bytes(kTamanhoGrande);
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

    if (rodada < kRodadasComEncontro) {
      // Every step of this walk of b meets the other threads' steps, then walks a and searches
      // the large records.
      Lista *grandes = criaLista(kTamanhoGrande);
      for (int chave = 0; chave < kGrandes; ++chave) {
        preencheGrande(bytes.data(), fio, chave);
        if (insereLista(grandes, chave, bytes.data()) != 1) return "an insertion failed" + onde;
      }
      t_visto.impressos = 0;
      t_visto.emOrdem = true;
      t_visto.encontro = g_encontros[static_cast<std::size_t>(rodada)].get();
      t_visto.outra = a;
      t_visto.esperadosNaOutra = kCapacidade;
      t_visto.grandes = grandes;
      imprimeLista(b, anota);
      participacao.sai(static_cast<std::size_t>(rodada));
      t_visto.encontro = nullptr;
      liberaLista(grandes);
      if (!t_visto.erro.empty()) return t_visto.erro + onde;
      const int esperados = (kCapacidade + 3) / 4;
      if (t_visto.impressos != esperados || !t_visto.emOrdem) return "printing went wrong" + onde;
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
  if (kCapacidade < 4) {
    std::fprintf(stderr, "lista_threads: a list holds only %d entries\n", kCapacidade);
    return 1;
  }
  // The walks print every entry's key line; a run that passes prints nothing to standard output
  // (the thousands of lines would fill every verbose test log), so they go to the null device.
#ifdef _WIN32
  const char *nulo = "NUL";
#else
  const char *nulo = "/dev/null";
#endif
  if (std::freopen(nulo, "w", stdout) == nullptr) {
    std::fprintf(stderr, "lista_threads: cannot open %s for standard output\n", nulo);
    return 1;
  }
  for (int r = 0; r < kRodadasComEncontro; ++r) g_encontros.push_back(std::make_unique<Encontro>());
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
  std::fprintf(stderr, "lista_threads: %d threads, %d rounds each, every result as expected\n",
               kFios, kRodadas);
  return 0;
}
