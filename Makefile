# Thin wrapper around CMake. `make play` and `make test` work on a fresh Debian 12 machine.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps configure build play test test-asan test-package reliability fuzz bench deb clean

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@$(BUILD)/roulette $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The reliability harnesses' full runs (tests/reliability/README.md): 1,000 kills, 10,000 rounds.
reliability: build
	@$(BUILD)/tests/reliability/kill_harness --binary $(BUILD)/roulette --kills 1000 --seed 1
	@ALSOFT_DRIVERS=null $(BUILD)/tests/reliability/soak --rounds 10000 --seed 1

# Every fuzzer for FUZZ_SECONDS (ten minutes by default) on its corpus.
FUZZ_SECONDS ?= 600
fuzz: build
	@for f in $(BUILD)/tests/reliability/fuzz/fuzz_*; do \
	  [ -x "$$f" ] || continue; n=$${f##*/fuzz_}; echo "== $$n"; \
	  tests/reliability/fuzz/run_fuzzer.sh "$$f" tests/reliability/fuzz/corpus/$$n $(FUZZ_SECONDS) || exit 1; \
	done

# The whole suite under ASan and UBSan (undefined behaviour fatal) in its own build folder.
# Leaks that system libraries keep for the life of the process are listed, each with its
# reason, in tests/sanitizers/lsan.supp.
ASAN_BUILD ?= build-asan
# The window test's game keeps the software GL driver loaded (behind the sanitizer runtime,
# which must come first): Mesa unloads it at exit, and what it still held would be reported as
# leaks in a library no longer there to name.
SAN_WINDOW_PRELOAD = $(shell $(CXX) -print-file-name=libasan.so) \
	$(firstword $(wildcard /usr/lib/*/dri/swrast_dri.so))
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	ROULETTE_WINDOW_PRELOAD="$(SAN_WINDOW_PRELOAD)"
# Tests whose verdict is a measure of speed or memory (frames drawn again, CPU at rest, resident
# memory over a soak), whose figures the sanitizers' own cost and quarantine make meaningless,
# and the soak under Valgrind, which cannot run a sanitized program: `make test` runs them.
SAN_SKIP = ^(window\.frame_reuse|window\.habits|reliability\.soak|reliability\.soak_memcheck)$$
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROULETTE_SANITIZE=ON \
		$(ASAN_CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS) -E '$(SAN_SKIP)'

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benches
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# The Debian source and binary packages (with the debug symbols' package), built from debian/
# by dpkg-buildpackage in $(BUILD)/deb, and checked with lintian --pedantic.
DEB_OUT ?= $(BUILD)/deb
deb: deps
	@bash scripts/build_deb.sh $(DEB_OUT)
	@lintian --pedantic --fail-on error,warning $(DEB_OUT)/*.changes

# The package: its metadata, files, hardening and lintian (tests/package_test.sh), then a clean
# Debian 12 root installs it, opens its window, plays a round and removes it
# (tests/clean_root_test.sh; the root is made once with debootstrap and cached). Needs root and
# Debian's package archive; CI runs it after `make test`.
test-package: deb
	@bash tests/package_test.sh $(DEB_OUT)
	@bash tests/clean_root_test.sh $(DEB_OUT)

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD)
