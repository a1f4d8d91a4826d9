# The README's commands. Everything goes through CMake + Ninja; these targets only chain the steps.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
ARGS       ?=

.PHONY: all deps configure build run test bench fuzz format clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) > $(BUILD).configure.log 2>&1 || (cat $(BUILD).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# ARGS go to the game: make run ARGS="--edition phone"
run: build
	@bash scripts/run-game $(BUILD)/bin/orvanta $(ARGS)

# The main build's tests, then the determinism checks again from a clang build at -O0 of the
# headless core: the same committed fixtures must match bit for bit.
test: build
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600
	@cmake -S . -B $(BUILD)-clang-O0 -G Ninja -DORVANTA_CLANG=ON -DORVANTA_HEADLESS=ON -DORVANTA_BENCH=OFF \
	  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 > $(BUILD)-clang-O0.configure.log 2>&1 \
	  || (cat $(BUILD)-clang-O0.configure.log; exit 1)
	@cmake --build $(BUILD)-clang-O0 -j $(JOBS)
	@ctest --test-dir $(BUILD)-clang-O0 -j $(JOBS) --output-on-failure -L determinism --timeout 600

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.05; done

fuzz:
	@bash scripts/install-deps
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DORVANTA_CLANG=ON -DORVANTA_FUZZ=ON -DORVANTA_TESTS=OFF -DORVANTA_BENCH=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo > $(BUILD)-fuzz.configure.log 2>&1 || (cat $(BUILD)-fuzz.configure.log; exit 1)
	@cmake --build $(BUILD)-fuzz -j $(JOBS)
	@# Each target starts from the seeds in fuzz/<name>/seeds (when present) in a scratch corpus.
	@for f in $(BUILD)-fuzz/bin/fuzz_*; do n=$${f##*/fuzz_}; c=$(BUILD)-fuzz/corpus/$$n; mkdir -p $$c; \
	  if [ -d fuzz/$$n/seeds ]; then cp -r fuzz/$$n/seeds/. $$c/; fi; \
	  echo "== $$f"; $$f -max_total_time=20 -rss_limit_mb=2048 $$c || exit 1; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-clang-O0 $(BUILD)-fuzz
