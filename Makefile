# The two commands of the README; everything else is CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build play test demos clean

all: build

deps:
	@./scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

play: build
	cd $(BUILD)/data && ../bombmaze

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The regression demos recorded again, one winning run of the bot per level:
# after a change of behaviour that is meant, and the commit says why.
demos: build
	mkdir -p tests/demos
	cd $(BUILD)/data && ../bombmaze-bot --demos $(CURDIR)/tests/demos

clean:
	rm -rf $(BUILD)
