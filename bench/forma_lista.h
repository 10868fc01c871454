// forma_lista.h - the layout of the list's own block, for the benchmarks' floor.
//
// The list's record is private to lista.cpp; this copy of its layout gives the benchmarks its
// size (1,608 bytes on a 64-bit machine): a count, the record size and 100 entries of a key and a
// pointer. lista_memoria checks that the list asks the heap for exactly this many bytes.
#ifndef LISTA_BENCH_FORMA_LISTA_H
#define LISTA_BENCH_FORMA_LISTA_H

struct FormaDaLista {
  int qtd;
  int tamanho;
  struct {
    int chave;
    void *info;
  } dados[100];
};

#endif  // LISTA_BENCH_FORMA_LISTA_H
