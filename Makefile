# Tinplate: `make run` builds, installs the plug-ins and renders the demo audio; `make test` runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)/..

.PHONY: deps configure build run test bench gallery fuzz tsan clean

deps:
	@scripts/install-deps.sh

# Configure once; afterwards ninja re-runs CMake by itself whenever the build description changes.
configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/install-plugins.sh $(BUILD_DIR)
	@scripts/render-demos.sh $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tinplate_bench
	@$(BUILD_DIR)/tinplate_bench

gallery: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tinplate-gallery
	@mkdir -p out/gallery
	@$(BUILD_DIR)/tinplate-gallery out/gallery

# Sanitizer builds in build directories of their own. Only our sources are instrumented: the ThreadSanitizer
# build uses gcc, so it takes JUCE's modules from ccache; the fuzz build needs clang for libFuzzer.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
TSAN_DIR ?= build-tsan

fuzz:
	@scripts/install-deps.sh --sanitizers
	@test -f $(FUZZ_DIR)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=Release -DTINPLATE_SANITIZE=fuzz > /dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target tinplate_fuzz_targets
	@scripts/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

tsan:
	@scripts/install-deps.sh --sanitizers
	@test -f $(TSAN_DIR)/build.ninja || cmake -S . -B $(TSAN_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=Release -DTINPLATE_SANITIZE=thread > /dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target tinplate_thread_tests
	@scripts/run-tsan.sh $(TSAN_DIR)

clean:
	@rm -rf $(BUILD_DIR) $(FUZZ_DIR) $(TSAN_DIR)
