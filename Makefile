# The two commands of the README: `make demo` and `make test`. Both install
# what is missing and build first.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps build test demo clean fuzz fuzz-long sweep-full

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	$(MAKE) fuzz

# The fuzz targets need clang: a build of their own (with CMAKE_FLAGS too,
# so CI's warnings-as-errors holds there), each target run for
# FUZZ_SECONDS on a copy of its corpus, and every kept finding replayed.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVAK_FUZZ=ON -DVAK_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target vak_fuzzers
	ctest --test-dir $(FUZZ_BUILD) -L fuzz --output-on-failure -j$(JOBS)

# Ten minutes per fuzz target.
fuzz-long:
	$(MAKE) fuzz FUZZ_SECONDS=600

# The fault, kill and node sweeps at every call instead of a sample.
sweep-full: build
	VAK_SWEEP=full ctest --test-dir $(BUILD) -L reliability --output-on-failure -j$(JOBS)

# Runs vakedit on a fresh copy of the shipped demo adventure.
demo: build
	rm -rf $(BUILD)/demo
	cp -r examples/demo $(BUILD)/demo
	cd $(BUILD)/demo && ../vakedit

clean:
	rm -rf $(BUILD)
