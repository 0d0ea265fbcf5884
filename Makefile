# The commands of the README. `make demo` and `make install` build only the
# program, in a build of its own without the tests (PROGRAM_BUILD), after
# installing only what that needs; `make test` installs the rest and builds
# and runs everything. Each installs what is missing first.
BUILD ?= build
PROGRAM_BUILD ?= build-program
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps build check test program demo install uninstall package clean fuzz fuzz-long sweep-full

all: build

deps:
	@scripts/install-deps.sh run test

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

# The unit and scenario tests alone, for the edit-and-test loop.
check: build
	ctest --test-dir $(BUILD) -L unit --output-on-failure -j$(JOBS)

# Every test, then the fuzzers, and one closing line for both runs.
SUMMARY = $(abspath $(BUILD))/test-summary
test: build
	@rm -f $(SUMMARY)
	-@scripts/test-summary.sh run $(SUMMARY) ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	-@$(MAKE) --no-print-directory fuzz TEST_SUMMARY=$(SUMMARY)
	@scripts/test-summary.sh total $(SUMMARY) 2

# The program alone: no test, fuzzer or benchmark is configured or built.
program:
	@scripts/install-deps.sh run
	cmake -S . -B $(PROGRAM_BUILD) -DVAK_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(PROGRAM_BUILD) -j$(JOBS) --target vakedit

# Runs vakedit on a fresh copy of the shipped demo adventure.
demo: program
	rm -rf $(PROGRAM_BUILD)/demo
	cp -r examples/demo $(PROGRAM_BUILD)/demo
	cd $(PROGRAM_BUILD)/demo && ../vakedit

# PREFIX/bin/vakedit, its manual, its documents and the demo adventure;
# DESTDIR stages them elsewhere. The manifest lets `make uninstall` remove
# exactly what was installed.
install: program
	cmake --build $(PROGRAM_BUILD) -j$(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(PROGRAM_BUILD) --prefix $(PREFIX)

uninstall:
	DESTDIR="$(DESTDIR)" scripts/uninstall.sh $(PROGRAM_BUILD)/install_manifest.txt

# vakedit_VERSION_ARCH.deb in PROGRAM_BUILD, its dependencies computed from
# the binary.
package: program
	@scripts/install-deps.sh package
	cmake --build $(PROGRAM_BUILD) -j$(JOBS)
	cd $(PROGRAM_BUILD) && cpack -G DEB

# The fuzz targets need clang: a build of their own (with CMAKE_FLAGS too,
# so CI's warnings-as-errors holds there), each target run for
# FUZZ_SECONDS on a copy of its corpus, and every kept finding replayed.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVAK_FUZZ=ON -DVAK_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target vak_fuzzers
	$(if $(TEST_SUMMARY),scripts/test-summary.sh run $(TEST_SUMMARY)) \
	  ctest --test-dir $(FUZZ_BUILD) -L fuzz --output-on-failure -j$(JOBS)

# Ten minutes per fuzz target.
fuzz-long:
	$(MAKE) fuzz FUZZ_SECONDS=600

# The fault, kill and node sweeps at every call instead of a sample.
sweep-full: build
	VAK_SWEEP=full ctest --test-dir $(BUILD) -L reliability --output-on-failure -j$(JOBS)

clean:
	rm -rf $(BUILD) $(PROGRAM_BUILD)
