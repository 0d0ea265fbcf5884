# The two commands of the README: `make demo` and `make test`. Both install
# what is missing and build first.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps build test demo clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# Runs vakedit on a fresh copy of the shipped demo adventure.
demo: build
	rm -rf $(BUILD)/demo
	cp -r examples/demo $(BUILD)/demo
	cd $(BUILD)/demo && ../vakedit

clean:
	rm -rf $(BUILD)
