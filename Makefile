# The front door: one short target per task, each the presets of CMakePresets.json run as plain
# configure, build and test steps, or one script of tools/; `make help` lists the targets. Each target first
# checks, with tools/check-deps.sh, the tools it needs and names the Debian package of any that is
# missing. JOBS sets how many compile and test jobs run at once (default: the CPUs this process
# may use); CMake and CTest read it from the environment, as do the builds the tests make.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
export CTEST_PARALLEL_LEVEL := $(JOBS)
export JOBS
SOURCES = $(shell find src tests bench examples -name '*.[ch]' -o -name '*.cpp' 2>/dev/null)
FUZZ_SECONDS ?= 60
ALLOCATOR ?=
BENCH_OUT ?= build/bench/results
TEST_START := $(shell date +%s)

# The builds run make themselves through cmake: this make's flags and jobserver stay out of them,
# and so does MAKELEVEL (which make always exports), so that their make prints no directories.
unexport MAKEFLAGS MFLAGS
CMAKE = env -u MAKELEVEL cmake
# A part of make test: tools/part.sh runs its steps one by one into build/PART.log and prints
# one line; the verdict reads every part's build/PART.result again.
PART = @env -u MAKELEVEL tools/part.sh --deps

# The parts of make test, the longest first. A part is a target below with its description in
# about_PART.
TEST_PARTS = test-gcc test-sanitize analyze test-shared test-clang tidy test-standards \
  test-fuzz cppcheck test-tsan shellcheck format-check
# make test runs deps first, then the other parts side by side, TEST_PARTS_AT_ONCE of them at a
# time in that order, each part's line shown as it ends (-O). A part's builds and tests still
# use JOBS each.
TEST_PARTS_AT_ONCE ?= 4
ifneq ($(filter test,$(MAKECMDGOALS)),)
  MAKEFLAGS += -j$(TEST_PARTS_AT_ONCE) -Otarget
  $(TEST_PARTS): | deps
endif

# The platforms of make test-platforms: the configure presets platform-NAME (docs/platforms.md).
ALL_PLATFORMS := $(shell awk -F'"' '/"name": "platform-/ && !seen[$$4]++ { sub("platform-", "", \
  $$4); print $$4 }' CMakePresets.json)
override PLATFORMS := $(or $(strip $(PLATFORMS)),$(ALL_PLATFORMS))
PLATFORM_JOBS ?= 2

.PHONY: help run test $(TEST_PARTS) format test-platforms $(ALL_PLATFORMS:%=platform-%) fuzz \
  coverage bench bench-check mutants abi-baseline dist clean

help:
	@echo "make run        configure, build and run the demonstration"
	@echo "make test       each of these parts, then its verdict: the tests skipped, by reason"
	@printf '  %-15s %s\n' $(foreach part,$(TEST_PARTS),'$(part)' '$(about_$(part))')
	@echo "make test-platforms  the tests cross-built and run under an emulator on each platform:"
	@echo "$(ALL_PLATFORMS)" | fold -s -w 64 | sed 's/^/                /'
	@echo "                PLATFORMS=\"s390x windows\" picks some (docs/platforms.md)"
	@echo "make fuzz       fuzz for FUZZ_SECONDS (default 60)"
	@echo "make coverage   line and branch coverage of src/ by the tests"
	@echo "make bench      the list against its peers, its own builds and its floor: time, plots, heap,"
	@echo "                instructions (ALLOCATOR=jemalloc|tcmalloc preloads another malloc;"
	@echo "                BENCH_CPU=13 pins the timings)"
	@echo "make bench-check  rerun the goals of docs/bench briefly, name the cells outside their range"
	@echo "make mutants    break the container on purpose and check that the tests fail"
	@echo "make abi-baseline  regenerate abi/ARCH/liblista.so.N.abi after a deliberate ABI change"
	@echo "                (ARCH=x86_64 by default, or a Linux platform of make test-platforms)"
	@echo "make dist       the release tarball of the last commit and its .sha256, in build/dist"
	@echo "make format     reformat every C and C++ file with .clang-format"
	@echo "make clean      remove build/"
	@echo "Builds are CMake presets (cmake --list-presets=all); JOBS=N sets their parallelism;"
	@echo "make test installs missing Debian packages when it may, unless LISTA_NO_INSTALL=1."

run:
	@tools/check-deps.sh run
	@mkdir -p build
	@{ $(CMAKE) --preset release && $(CMAKE) --build --preset release; } >build/release.log 2>&1 || \
	  { cat build/release.log; echo "run: the release build FAILED"; exit 1; }
	@build/release/lista_demo

# The verdict: the tests skipped, one line per reason, then passed only when every part's
# result says so, read again from build/PART.result (make -i and -k go on past a failed part).
test: $(TEST_PARTS)
	@tools/part.sh --verdict $(TEST_START) $(TEST_PARTS)

