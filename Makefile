# One entry point: `make run` starts the program, `make test` runs every suite.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# CMake's own makefiles run make within make; their "Entering directory" lines say nothing.
MAKEFLAGS += --no-print-directory

.PHONY: bootstrap build page native run test test-native test-unit test-e2e test-types bench test-bench fuzz test-sanitize clean

bootstrap:
	@scripts/bootstrap.sh

page: bootstrap
	@npm run --silent build

native: page
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) > $(BUILD_DIR).configure.log || (cat $(BUILD_DIR).configure.log; exit 1)
	@cmake --build $(BUILD_DIR) -j $(JOBS)

build: native

# The desktop program when there is a display, otherwise the loopback serve mode with its addresses.
run: bootstrap build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then exec $(BUILD_DIR)/velmora3; \
	else echo "No display: serving the pages on loopback; open the address below in a browser."; \
	exec $(BUILD_DIR)/velmora3 --serve; fi

# The four suites side by side; each target below runs one of them alone.
test: bootstrap build
	@scripts/run-tests.sh $(BUILD_DIR)

test-native: bootstrap build
	@scripts/run-tests.sh $(BUILD_DIR) native

test-unit: bootstrap
	@scripts/run-tests.sh $(BUILD_DIR) unit

test-e2e: bootstrap build
	@scripts/run-tests.sh $(BUILD_DIR) e2e

test-types: bootstrap
	@scripts/run-tests.sh $(BUILD_DIR) types

# Benchmarks are left out of the normal build; this builds and runs them (BENCH=word: only those
# whose name holds it). test-bench runs every bench once, so one that breaks is seen; it takes far
# longer than CI's budget, so it stays out of `make test`.
bench: bootstrap build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@BENCH="$(BENCH)" scripts/run-benchmarks.sh $(BUILD_DIR)

test-bench: bootstrap build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@BENCH="$(BENCH)" BENCH_RUNS=1 scripts/run-benchmarks.sh $(BUILD_DIR)

# Every fuzz target for FUZZ_SECONDS (minutes by default); the test suite gives each a few seconds.
FUZZ_SECONDS ?= 300
fuzz: bootstrap build
	@scripts/run-fuzz.sh $(BUILD_DIR) $(FUZZ_SECONDS)

# The native unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, in a build of their own.
SANITIZE_DIR ?= build-sanitize
test-sanitize: bootstrap page
	@scripts/run-sanitized-tests.sh $(SANITIZE_DIR) $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR).configure.log $(SANITIZE_DIR) $(SANITIZE_DIR).configure.log dist
