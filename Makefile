# Short calls of the builds in CMakePresets.json; `make help` lists the targets. Each target
# first checks, with tools/check-deps.sh, the tools it needs and names the Debian package of any
# that is missing. JOBS sets how many compile and test jobs a build runs (default: every core).

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SOURCES = $(shell find src tests bench examples -name '*.[ch]' -o -name '*.cpp' 2>/dev/null)
FUZZ_SECONDS ?= 60

# The builds run make themselves through cmake; this make's flags, jobserver and level stay out
# of them, so that make -jN hands on no jobserver they cannot use and they print no directories.
unexport MAKEFLAGS MFLAGS
CMAKE = env -u MAKELEVEL cmake

# $(call configure,PRESET): configure quietly, printing CMake's output only when it fails.
configure = @mkdir -p build && $(CMAKE) --preset $(1) >build/$(1).configure.log 2>&1 || \
  { cat build/$(1).configure.log; exit 1; }
build = $(CMAKE) --build --preset $(1) -j$(JOBS)
ctest = ctest --preset $(1) -j$(JOBS)

# $(call tested,PRESET): configure and build one preset, then run its tests.
define tested
$(call configure,$(1))
$(call build,$(1))
$(call ctest,$(1))
endef

# The parts of make test, in the order they run; tools/run-parts.sh ends with the verdict.
TEST_PARTS = deps format-check cppcheck tidy analyze test-standards test-sanitize test-tsan \
  test-fuzz test-gcc test-shared test-clang

.PHONY: help run test deps format format-check cppcheck tidy analyze test-gcc test-clang \
  test-sanitize test-standards test-tsan test-fuzz test-shared test-platforms fuzz coverage bench \
  mutants abi-baseline dist clean

help:
	@echo "make run        configure, build and run the demonstration"
	@echo "make test       every check below marked *, then one line with the verdict"
	@echo "  deps            * the tools make test needs (tools/check-deps.sh)"
	@echo "  format-check    * every C and C++ file matches .clang-format"
	@echo "  cppcheck        * cppcheck finds nothing"
	@echo "  tidy            * clang-tidy, with the checks of .clang-tidy, finds nothing"
	@echo "  analyze         * the clang static analyzer (scan-build) finds nothing"
	@echo "  test-standards  * g++ C++20 and clang++ C++17 builds, warnings as errors"
	@echo "  test-sanitize   * the tests under clang++ with AddressSanitizer and UBSan"
	@echo "  test-tsan       * threads with lists of their own, under ThreadSanitizer"
	@echo "  test-fuzz       * the fuzz corpus and a short fuzzing run (skipped without libFuzzer)"
	@echo "  test-gcc        * the tests under g++, the demonstration also under valgrind"
	@echo "  test-shared     * the shared library: its exports, its ABI against abi/, the tests"
	@echo "  test-clang      * the tests under clang++ as CC=clang CXX=clang++ builds by default"
	@echo "make test-platforms  the tests on i686, aarch64, s390x Linux (qemu-user) and Windows"
	@echo "                (wine); PLATFORMS=\"s390x windows\" picks some (docs/platforms.md)"
	@echo "make fuzz       fuzz for FUZZ_SECONDS (default 60)"
	@echo "make coverage   line and branch coverage of src/ by the tests"
	@echo "make bench      the list against the standard containers and its floor: time, plots, heap,"
	@echo "                instructions (ALLOCATOR=jemalloc|tcmalloc preloads another malloc)"
	@echo "make mutants    break the container on purpose and check that the tests fail"
	@echo "make abi-baseline  regenerate abi/liblista.so.N.abi after a deliberate ABI change"
	@echo "make dist       the release tarball of the last commit and its .sha256, in build/dist"
	@echo "make format     reformat every C and C++ file with .clang-format"
	@echo "make clean      remove build/"
	@echo "Builds are CMake presets (cmake --list-presets); JOBS=N sets their parallelism."

run:
	@tools/check-deps.sh run
	$(call configure,release)
	@$(call build,release) >build/release.build.log 2>&1 || { cat build/release.build.log; exit 1; }
	@build/release/lista_demo

test:
	@tools/run-parts.sh "make test" "$(MAKE)" $(TEST_PARTS)

deps:
	@tools/check-deps.sh test

test-gcc:
	@tools/check-deps.sh gcc
	$(call tested,gcc)

# The shared library: its exports and symbol versions, its ABI against the committed baseline,
# and the demonstration and the C clients linked against it.
test-shared:
	@tools/check-deps.sh shared
	$(call tested,gcc-shared)

# clang++ with the default build type, as CC=clang CXX=clang++ builds: every test, the
# demonstration also under valgrind.
test-clang:
	@tools/check-deps.sh clang
	$(call tested,clang)

# Regenerates the ABI baseline; CONTRIBUTING.md says when.
abi-baseline:
	@tools/abi-baseline.sh

test-sanitize:
	@tools/check-deps.sh sanitize
	$(call tested,clang-sanitize)

test-tsan:
	@tools/check-deps.sh tsan
	$(call tested,clang-tsan)

test-standards:
	@tools/check-deps.sh standards
	$(call configure,gcc-cxx20)
	$(call build,gcc-cxx20)
	$(call configure,clang-cxx17)
	$(call build,clang-cxx17)

