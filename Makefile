# Tinplate: `make run` builds, installs the plug-ins and renders the demo audio; `make test` runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)/..

.PHONY: deps configure build run test bench gallery clean

deps:
	@scripts/install-deps.sh

# Configure once; afterwards ninja re-runs CMake by itself whenever the build description changes.
configure: deps
	@test -f $(BUILD_DIR)/build.ninja || { echo "==> Configuring the build in $(BUILD_DIR)/"; \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null; }

build: configure
	@scripts/quiet-build.sh $(BUILD_DIR) $(JOBS) "everything (plug-ins, standalone, tools, tests)"

# Only what the job needs: the plug-ins, the standalone application and the render tool.
RUN_TARGETS := Tinplate_VST3 Tinplate_LV2 Tinplate_Standalone tinplate-render
run: configure
	@scripts/quiet-build.sh $(BUILD_DIR) $(JOBS) "the plug-ins, the standalone application and the render tool" $(RUN_TARGETS)
	@scripts/install-plugins.sh $(BUILD_DIR)
	@scripts/render-demos.sh $(BUILD_DIR)
	@echo "==> Installed"
	@echo "    VST3 plug-in:  $$HOME/.vst3/Tinplate.vst3"
	@echo "    LV2 plug-in:   $$HOME/.lv2/Tinplate.lv2"
	@echo "    Standalone:    $$HOME/.local/share/Tinplate/Tinplate (demo loops in its samples/ folder)"
	@echo "    Start the standalone application with: $$HOME/.local/bin/tinplate"
	@echo "    (or from the build tree: $(BUILD_DIR)/Tinplate_artefacts/Release/Standalone/Tinplate)"

test: build
	@scripts/quiet-test.sh $(BUILD_DIR) $(JOBS)

bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tinplate_bench
	@$(BUILD_DIR)/tinplate_bench

gallery: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tinplate-gallery
	@mkdir -p out/gallery
	@$(BUILD_DIR)/tinplate-gallery out/gallery

clean:
	@rm -rf $(BUILD_DIR)
