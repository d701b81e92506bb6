# The README's commands; everything else is CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
WEB ?= build-web

.PHONY: all deps deps-dev build play test package demos web web-test fuzz-long clean

all: build

deps:
	@./scripts/install-deps

deps-dev:
	@./scripts/install-deps --dev

$(BUILD)/CMakeCache.txt: | deps
	$(CONFIGURE)

# Only the game and its data: no tests, benchmarks or tools.
play: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target bombmaze rundata
	$(BUILD)/bombmaze

# Configured again after --dev, so that a tree made by `make play` finds the test libraries.
build: deps-dev
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

package: build
	cmake --build $(BUILD) --target package

# The regression demos recorded again, one winning run of the bot per level:
# after a change of behaviour that is meant, and the commit says why.
demos: build
	mkdir -p tests/demos
	cd $(BUILD)/data && ../bombmaze-bot --demos $(CURDIR)/tests/demos

# The browser build in $(WEB): the libraries from Debian's sources once, the
# pictures from the native build's mkdata, then the page (scripts/web-build).
web: deps-dev $(BUILD)/CMakeCache.txt
	JOBS=$(JOBS) ./scripts/web-build $(BUILD) $(WEB)

# The page in headless Chromium from a server on 127.0.0.1; screenshots in $(WEB)/test-out.
web-test: web
	timeout 300 node tests/web/run.mjs $(WEB) $(WEB)/test-out

# Every fuzz target for an hour (FUZZ_SECONDS), at most FUZZ_JOBS (5) at once,
# from the clang build in $(FUZZ_BUILD); what they learnt, minimized, is added
# to fuzz/corpus/ to commit (scripts/fuzz-long).
FUZZ_BUILD ?= build-fuzz
fuzz-long: deps-dev
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOMBMAZE_FUZZ=ON \
		-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(notdir $(basename $(wildcard fuzz/*.cpp)))
	./scripts/fuzz-long $(FUZZ_BUILD)

clean:
	rm -rf $(BUILD) $(WEB)
