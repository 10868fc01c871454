// alloc_fail_env.cpp - lets a whole program run with one allocation refused.
//
// Linked into a test build of the demonstration together with alloc_fail.cpp. Before main runs,
// LISTA_TEST_REFUSE_ALLOC=N arms the refusal of the program's Nth allocation; at exit the number
// of refused allocations (0 or 1) is written to the file named by LISTA_TEST_ALLOC_REPORT, so a
// test can tell a run that reached its Nth allocation from one that never did.

#include <cstdio>
#include <cstdlib>

#include "alloc_fail.h"

namespace {

// Both read the environment at start and exit, when the program runs one thread.
void report() {
  const char *path = std::getenv("LISTA_TEST_ALLOC_REPORT");  // NOLINT(concurrency-mt-unsafe)
  if (path == nullptr) return;
  std::FILE *out = std::fopen(path, "w");
  if (out == nullptr) return;
  std::fprintf(out, "%ld\n", alloc_fail::refused());
  std::fclose(out);
}

bool arm() noexcept {
  const char *n = std::getenv("LISTA_TEST_REFUSE_ALLOC");  // NOLINT(concurrency-mt-unsafe)
  alloc_fail::refuseNth(n == nullptr ? 0 : std::strtol(n, nullptr, 10));
  return std::atexit(report) == 0;
}

const bool g_armed = arm();

}  // namespace
