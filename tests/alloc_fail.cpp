// alloc_fail.cpp - the --wrap allocation wrappers behind alloc_fail.h.
//
// The linker sends every reference to malloc, calloc, realloc and free in the statically linked
// objects to the __wrap_ functions here, which count the request, refuse it when it is the one
// chosen, and otherwise pass it on to the real function. Tests run on one thread.

#include "alloc_fail.h"

#include <cstdlib>
#include <cstring>

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): names fixed by --wrap.
extern "C" {
void *__real_malloc(std::size_t size);
void *__real_calloc(std::size_t count, std::size_t size);
void *__real_realloc(void *block, std::size_t size);
void __real_free(void *block);
}

namespace {

long g_refuse_at = 0;
long g_requests = 0;
long g_refused = 0;
long g_live = 0;
std::size_t g_served_bytes = 0;
std::size_t g_last_size = 0;
int g_fill = -1;

// Counts one request and tells whether it is to be refused.
bool refuseThis(std::size_t size) {
  ++g_requests;
  g_last_size = size;
  if (g_requests != g_refuse_at) return false;
  ++g_refused;
  return true;
}

void *counted(void *block, std::size_t size) {
  if (block != nullptr) {
    ++g_live;
    g_served_bytes += size;
  }
  return block;
}

}  // namespace

extern "C" {

void *__wrap_malloc(std::size_t size) {
  if (refuseThis(size)) return nullptr;
  void *block = __real_malloc(size);
  if (block != nullptr && g_fill >= 0) std::memset(block, g_fill, size);
  return counted(block, size);
}

void *__wrap_calloc(std::size_t count, std::size_t size) {
  return refuseThis(count * size) ? nullptr : counted(__real_calloc(count, size), count * size);
}

void *__wrap_realloc(void *block, std::size_t size) {
  if (refuseThis(size)) return nullptr;
  void *moved = __real_realloc(block, size);
  if (block != nullptr && moved != nullptr) --g_live;  // the old block is gone
  return counted(moved, size);
}

void __wrap_free(void *block) {
  if (block != nullptr) --g_live;
  __real_free(block);
}

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace alloc_fail {

void refuseNth(long n) {
  g_refuse_at = n;
  g_requests = 0;
  g_refused = 0;
  g_served_bytes = 0;
}

void disarm() {
  refuseNth(0);
}

long requests() {
  return g_requests;
}

long refused() {
  return g_refused;
}

long liveBlocks() {
  return g_live;
}

std::size_t servedBytes() {
  return g_served_bytes;
}

std::size_t lastRequestSize() {
  return g_last_size;
}

void fillServedBlocks(int byte) {
  g_fill = byte;
}

}  // namespace alloc_fail
