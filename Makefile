# make run   configure, build and run the demonstration
# make test  build and run every check: the tests under g++ (C++17) and under clang++ (C++20) with
#            AddressSanitizer and UBSan, builds with the other standard, formatting and cppcheck
# make format  reformat every C and C++ file with the committed .clang-format

MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
SOURCES = $(shell find src tests bench examples -name '*.[ch]' -o -name '*.cpp' 2>/dev/null)
CTEST = ctest --output-on-failure -j$(JOBS) --test-dir

.PHONY: run test deps format format-check cppcheck test-gcc test-sanitize test-standards clean

run:
	@tools/check-deps.sh run
	@mkdir -p build
	@cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DLISTA_BUILD_TESTS=OFF \
	  >build/release.log 2>&1 || { cat build/release.log; exit 1; }
	@cmake --build build/release -j$(JOBS) --target lista_demo >>build/release.log 2>&1 || \
	  { cat build/release.log; exit 1; }
	@build/release/lista_demo

test: deps format-check cppcheck test-standards test-sanitize test-gcc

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
	  -DLISTA_TEST_C_LINK=OFF >/dev/null
	cmake --build build/clang-sanitize -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 $(CTEST) build/clang-sanitize

# The standards and compilers not used above, built with warnings as errors.
test-standards: deps
	cmake -S . -B build/gcc-cxx20 -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
	  -DCMAKE_CXX_STANDARD=20 -DLISTA_WERROR=ON >/dev/null
	cmake --build build/gcc-cxx20 -j$(JOBS)
	cmake -S . -B build/clang-cxx17 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_STANDARD=17 -DLISTA_WERROR=ON >/dev/null
	cmake --build build/clang-cxx17 -j$(JOBS)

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