# The committed corpus replayed and a few seconds of fuzzing; without libFuzzer it is skipped.
test-fuzz:
	@if tools/check-deps.sh --optional fuzz; then $(MAKE) --no-print-directory fuzz-ctest; fi

.PHONY: fuzz-ctest fuzz-build
fuzz-ctest: fuzz-build
	$(call ctest,fuzz)

fuzz-build:
	$(call configure,fuzz)
	$(call build,fuzz)

# Fuzz for FUZZ_SECONDS; new inputs are kept in build/fuzz/tests/fuzz-work. An input that finds
# a fault is written as crash-*; copy it into tests/fuzz/corpus to keep it as a test.
fuzz:
	@tools/check-deps.sh fuzz
	@$(MAKE) --no-print-directory fuzz-build
	build/fuzz/tests/lista_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  build/fuzz/tests/fuzz-work tests/fuzz/corpus

# Cross builds for other platforms, every test run there under an emulator (docs/platforms.md).
test-platforms:
	@tools/check-deps.sh platforms
	@JOBS=$(JOBS) tools/test-platforms.sh $(PLATFORMS)

# Line and branch coverage of src/ by the whole test suite, from clang's source-based coverage.
# Measured on the code as released (the preset defines NDEBUG), without the debug builds'
# self-check of the list, whose failure branches only a broken list can take; the self-check's
# own tests break lists on purpose and run in the debug builds.
coverage:
	@tools/check-deps.sh coverage
	$(call configure,coverage)
	$(call build,coverage)
	rm -rf build/coverage/profiles
	$(call ctest,coverage)
	llvm-profdata merge -sparse -o build/coverage/all.profdata build/coverage/profiles/*.profraw
	@llvm-cov report -instr-profile=build/coverage/all.profdata build/coverage/tests/lista_tests \
	  -object=build/coverage/lista_demo -object=build/coverage/tests/lista_demo_alloc_fail \
	  -object=build/coverage/tests/lista_c_client -show-branch-summary $(CURDIR)/src
	@echo "line by line: llvm-cov show -instr-profile=build/coverage/all.profdata" \
	  "build/coverage/tests/lista_tests -show-branches=count src/lista.cpp"

# The list against std::multimap, a sorted std::vector and the floor of its heap traffic, built
# as the release build is, and the timings once more built -O2; see docs/performance.md. ALLOCATOR=jemalloc or tcmalloc (or the path
# of a malloc library) preloads that allocator. The printed figures go to
# BENCH_OUT/results-NAME.txt and the plots to BENCH_OUT/NAME-WORKLOAD.svg, NAME being glibc or the
# allocator's. Arguments for the timing program go in BENCH_ARGS, e.g. BENCH_ARGS=--only=search
# or BENCH_ARGS=--runs=21.
ALLOCATOR ?=
BENCH_OUT ?= build/bench/results
bench:
	@ALLOCATOR='$(ALLOCATOR)' tools/check-deps.sh bench
	$(call configure,bench)
	$(call build,bench)
	$(call configure,bench-o2)
	$(call build,bench-o2)
	@O2_BUILD=build/bench-o2 bench/run.sh build/bench '$(ALLOCATOR)' '$(BENCH_OUT)' $(BENCH_ARGS)

# Breaks the container on purpose, one fault at a time, and checks that the tests fail each time.
mutants:
	@tools/check-deps.sh mutants
	tools/mutants.py build/mutants

format:
	@tools/check-deps.sh format
	clang-format -i $(SOURCES)

format-check:
	@tools/check-deps.sh format
	@clang-format --dry-run --Werror $(SOURCES) && echo "format: every file matches .clang-format"

cppcheck:
	@tools/check-deps.sh cppcheck
	@cppcheck --enable=warning,style,performance,portability --error-exitcode=1 --inline-suppr \
	  --std=c++17 --library=googletest --suppress=missingIncludeSystem --quiet -I src \
	  src tests $(wildcard bench examples) && echo "cppcheck: no findings"

# clang-tidy over src/, tests/, bench/ and examples/, as each is compiled.
tidy:
	@tools/check-deps.sh tidy
	@tools/tidy.sh build/tidy

# The clang static analyzer over the library, the demonstration, the tests and the benchmarks; a
# finding fails it, and its report stays in build/analyze/reports. The build preset compiles
# every file anew, so that the analyzer sees each one.
SCAN_BUILD = env -u MAKELEVEL scan-build --use-cc=clang --use-c++=clang++
analyze:
	@tools/check-deps.sh analyze
	@mkdir -p build
	@$(SCAN_BUILD) cmake --preset analyze >build/analyze.configure.log 2>&1 || \
	  { cat build/analyze.configure.log; exit 1; }
	@$(SCAN_BUILD) --status-bugs -o build/analyze/reports cmake --build --preset analyze -j$(JOBS) \
	  >build/analyze.build.log 2>&1 || \
	  { grep -E 'error:|warning:|scan-build' build/analyze.build.log; exit 1; }
	@echo "analyze: the clang static analyzer found no bugs"

# The release tarball of the last commit, the same bytes every time (tools/dist.sh).
dist:
	@tools/dist.sh build/dist

clean:
	rm -rf build
