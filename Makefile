# The front door: one short line per target, each calling a workflow preset of CMakePresets.json
# (through tools/workflow.sh) or a script of tools/; `make help` lists the targets. Each target
# first checks, with tools/check-deps.sh, the tools it needs and names the Debian package of any
# that is missing. JOBS sets how many compile and test jobs run at once (default: the CPUs this
# process may use).

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
export JOBS
SOURCES = $(shell find src tests bench examples -name '*.[ch]' -o -name '*.cpp' 2>/dev/null)
FUZZ_SECONDS ?= 60
ALLOCATOR ?=
BENCH_OUT ?= build/bench/results

# The parts of make test, in tools/test-parts.txt: "target goal description" a line.
TEST_PARTS = $(shell sed -n 's/^\([a-z][^ ]*\) .*/\1/p' tools/test-parts.txt)

# The builds run make themselves through cmake; this make's flags and jobserver stay out of them,
# so that make -jN hands on no jobserver they cannot use (make always exports MAKELEVEL; the
# scripts that build, such as tools/workflow.sh, unset it).
unexport MAKEFLAGS MFLAGS

.PHONY: help run test $(TEST_PARTS) format test-platforms fuzz coverage bench mutants \
  abi-baseline dist clean

help:
	@echo "make run        configure, build and run the demonstration"
	@echo "make test       each of these parts, then one line with the verdict and what it skipped:"
	@sed -n 's/^\([a-z][^ ]*\) *[^ ]* *\(.*\)/  \1\t\2/p' tools/test-parts.txt | expand -t 18
	@echo "make test-platforms  the tests on i686, aarch64, s390x Linux (qemu-user) and Windows"
	@echo "                (wine), static and shared: PLATFORMS=\"s390x windows-shared\" picks some"
	@echo "make fuzz       fuzz for FUZZ_SECONDS (default 60)"
	@echo "make coverage   line and branch coverage of src/ by the tests"
	@echo "make bench      the list against the standard containers and its floor: time, plots, heap,"
	@echo "                instructions (ALLOCATOR=jemalloc|tcmalloc preloads another malloc)"
	@echo "make mutants    break the container on purpose and check that the tests fail"
	@echo "make abi-baseline  regenerate abi/ARCH/liblista.so.N.abi after a deliberate ABI change"
	@echo "                (ARCH=x86_64 by default, or i686, aarch64, s390x)"
	@echo "make dist       the release tarball of the last commit and its .sha256, in build/dist"
	@echo "make format     reformat every C and C++ file with .clang-format"
	@echo "make clean      remove build/"
	@echo "Builds are CMake presets (cmake --list-presets=all); JOBS=N sets their parallelism;"
	@echo "make test installs missing Debian packages when it may, unless LISTA_NO_INSTALL=1."

run:
	@tools/check-deps.sh run && tools/workflow.sh --quiet release && build/release/lista_demo

# The parts in order, stopping at the first that fails (tools/run-parts.sh).
test:
	@tools/run-parts.sh "make test" "$(MAKE)"

deps:
	@tools/check-deps.sh --install test

shellcheck:
	@tools/check-deps.sh shellcheck && tools/shellcheck.sh

format-check:
	@tools/check-deps.sh format && clang-format --dry-run --Werror $(SOURCES) && \
	  echo "format: every file matches .clang-format"

format:
	@tools/check-deps.sh format && clang-format -i $(SOURCES)

cppcheck:
	@tools/check-deps.sh cppcheck && tools/cppcheck.sh

tidy:
	@tools/check-deps.sh tidy && tools/tidy.sh

analyze:
	@tools/check-deps.sh analyze && tools/analyze.sh

test-standards:
	@tools/check-deps.sh standards && tools/workflow.sh gcc-cxx20 clang-cxx17

test-sanitize:
	@tools/check-deps.sh sanitize && tools/workflow.sh clang-sanitize

test-tsan:
	@tools/check-deps.sh tsan && tools/workflow.sh clang-tsan

# Without libFuzzer the part is skipped, and make test's verdict says so.
test-fuzz:
	@if tools/check-deps.sh --optional fuzz; then tools/workflow.sh fuzz; fi

test-gcc:
	@tools/check-deps.sh gcc && tools/workflow.sh gcc

test-shared:
	@tools/check-deps.sh shared && tools/workflow.sh gcc-shared

test-clang:
	@tools/check-deps.sh clang && tools/workflow.sh clang

test-platforms:
	@tools/check-deps.sh platforms && tools/test-platforms.sh $(PLATFORMS)

# New inputs are kept in build/fuzz/tests/fuzz-work; an input that finds a fault is written as
# crash-*: copy it into tests/fuzz/corpus to keep it as a test.
fuzz:
	@tools/check-deps.sh fuzz && tools/workflow.sh fuzz && build/fuzz/tests/lista_fuzz \
	  -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 build/fuzz/tests/fuzz-work tests/fuzz/corpus

coverage:
	@tools/check-deps.sh coverage && tools/coverage.sh

# The release build's timings and once more built -O2 (docs/performance.md): figures and plots
# go to BENCH_OUT, BENCH_ARGS to the timing program, e.g. BENCH_ARGS=--only=search.
bench:
	@ALLOCATOR='$(ALLOCATOR)' tools/check-deps.sh bench && tools/workflow.sh bench bench-o2 && \
	  O2_BUILD=build/bench-o2 bench/run.sh build/bench '$(ALLOCATOR)' '$(BENCH_OUT)' $(BENCH_ARGS)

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
