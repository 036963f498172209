# Thin wrapper: the real build is CMake with Ninja.
BUILD ?= build
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
# install and deb: the program alone (no GoogleTest or Google Benchmark needed), and a compiler
# newer than ours that warns about more does not stop it; our own builds treat warnings as errors.
PKG_BUILD ?= build-package
FUZZ_SECONDS ?= 30
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all setup build package-build web demo test test-sanitize fuzz bench bench-compare install deb clean

all: build

setup:
	@scripts/setup

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVISTREL_WERROR=ON

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The player page: build-web/vistrel.html, vistrel.js and vistrel.wasm (Emscripten), and the
# demo show beside it in build-web/demo, which the page's sample button plays.
web: build
	scripts/build-web build-web
	$(BUILD)/make_demo build-web/demo

demo: build
	scripts/demo $(BUILD)/vistrel $(DEMO_OPTIONS)

$(PKG_BUILD)/build.ninja:
	cmake -S . -B $(PKG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVISTREL_TESTS=OFF

package-build: setup $(PKG_BUILD)/build.ninja
	cmake --build $(PKG_BUILD) -j $(JOBS)

# The program, its manual page, changelog and copyright under PREFIX (DESTDIR is honoured, as
# cmake --install does).
install: package-build
	cmake --install $(PKG_BUILD) --prefix $(PREFIX)

# A Debian package in the package build folder, vistrel_VERSION_ARCH.deb.
deb: package-build
	cd $(PKG_BUILD) && cpack -G DEB

# A skipped test says why on the console (a package or the corpus folder missing).
test: build
	(cd $(BUILD) && ctest --output-on-failure -j $(JOBS)); status=$$?; scripts/skipped $(BUILD); exit $$status

$(SAN_BUILD)/build.ninja:
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVISTREL_SANITIZE=ON -DVISTREL_WERROR=ON

test-sanitize: setup $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)
	(cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)); status=$$?; scripts/skipped $(SAN_BUILD); exit $$status

$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTREL_FUZZ=ON -DVISTREL_WERROR=ON

# Every fuzz target for FUZZ_SECONDS each (scripts/fuzz says how to run longer).
fuzz: setup $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done; true

# Whole-program runs side by side with other programs (installed by the script, for measuring only).
bench-compare: build
	bench/compare

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(PKG_BUILD) build-web fuzz-work
