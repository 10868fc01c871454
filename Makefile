# make run       configure, build and run the demonstration
# make test      build and run every check: formatting, cppcheck, builds with both compilers and
#                both standards, the tests under g++ (with valgrind) and under clang++ with
#                AddressSanitizer and UBSan, and the fuzz corpus with a short fuzzing run
# make fuzz      fuzz for FUZZ_SECONDS (default 60)
# make coverage  line and branch coverage of src/ by the tests
# make bench     time the list against the standard containers, count heap bytes and instructions
# make mutants   break the container on purpose and check that the tests fail
# make format    reformat every C and C++ file with the committed .clang-format

MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
SOURCES = $(shell find src tests bench examples -name '*.[ch]' -o -name '*.cpp' 2>/dev/null)
CTEST = ctest --output-on-failure -j$(JOBS) --test-dir

FUZZ_SECONDS ?= 60
FUZZ_FLAGS := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer

.PHONY: run test deps format format-check cppcheck test-gcc test-sanitize test-standards \
  test-fuzz fuzz fuzz-build coverage bench mutants clean

run:
	@tools/check-deps.sh run
	@mkdir -p build
	@cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DLISTA_BUILD_TESTS=OFF \
	  >build/release.log 2>&1 || { cat build/release.log; exit 1; }
	@cmake --build build/release -j$(JOBS) --target lista_demo >>build/release.log 2>&1 || \
	  { cat build/release.log; exit 1; }
	@build/release/lista_demo

test: deps format-check cppcheck test-standards test-sanitize test-fuzz test-gcc

deps:
	@tools/check-deps.sh test

# g++, C++17: every test, the demonstration also under valgrind.
test-gcc: deps
	cmake -S . -B build/gcc -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
	  -DCMAKE_CXX_STANDARD=17 -DCMAKE_BUILD_TYPE=Debug -DLISTA_WERROR=ON >/dev/null
	cmake --build build/gcc -j$(JOBS)
	$(CTEST) build/gcc

# clang++, C++20, AddressSanitizer and UBSan. Valgrind cannot run sanitized programs, and UBSan's
# C++ checks need the C++ runtime, so the C client is linked by the C++ driver here.
test-sanitize: deps
	cmake -S . -B build/clang-sanitize -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_STANDARD=20 -DCMAKE_BUILD_TYPE=Debug -DLISTA_WERROR=ON \
	  -DLISTA_TEST_VALGRIND=OFF "-DCMAKE_C_FLAGS=$(SANITIZE)" "-DCMAKE_CXX_FLAGS=$(SANITIZE)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE)" \
	  -DLISTA_TEST_C_LINK=OFF -DLISTA_TEST_PACKAGE=OFF >/dev/null
	cmake --build build/clang-sanitize -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 $(CTEST) build/clang-sanitize

# The standards and compilers not used above, built with warnings as errors (the benchmarks too).
test-standards: deps
	cmake -S . -B build/gcc-cxx20 -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
	  -DCMAKE_CXX_STANDARD=20 -DLISTA_WERROR=ON -DLISTA_BUILD_BENCH=ON >/dev/null
	cmake --build build/gcc-cxx20 -j$(JOBS)
	cmake -S . -B build/clang-cxx17 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_STANDARD=17 -DLISTA_WERROR=ON >/dev/null
	cmake --build build/clang-cxx17 -j$(JOBS)

# The fuzz target, built by clang with libFuzzer, AddressSanitizer and UBSan.
fuzz-build:
	cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLISTA_WERROR=ON -DLISTA_FUZZ=ON \
	  "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
	  >/dev/null
	cmake --build build/fuzz -j$(JOBS) --target lista_fuzz

# make test replays the committed corpus and fuzzes for a few seconds; without libFuzzer it says
# so and goes on with the rest.
test-fuzz: deps
	@if tools/check-deps.sh fuzz 2>/dev/null; then $(MAKE) fuzz-build && $(CTEST) build/fuzz; \
	else echo "fuzz: skipped, clang++ with libFuzzer is missing (Debian packages clang, libclang-rt-dev)"; fi

# Fuzz for FUZZ_SECONDS (default 60); new inputs are kept in build/fuzz/tests/fuzz-work. An input
# that finds a fault is written as crash-*; copy it into tests/fuzz/corpus to keep it as a test.
fuzz: deps fuzz-build
	build/fuzz/tests/lista_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  build/fuzz/tests/fuzz-work tests/fuzz/corpus

# Line and branch coverage of src/ by the whole test suite, from clang's source-based coverage.
COVERAGE := -fprofile-instr-generate -fcoverage-mapping
coverage:
	@tools/check-deps.sh coverage
	cmake -S . -B build/coverage -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=Debug -DLISTA_TEST_VALGRIND=OFF "-DCMAKE_C_FLAGS=$(COVERAGE)" \
	  "-DCMAKE_CXX_FLAGS=$(COVERAGE)" "-DCMAKE_EXE_LINKER_FLAGS=$(COVERAGE)" >/dev/null
	cmake --build build/coverage -j$(JOBS)
	rm -rf build/coverage/profiles
	LLVM_PROFILE_FILE=$(CURDIR)/build/coverage/profiles/%p.profraw $(CTEST) build/coverage
	llvm-profdata merge -sparse -o build/coverage/all.profdata build/coverage/profiles/*.profraw
	@llvm-cov report -instr-profile=build/coverage/all.profdata build/coverage/tests/lista_tests \
	  -object=build/coverage/lista_demo -object=build/coverage/tests/lista_demo_alloc_fail \
	  -object=build/coverage/tests/lista_c_client -show-branch-summary $(CURDIR)/src
	@echo "line by line: llvm-cov show -instr-profile=build/coverage/all.profdata" \
	  "build/coverage/tests/lista_tests -show-branches=count src/lista.cpp"

# The list against std::multimap and a sorted std::vector, built with -O2 -DNDEBUG. Arguments for
# Google Benchmark go in BENCH_ARGS, e.g. BENCH_ARGS=--benchmark_filter=Misto.
bench:
	@tools/check-deps.sh bench
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
	  -DLISTA_BUILD_TESTS=OFF -DLISTA_BUILD_BENCH=ON >/dev/null
	cmake --build build/bench -j$(JOBS)
	build/bench/bench/lista_bench $(BENCH_ARGS)
	@echo; build/bench/bench/lista_memoria
	@bench/instructions.sh build/bench/lista_demo build/bench/bench/transcript_only

# Breaks the container on purpose, one fault at a time, and checks that the tests fail each time.
mutants: deps
	tools/mutants.py build/mutants

format:
	clang-format -i $(SOURCES)

format-check: deps
	@clang-format --dry-run --Werror $(SOURCES) && echo "format: every file matches .clang-format"

cppcheck: deps
	@cppcheck --enable=warning,style,performance,portability --error-exitcode=1 --inline-suppr \
	  --std=c++17 --library=googletest --suppress=missingIncludeSystem --quiet -I src \
	  src tests $(wildcard bench examples) && echo "cppcheck: no findings"

clean:
	rm -rf build