# The tools first; and no result of an earlier make test counts.
about_deps = the tools make test needs, installed when it may (tools/check-deps.sh)
deps:
	@rm -f $(TEST_PARTS:%=build/%.result)
	@tools/check-deps.sh --install test

about_shellcheck = every shell script is shellcheck clean
shellcheck:
	$(PART) shellcheck shellcheck -- tools/shellcheck.sh

about_format-check = every C and C++ file matches .clang-format
format-check:
	$(PART) format format-check -- clang-format --dry-run --Werror $(SOURCES)

format:
	@tools/check-deps.sh format && clang-format -i $(SOURCES)

about_cppcheck = cppcheck finds nothing
cppcheck:
	$(PART) cppcheck cppcheck -- tools/cppcheck.sh

about_tidy = clang-tidy, with the checks of .clang-tidy, finds nothing
tidy:
	$(PART) tidy tidy -- tools/tidy.sh

about_analyze = the clang static analyzer (scan-build) finds nothing
analyze:
	$(PART) analyze analyze -- tools/analyze.sh

about_test-standards = g++ C++20 and clang++ C++17 builds, warnings as errors
test-standards:
	$(PART) standards test-standards gcc-cxx20 clang-cxx17

about_test-sanitize = the tests under clang++ with AddressSanitizer and UBSan
test-sanitize:
	$(PART) sanitize test-sanitize clang-sanitize

about_test-tsan = threads with lists of their own, under ThreadSanitizer
test-tsan:
	$(PART) tsan test-tsan clang-tsan

about_test-fuzz = the fuzz corpus and a short fuzzing run (skipped without libFuzzer)
test-fuzz:
	$(PART) fuzz --optional test-fuzz fuzz

about_test-gcc = the tests under g++, the demonstration under valgrind, the package tests
test-gcc:
	$(PART) gcc test-gcc gcc

about_test-shared = the shared library: its exports, its ABI against abi/, the tests
test-shared:
	$(PART) shared test-shared gcc-shared

about_test-clang = the tests under clang++ as CC=clang CXX=clang++ builds by default
test-clang:
	$(PART) clang test-clang clang

# Each platform is a part as those of make test are, PLATFORM_JOBS of them at once, then their
# verdict.
test-platforms:
	$(if $(filter-out $(ALL_PLATFORMS),$(PLATFORMS)),$(error unknown platform \
	  $(filter-out $(ALL_PLATFORMS),$(PLATFORMS)); known: $(ALL_PLATFORMS)))
	@tools/check-deps.sh $(PLATFORMS:%=platform-%)
	@rm -f $(PLATFORMS:%=build/platform-%.result)
	-@$(MAKE) --no-print-directory -j$(PLATFORM_JOBS) -Otarget $(PLATFORMS:%=platform-%)
	@VERDICT=test-platforms tools/part.sh --verdict $(TEST_START) $(PLATFORMS:%=platform-%)

$(ALL_PLATFORMS:%=platform-%): platform-%:
	$(PART) $@ $@ $@

# New inputs are kept in build/fuzz/tests/fuzz-work; an input that finds a fault is written as
# crash-*: copy it into tests/fuzz/corpus to keep it as a test.
fuzz:
	@tools/check-deps.sh fuzz && $(CMAKE) --preset fuzz && $(CMAKE) --build --preset fuzz && \
	  build/fuzz/tests/lista_fuzz \
	  -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 build/fuzz/tests/fuzz-work tests/fuzz/corpus

coverage:
	@tools/check-deps.sh coverage && env -u MAKELEVEL tools/coverage.sh

# The release build's timings and once more built -O2 (docs/performance.md): figures and plots
# go to BENCH_OUT, BENCH_ARGS to the timing program, e.g. BENCH_ARGS=--only=search.
bench:
	@ALLOCATOR='$(ALLOCATOR)' tools/check-deps.sh bench && $(CMAKE) --preset bench && $(CMAKE) --build --preset bench && \
	  bench/run.sh build/bench '$(ALLOCATOR)' '$(BENCH_OUT)' $(BENCH_ARGS)

# A short rerun of the published goals: fails only when a verdict turns (bench/run.sh --check).
bench-check:
	@ALLOCATOR='$(ALLOCATOR)' tools/check-deps.sh bench && $(CMAKE) --preset bench && $(CMAKE) --build --preset bench && \
	  bench/run.sh --check build/bench '$(ALLOCATOR)' docs/bench $(BENCH_ARGS)

mutants:
	@tools/check-deps.sh mutants && tools/mutants.py build/mutants

abi-baseline:
	@tools/abi-baseline.sh $(ARCH)

# The release tarball of the last commit, the same bytes every time.
dist:
	@tools/check-deps.sh dist
	@tools/dist.sh build/dist

clean:
	rm -rf build
