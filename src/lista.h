/*
 * lista.h - a keyed list of fixed capacity that keeps private copies of records.
 *
 * A Lista holds at most 100 entries. Every entry is a signed int key and the list's own heap
 * copy of a caller record; all records of one list have the byte size given to criaLista. The
 * entries are always in ascending key order; equal keys are allowed, and the most recently
 * inserted of them stands first. The list never looks inside a record: it copies records in and
 * out as raw bytes and never keeps a pointer the caller gave it.
 *
 * Operations that can fail return 1 for success and 0 for failure; the reason (a null argument,
 * a full list, a refused allocation, a missing key) is not told apart, and nothing is printed on
 * failure. Every operation accepts a null handle. A list is used from one thread at a time; the
 * module has no global state.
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

/*
 * Creates an empty list for records of TAMANHO_TIPO bytes each. The size is not validated: a
 * size the heap cannot satisfy only makes later insertions fail. Returns the new list, which the
 * caller releases with liberaLista, or null when memory for it cannot be had.
 */
Lista *criaLista(int TAMANHO_TIPO);

/*
 * Releases the list and every record copy it holds. A null li does nothing. The handle is dead
 * afterwards and must not be passed again.
 */
void liberaLista(Lista *li);

/*
 * Finds the first entry whose key equals chave and copies its record, exactly TAMANHO_TIPO bytes,
 * into the caller's buffer dados. Returns 1 when the key was found; 0 when it was not, or when li
 * or dados is null, and then dados is not touched. The list is not changed.
 */
int buscaLista(const Lista *li, int chave, void *dados);

/*
 * Inserts a copy of the TAMANHO_TIPO bytes at dados under chave, in front of every entry whose
 * key is greater than or equal to chave. The caller keeps dados. Returns 1 on success; 0 when li
 * or dados is null, when the list already holds 100 entries, or when the copy cannot be
 * allocated, and then the list is exactly as it was and no memory is kept.
 */
int insereLista(Lista *li, int chave, const void *dados);

/*
 * Removes the first entry whose key equals chave and frees its record copy. Returns 1 when an
 * entry was removed; 0 when none has that key or li is null.
 */
int removeLista(Lista *li, int chave);

/*
 * For every entry in key order writes "Chave: <key>" and a newline to standard output, then calls
 * formato_impressao with the list's own stored copy of the record, which the function borrows
 * for that call only. A null li or a null formato_impressao writes nothing.
 */
void imprimeLista(Lista *li, void (*formato_impressao)(void *));

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* LISTA_H */
