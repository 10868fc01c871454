// lista_model.h - an obviously correct model of the keyed list, and a checker that drives a real
// list and the model side by side and reports the first disagreement.
//
// The model is a std::vector of (key, record bytes) in list order: an insertion goes before the
// first entry whose key is greater than or equal to the new key, so the newest stands first among
// equal keys; search and removal take the first entry with the key; at most as many entries as
// the implementation's capacity.
// (std::multimap would put a new equal key after the old ones, so it is not this model.)
//
// Used by the model tests and by the fuzz target, so it reports with strings, not assertions.
#ifndef LISTA_TESTS_LISTA_MODEL_H
#define LISTA_TESTS_LISTA_MODEL_H

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alloc_fail.h"
#include "lista.h"
#include "lista_interno.h"
#include "lista_testing.h"

namespace lista_model {

using lista_testing::Entrada;

class Modelo {
 public:
  static std::size_t capacidade() { return static_cast<std::size_t>(lista_interno::capacidade()); }

  bool insere(int chave, const std::string &bytes) {
    if (cheia()) return false;
    const auto pos = std::find_if(entradas_.begin(), entradas_.end(),
                                  [&](const Entrada &e) { return e.chave >= chave; });
    entradas_.insert(pos, Entrada{chave, bytes});
    return true;
  }

  // The record of the first entry with the key, or null.
  const std::string *busca(int chave) const {
    const auto pos = primeira(chave);
    return pos == entradas_.end() ? nullptr : &pos->bytes;
  }

  bool remove(int chave) {
    const auto pos = primeira(chave);
    if (pos == entradas_.end()) return false;
    entradas_.erase(pos);
    return true;
  }

  const std::vector<Entrada> &entradas() const { return entradas_; }
  bool cheia() const { return entradas_.size() == capacidade(); }

 private:
  std::vector<Entrada>::const_iterator primeira(int chave) const {
    return std::find_if(entradas_.begin(), entradas_.end(),
                        [&](const Entrada &e) { return e.chave == chave; });
  }

  std::vector<Entrada> entradas_;
};

// A list and its model, driven together. Every operation returns "" when the two agree, or a
// description of the first difference.
class Par {
 public:
  using Registro = lista_testing::Registro;

  Par() : li_(lista_testing::novaLista()) {}

  bool valido() const { return li_ != nullptr; }
  const Modelo &modelo() const { return modelo_; }

  // Inserts a record under chave; with recusar, its allocation is refused.
  std::string insere(int chave, bool recusar = false) {
    const Registro r = lista_testing::registro(chave, ++serie_);
    alloc_fail::refuseNth(recusar ? 1 : 0);
    const int resultado = insereLista(li_.get(), chave, &r);
    const long pedidos = alloc_fail::requests();
    alloc_fail::disarm();

    const bool cheia = modelo_.cheia();
    const bool esperado = !cheia && !recusar;
    if (esperado) modelo_.insere(chave, lista_testing::bytesDe(r));
    if (resultado != (esperado ? 1 : 0)) {
      return "insereLista(" + std::to_string(chave) + (recusar ? ", refused" : "") + ") gave " +
             std::to_string(resultado) + " with " + std::to_string(modelo_.entradas().size()) +
             " entries";
    }
    if (pedidos != (cheia ? 0 : 1)) {
      return "insereLista(" + std::to_string(chave) + ") made " + std::to_string(pedidos) +
             " allocation requests";
    }
    return "";
  }

  std::string busca(int chave) const {
    unsigned char buffer[sizeof(Registro)];
    std::memset(buffer, 0xC3, sizeof buffer);
    const int resultado = buscaLista(li_.get(), chave, buffer);
    const std::string obtido(reinterpret_cast<const char *>(buffer), sizeof buffer);
    const std::string *esperado = modelo_.busca(chave);
    if (resultado != (esperado != nullptr ? 1 : 0)) {
      return "buscaLista(" + std::to_string(chave) + ") gave " + std::to_string(resultado);
    }
    const std::string intocado(sizeof buffer, '\xC3');
    if (obtido != (esperado != nullptr ? *esperado : intocado)) {
      return "buscaLista(" + std::to_string(chave) + ") copied the wrong bytes";
    }
    return "";
  }

  std::string remove(int chave) {
    const long vivos = alloc_fail::liveBlocks();
    const int resultado = removeLista(li_.get(), chave);
    const bool esperado = modelo_.remove(chave);
    if (resultado != (esperado ? 1 : 0)) {
      return "removeLista(" + std::to_string(chave) + ") gave " + std::to_string(resultado);
    }
    if (alloc_fail::liveBlocks() != vivos - (esperado ? 1 : 0)) {
      return "removeLista(" + std::to_string(chave) + ") freed the wrong number of blocks";
    }
    return "";
  }

  // The whole list as imprimeLista walks it, keys and record bytes, against the model.
  std::string confere() const {
    const lista_testing::Percurso p = lista_testing::percorre(li_.get(), sizeof(Registro));
    if (!p.coerente) return "imprimeLista printed something other than one key line per entry";
    if (p.entradas != modelo_.entradas()) {
      std::string texto = "the list holds keys";
      for (const Entrada &e : p.entradas) texto += " " + std::to_string(e.chave);
      texto += "; the model holds";
      for (const Entrada &e : modelo_.entradas()) texto += " " + std::to_string(e.chave);
      return texto + " (where the keys agree, the records differ)";
    }
    return "";
  }

 private:
  lista_testing::ListaPtr li_;
  Modelo modelo_;
  int serie_ = 0;
};

}  // namespace lista_model

#endif  // LISTA_TESTS_LISTA_MODEL_H
