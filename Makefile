# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
RELEASE_DIR ?= build/release
TEST_DIR ?= build/asan

.PHONY: setup run build test soak bench content fuzz package format format-check

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DABCPLAY_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j$(JOBS) --target abcplay abcplay-driver

# PACK=hi runs the content pack in packs/hi instead of the English one in Assets/.
run: build
	./$(RELEASE_DIR)/abcplay $(if $(PACK),--app-dir $(CURDIR)/packs/$(PACK))

# A .deb of the release build (installs to /usr) in build/package/.
package: setup
	cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DABCPLAY_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build build/package -j$(JOBS) --target abcplay abcplay-docs
	cd build/package && cpack

# CI (which sets CI=true) also turns warnings into errors.
WERROR := $(if $(CI),ON,OFF)

test: setup
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DABCPLAY_SANITIZE=ON -DABCPLAY_WERROR=$(WERROR)
	cmake --build $(TEST_DIR) -j$(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j$(JOBS)

# The suite's wild-input sessions, ROUNDS (34) times over with fresh seeds: over a million events.
soak: setup
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DABCPLAY_SANITIZE=ON -DABCPLAY_WERROR=$(WERROR)
	cmake --build $(TEST_DIR) -j$(JOBS) --target abcplay-driver tests_app
	JOBS=$(JOBS) bash scripts/soak.sh $(TEST_DIR)

bench: setup
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release
	cmake --build build/bench -j$(JOBS) --target benchmarks abcplay-driver abcplay
	for b in build/bench/bench/bench_*; do $$b; done
	bash bench/memory.sh build/bench/abcplay-driver
	bash bench/screens_cpu.sh build/bench/abcplay build/bench/bench/abcplay-copy-floor
	bash bench/wakeups.sh build/bench/abcplay
	bash bench/start_time.sh build/bench/abcplay
	bash bench/window_memory.sh build/bench/abcplay

# Installs what the content tools need (scripts/content-packages.txt), then regenerates the packs.
content:
	bash scripts/setup.sh scripts/content-packages.txt
	bash tools/content/make-all.sh

fuzz: setup
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DABCPLAY_FUZZ=ON -DABCPLAY_TESTS=OFF
	cmake --build build/fuzz -j$(JOBS)

# The C++ tree as .clang-format has it; CI runs format-check after the tests.
format: setup
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: setup
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
