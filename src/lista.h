/*
 * lista.h - a keyed list of fixed capacity that keeps private copies of records.
 *
 * A Lista holds at most 100 entries, each a signed int key and the list's own heap copy of a
 * caller record of the byte size given to criaLista, in ascending key order, the newest first
 * among equal keys. Functions that can fail return 1 for success and 0 for failure, and every one
 * accepts a null handle. One list is used by one thread at a time. The full contract, the
 * self-check of Debug builds included, is the manual page lista(3).
 *
 * The header is plain C99 and C++; the functions have C linkage.
 */
#ifndef LISTA_H
#define LISTA_H

#ifdef __cplusplus
extern "C" {
#endif

/* The opaque list handle. Its layout is private to the implementation. */
typedef struct lista Lista;

/* The prototypes name no parameters, so that no macro of a client can clash with one. */

/* (record size) Creates an empty list, or returns null when memory cannot be had. */
Lista *criaLista(int);

/* (list) Frees every record copy and the list; a null list does nothing. */
void liberaLista(Lista *);

/*
 * (list, key, buffer) Copies the record of the first entry with the key into the buffer and
 * returns 1; returns 0, the buffer untouched, when there is none or an argument is null.
 */
int buscaLista(const Lista *, int, void *);

/*
 * (list, key, record) Inserts a copy of the record in front of every entry whose key is greater
 * than or equal to the key and returns 1; returns 0, the list unchanged, when an argument is null,
 * the list is full, its record size is negative or the copy cannot be allocated.
 */
int insereLista(Lista *, int, const void *);

/* (list, key) Removes the first entry with the key and returns 1; 0 when there is none. */
int removeLista(Lista *, int);

/*
 * (list, printing function) Writes "Chave: <key>" and a newline for every entry in key order,
 * each followed by a call of the function with the list's own copy of the record. The function
 * must not release the list; lista(3) says how a change it makes to the list changes the walk.
 */
void imprimeLista(Lista *, void (*)(void *));

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* LISTA_H */
