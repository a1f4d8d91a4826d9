# The README's commands. Everything goes through CMake + Ninja; these targets only chain the steps.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
ARGS       ?=

.PHONY: all deps configure configure-check build run test bench fuzz cross format clean lobby servers providers

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) > $(BUILD).configure.log 2>&1 || (cat $(BUILD).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# ARGS go to the game: make run ARGS="--edition phone". PROVIDERS=1 runs the PC edition in the
# social network stand-in's host page (make servers PROVIDERS=1 or make providers beside it). Once
# the store stand-in has made its key, the game takes its public half as the billing key.
HOST_PAGE_NETWORK ?= http://localhost:8091
STORE_LICENSE = $(wildcard $(PROVIDERS_DATA)/store-license.txt)
run: build
	@bash scripts/run-game $(BUILD)/bin/orvanta $(if $(filter 1,$(PROVIDERS)),--host-page $(HOST_PAGE_NETWORK)) \
	  $(if $(STORE_LICENSE),--store-license $(STORE_LICENSE)) $(ARGS)

# The loopback lobby server on 127.0.0.1:8080 with its data under build/server-data (development
# and tests only). The development accounts file, when present, gives social log-ins and roles;
# PROVIDERS=1 checks social log-ins with the providers' stand-ins (make providers) instead, and
# codes are exchanged as the micro-blog app WEIBO_APP (default: the weibo appKey of config.xml).
LOBBY_DATA ?= $(BUILD)/server-data
# Made-up players the leaderboards show (added once to the lobby's data); the development tricks of
# apps/orvanta-lobby/dev-tricks.json (their authors are made-up players) are added once as well.
SEED_PLAYERS ?= 40
PROVIDERS  ?=
PROVIDER_ADDRESSES ?= http://127.0.0.1:8091,http://127.0.0.1:8092
WEIBO_APP  ?= $(shell sed -n 's/.*<weibo appKey="\([A-Za-z0-9._-]*\)".*/\1/p' assets/xml/config.xml)
ifeq ($(PROVIDERS),1)
LOBBY_CREDENTIALS = --providers $(PROVIDER_ADDRESSES) $(if $(WEIBO_APP),--weibo-app $(WEIBO_APP))
else
LOBBY_CREDENTIALS = $(if $(wildcard apps/orvanta-lobby/dev-accounts.json),--dev-accounts apps/orvanta-lobby/dev-accounts.json)
endif
lobby: configure
	@cmake --build $(BUILD) -j $(JOBS) --target orvanta-lobby
	@$(BUILD)/bin/orvanta-lobby --bind 127.0.0.1 --port 8080 --data $(LOBBY_DATA) --config assets/xml/config.xml \
	  --call-log $(LOBBY_DATA)/calls.log --seed-players $(SEED_PLAYERS) --seed-tricks apps/orvanta-lobby/dev-tricks.json $(LOBBY_CREDENTIALS) $(if $(STORE_LICENSE),--store-license $(STORE_LICENSE))

# The providers' stand-ins on 127.0.0.1:8091 (social network, with the host page's payment and web
# offer wall), 8092 (micro-blog and QQ), 8093 (the store) and 8094 (the mobile offer wall) with their
# data under build/providers-data (development and tests only); completed offers go to the lobby on
# 8080, signed with the lobby's wall secret. SIGNED_IN=alice gives consent at once as that test user.
PROVIDERS_DATA ?= $(BUILD)/providers-data
SIGNED_IN      ?=
providers: configure
	@cmake --build $(BUILD) -j $(JOBS) --target orvanta-providers
	@$(BUILD)/bin/orvanta-providers --social-port 8091 --weibo-port 8092 --store-port 8093 --wall-port 8094 \
	  --data $(PROVIDERS_DATA) --lobby http://127.0.0.1:8080 --wall-secret-file $(LOBBY_DATA)/wall.secret \
	  $(if $(SIGNED_IN),--signed-in $(SIGNED_IN))

# Both loopback servers for `make run` and a second client: the lobby as `make lobby` starts it, and
# the match server on 127.0.0.1:9500 booking results with it through their shared secret. Ctrl-C
# stops both. SERVER_ARGS go to the match server: make servers SERVER_ARGS="--robot-after-ms 5000".
# PROVIDERS=1 starts the providers' stand-ins first and the lobby checks social log-ins with them
# (SIGNED_IN and WEIBO_APP as for make providers and make lobby).
SERVER_ARGS ?=
servers: configure
	@cmake --build $(BUILD) -j $(JOBS) --target orvanta-lobby orvanta-match $(if $(filter 1,$(PROVIDERS)),orvanta-providers)
	@PROVIDERS=$(PROVIDERS) SEED_PLAYERS=$(SEED_PLAYERS) PROVIDERS_DATA=$(PROVIDERS_DATA) WEIBO_APP=$(WEIBO_APP) SIGNED_IN=$(SIGNED_IN) \
	  bash scripts/run-servers $(BUILD) $(LOBBY_DATA) $(SERVER_ARGS)

# First every combination of the build options is configured (only) into scratch folders, so a
# combination nobody builds day to day cannot break unnoticed (scripts/check-configure). Then the
# main build's tests, then the determinism checks again from a clang build at -O0 of the
# headless core: the same committed fixtures must match bit for bit. The trick and review commands
# of orvanta-sim need the full configuration, so a second clang -O0 build makes only that program
# and checks their committed fixtures through it (label sim-cli). The end-to-end tests talk to
# server processes in real time while the game runs on its own clock, so a failed test gets one
# more run before it counts (a test that fails twice still fails the suite); every test that
# needed that second run is listed after the run, so that such tests show and get mended.
CLANG_O0 = -DORVANTA_CLANG=ON -DORVANTA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DCMAKE_C_FLAGS_DEBUG=-O0
test: configure-check build
	@{ ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600 --repeat until-pass:2; \
	  echo $$? > $(BUILD)/ctest.status; } 2>&1 | tee $(BUILD)/ctest.log
	@bash scripts/list-retried-tests $(BUILD)/ctest.log; exit $$(cat $(BUILD)/ctest.status)
	@cmake -S . -B $(BUILD)-clang-O0 -G Ninja -DORVANTA_HEADLESS=ON $(CLANG_O0) > $(BUILD)-clang-O0.configure.log 2>&1 \
	  || (cat $(BUILD)-clang-O0.configure.log; exit 1)
	@cmake --build $(BUILD)-clang-O0 -j $(JOBS)
	@ctest --test-dir $(BUILD)-clang-O0 -j $(JOBS) --output-on-failure -L determinism --timeout 600
	@cmake -S . -B $(BUILD)-clang-O0-sim -G Ninja $(CLANG_O0) > $(BUILD)-clang-O0-sim.configure.log 2>&1 \
	  || (cat $(BUILD)-clang-O0-sim.configure.log; exit 1)
	@cmake --build $(BUILD)-clang-O0-sim -j $(JOBS) --target orvanta-sim
	@ctest --test-dir $(BUILD)-clang-O0-sim -j $(JOBS) --output-on-failure -L sim-cli --timeout 600

# Configures every combination of the options (headless, tests, benchmarks, fuzz targets; gcc and
# clang; the arm64 cross toolchain when its compiler is installed), in parallel, building nothing.
configure-check: deps
	@bash scripts/check-configure $(BUILD)-configure-check $(JOBS)

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.05; done

fuzz:
	@bash scripts/install-deps
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DORVANTA_CLANG=ON -DORVANTA_FUZZ=ON -DORVANTA_TESTS=OFF -DORVANTA_BENCH=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo > $(BUILD)-fuzz.configure.log 2>&1 || (cat $(BUILD)-fuzz.configure.log; exit 1)
	@cmake --build $(BUILD)-fuzz -j $(JOBS)
	@# Each target starts from the seeds in fuzz/<name>/seeds (when present) in a scratch corpus,
	@# with the flags of fuzz/<name>/options (its -max_len and the like); findings go to $(BUILD)-fuzz.
	@for f in $(BUILD)-fuzz/bin/fuzz_*; do n=$${f##*/fuzz_}; c=$(BUILD)-fuzz/corpus/$$n; mkdir -p $$c; \
	  if [ -d fuzz/$$n/seeds ]; then cp -r fuzz/$$n/seeds/. $$c/; fi; \
	  o=""; if [ -f fuzz/$$n/options ]; then o=$$(grep -v '^#' fuzz/$$n/options); fi; \
	  echo "== $$f $$o"; $$f -max_total_time=20 -rss_limit_mb=2048 -artifact_prefix=$(BUILD)-fuzz/ $$o $$c || exit 1; done

# The headless core and orvanta-sim cross-built for 64-bit ARM Linux. Needs Debian's
# g++-aarch64-linux-gnu; CROSS_TESTS=ON also builds the headless tests, which ctest then runs
# under qemu-aarch64 (Debian's qemu-user).
CROSS_BUILD ?= $(BUILD)-arm64
CROSS_TESTS ?= OFF
cross:
	@command -v aarch64-linux-gnu-g++ >/dev/null || { echo "make cross needs g++-aarch64-linux-gnu (apt-get install g++-aarch64-linux-gnu)"; exit 1; }
	@cmake -S . -B $(CROSS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DORVANTA_HEADLESS=ON \
	  -DORVANTA_BENCH=OFF -DORVANTA_TESTS=$(CROSS_TESTS) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) \
	  > $(CROSS_BUILD).configure.log 2>&1 || (cat $(CROSS_BUILD).configure.log; exit 1)
	@cmake --build $(CROSS_BUILD) -j $(JOBS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-clang-O0 $(BUILD)-clang-O0-sim $(BUILD)-fuzz $(BUILD)-configure-check $(CROSS_BUILD)
