# Each target runs .ci/run: a scrubbed environment, missing tools installed, logs in build/logs.
ifneq ($(findstring i,$(firstword -$(MAKEFLAGS))),)
  $(error make -i would report a failed step as passed: run make without -i)
endif
# dh's makefile build system would run make and make test here: this is a CMake project.
ifneq ($(DEB_BUILD_ARCH)$(DEB_HOST_ARCH)$(DH_INTERNAL_OPTIONS),)
  ifneq ($(MAKECMDGOALS),clean)
    $(error lista builds with CMake: in debian/rules write dh $$@ --buildsystem=cmake)
  endif
endif
VERSION := $(word 3,$(shell grep -m1 '^project.lista VERSION' CMakeLists.txt))
FUZZ_SECONDS ?= 60
BENCH_OUT ?= build/bench/results
.PHONY: help run test test-platforms fuzz coverage bench bench-check mutants abi-baseline dist tag format clean
help:
	@echo 'make run | test | test-platforms [PLATFORMS="s390x windows"] | fuzz [FUZZ_SECONDS=60] |'
	@echo '  coverage | bench [BENCH_OUT= BENCH_ARGS= ALLOCATOR=jemalloc|tcmalloc] | bench-check |'
	@echo '  mutants | abi-baseline [ARCH=x86_64|aarch64|...] | dist | tag | format | clean   (JOBS=N; docs/testing.md)'
run test coverage mutants format:
	@.ci/run $@
test-platforms:
	@.ci/run platforms $(PLATFORMS)
fuzz:
	@.ci/run fuzz $(FUZZ_SECONDS)
abi-baseline:
	@.ci/run abi-baseline $(ARCH)
bench:
	@.ci/run bench build/bench '$(ALLOCATOR)' '$(BENCH_OUT)' $(BENCH_ARGS)
bench-check:
	@.ci/run bench --check build/bench '$(ALLOCATOR)' docs/bench $(BENCH_ARGS)
# The same bytes every time: git's defaults alone (no system, user or clone settings, no umask),
# the commit's time on every file, no name or time in the gzip header.
dist:
	@rm -rf build/dist && mkdir -p build/dist && git init -q --bare build/dist/git
	@git rev-parse --path-format=absolute --git-path objects >build/dist/git/objects/info/alternates
	@env -i PATH="$$PATH" GIT_DIR=build/dist/git GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null \
	  git -c tar.umask=0022 archive --prefix=lista-$(VERSION)/ $$(git rev-parse HEAD) | gzip -n9 >build/dist/lista-$(VERSION).tar.gz
	@rm -rf build/dist/git && cd build/dist && sha256sum lista-$(VERSION).tar.gz >lista-$(VERSION).tar.gz.sha256
tag: # the release commit's annotated tag, vVERSION
	git tag -a v$(VERSION) -m "lista $(VERSION)"
clean:
	rm -rf build
