// alloc_fail.h - refuses chosen heap allocations, for testing out-of-memory paths.
//
// A program that links alloc_fail.cpp with -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,
// --wrap=free routes the allocations made by its own statically linked code (the container
// among it) through the counters below; allocations made inside shared libraries, the C and C++
// runtimes included, are not seen. Nothing is refused until a test asks for it.
#ifndef LISTA_TESTS_ALLOC_FAIL_H
#define LISTA_TESTS_ALLOC_FAIL_H

#include <cstddef>

namespace alloc_fail {

// Counts from now on: the nth allocation (1 for the next one) is refused, and the others are
// served. n of 0 or below refuses nothing.
void refuseNth(long n);

// Serves every allocation again and resets the counts.
void disarm();

// Allocation requests (malloc, calloc and realloc) seen since the last refuseNth or disarm.
long requests();

// Requests refused since the last refuseNth or disarm.
long refused();

// Blocks handed out by the wrappers and not yet freed, over the whole run.
long liveBlocks();

// The bytes of the requests served since the last refuseNth or disarm.
std::size_t servedBytes();

// The byte size of the last request seen.
std::size_t lastRequestSize();

// From now on every block malloc serves is filled with the byte, as a block the heap hands out
// again holds old bytes; a negative byte stops the filling, as at the start.
void fillServedBlocks(int byte);

}  // namespace alloc_fail

#endif  // LISTA_TESTS_ALLOC_FAIL_H
