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
 * module has no global state. Built with its self-check (the build option LISTA_SELF_CHECK, on in
 * Debug builds only), the library checks the list's invariants on entry to every operation given a
 * non-null list, before it looks at the other arguments, and again after every change; it stops
 * the program with a message on standard error at the first broken one.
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
 * The prototypes name no parameters, so that no macro of the including program can clash with a
 * parameter name; each comment says which argument is which.
 */

/*
 * Creates an empty list for records of the given byte size each. Any size is accepted here; it
 * only decides what later insertions do. With a negative size every insertion returns 0 without
 * asking the heap for memory. With a size of 0 the records are empty: an insertion succeeds when
 * the heap gives a block for a request of 0 bytes (the GNU C library does) and returns 0 when it
 * gives null, and a search that finds its key copies nothing. A size the heap cannot satisfy makes
 * insertions return 0. Returns the new list, which the caller releases with liberaLista, or null
 * when memory for it cannot be had.
 */
Lista *criaLista(int);

/*
 * Releases the list and every record copy it holds. A null list does nothing. The handle is dead
 * afterwards and must not be passed again.
 */
void liberaLista(Lista *);

/*
 * Arguments: the list, a key, the caller's buffer. Finds the first entry with that key and copies
 * its record, exactly the list's record size in bytes, into the buffer. Returns 1 when the key
 * was found; 0 when it was not, or when the list or the buffer is null, and then the buffer is
 * not touched. The list is not changed.
 */
int buscaLista(const Lista *, int, void *);

/*
 * Arguments: the list, a key, the caller's record. Inserts a copy of the record, the list's
 * record size in bytes, under the key, in front of every entry whose key is greater than or
 * equal to it. The caller keeps its record. Returns 1 on success; 0 when the list or the record
 * is null, when the list already holds 100 entries, when its record size is negative, or when the
 * copy cannot be allocated, and then the list is exactly as it was and no memory is kept.
 */
int insereLista(Lista *, int, const void *);

/*
 * Arguments: the list, a key. Removes the first entry with that key and frees its record copy.
 * Returns 1 when an entry was removed; 0 when none has that key or the list is null.
 */
int removeLista(Lista *, int);

/*
 * Arguments: the list, a printing function. For every entry in key order writes "Chave: <key>"
 * and a newline to standard output, then calls the printing function with the list's own stored
 * copy of the record, which the function borrows for that call only. A null list or a null
 * printing function writes nothing. The printing function must not call liberaLista on the list
 * being walked: the walk goes on reading the list after the call returns. It may call every other
 * function, on that list and on others. The count of entries is read again after every call, so a
 * printing function that changes the list changes the walk; lista(3) says exactly how.
 */
void imprimeLista(Lista *, void (*)(void *));

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* LISTA_H */
