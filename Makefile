# Tinplate: `make run` builds, installs the plug-ins and renders the demo audio; `make test` runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)/..

.PHONY: deps configure build run test bench gallery skin-art clean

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

# Rebuilds the skin images in Resources/skin from scratch (Blender, Pillow, NumPy, optipng; not needed to build).
skin-art:
	@tools/skin_art/build.sh

clean:
	@rm -rf $(BUILD_DIR)
