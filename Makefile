# Tinplate: `make run` builds, installs the plug-ins and renders the demo audio; `make test` runs every test;
# `make package` makes a Debian package of the Release build.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)/..

.PHONY: deps configure build run test package bench gallery asan skin-art fuzz fuzz-configure tsan format format-check clean

deps:
	@scripts/install-deps.sh

# Configure once; afterwards ninja re-runs CMake by itself whenever the build description changes.
configure: deps
	@test -f $(BUILD_DIR)/build.ninja || { echo "==> Configuring the build in $(BUILD_DIR)/"; \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null; }

build: configure
	@scripts/quiet-build.sh $(BUILD_DIR) $(JOBS) "everything (plug-ins, standalone, tools, tests)"

# Only what the job needs: the plug-ins, the standalone application, the render tool and the launcher's
# desktop entry, icons and manual pages.
RUN_TARGETS := Tinplate_VST3 Tinplate_LV2 Tinplate_Standalone tinplate-render tinplate_desktop_files
run: configure
	@scripts/quiet-build.sh $(BUILD_DIR) $(JOBS) "the plug-ins, the standalone application and the render tool" $(RUN_TARGETS)
	@scripts/install-plugins.sh $(BUILD_DIR)
	@scripts/render-demos.sh $(BUILD_DIR)
	@echo "==> Installed"
	@echo "    VST3 plug-in:  $$HOME/.vst3/Tinplate.vst3"
	@echo "    LV2 plug-in:   $$HOME/.lv2/Tinplate.lv2"
	@echo "    Standalone:    $$HOME/.local/share/Tinplate/Tinplate (demo loops in its samples/ folder)"
	@echo "    Menu entry:    $${XDG_DATA_HOME:-$$HOME/.local/share}/applications/tinplate.desktop (with its icon)"
	@echo "    Start the standalone application from the desktop's menu (Tinplate), or with: $$HOME/.local/bin/tinplate"
	@echo "    (or from the build tree: $(BUILD_DIR)/Tinplate_artefacts/Release/Standalone/Tinplate)"

# tinplate_<version>_amd64.deb in this folder, from the same Release build as make run; install it with
# sudo apt install ./tinplate_<version>_amd64.deb
package: configure
	@scripts/quiet-build.sh $(BUILD_DIR) $(JOBS) "the plug-ins, the standalone application and the render tool" $(RUN_TARGETS)
	@scripts/make-package.sh $(BUILD_DIR)

test: build
	@scripts/quiet-test.sh $(BUILD_DIR) $(JOBS)

bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tinplate_bench
	@$(BUILD_DIR)/tinplate_bench

gallery: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tinplate-gallery
	@mkdir -p out/gallery
	@$(BUILD_DIR)/tinplate-gallery out/gallery

# Rebuilds the skin images in Resources/skin from scratch (Blender, Pillow, NumPy, optipng; not needed to build).
skin-art:
	@tools/skin_art/build.sh

# Sanitizer builds in build directories of their own. Only our sources are instrumented: the ThreadSanitizer
# build uses gcc, so it takes JUCE's modules from ccache; the fuzz build needs clang for libFuzzer.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
TSAN_DIR ?= build-tsan

fuzz-configure:
	@scripts/install-deps.sh --sanitizers
	@test -f $(FUZZ_DIR)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=Release -DTINPLATE_SANITIZE=fuzz > /dev/null

fuzz: fuzz-configure
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target tinplate_fuzz_targets
	@scripts/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# The tests that feed bad audio (NaN, infinities, absurd values) and bad presets and states, under ASan and
# UBSan. They share the fuzz build: its plug-in code is already instrumented, so only the tests compile.
asan: fuzz-configure
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target tinplate_tests
	@scripts/run-asan.sh $(FUZZ_DIR)

tsan:
	@scripts/install-deps.sh --sanitizers
	@test -f $(TSAN_DIR)/build.ninja || cmake -S . -B $(TSAN_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=Release -DTINPLATE_SANITIZE=thread > /dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target tinplate_thread_tests
	@scripts/run-tsan.sh $(TSAN_DIR)

# Lays out the C++ sources in Source, tests, tools and bench by .clang-format, rewriting only the files that
# differ; format-check only names those files (and fails when there are any).
format:
	@scripts/install-deps.sh --formatting
	@scripts/format-tree.sh

format-check:
	@scripts/install-deps.sh --formatting
	@scripts/format-tree.sh --check

clean:
	@rm -rf $(BUILD_DIR) $(FUZZ_DIR) $(TSAN_DIR)
