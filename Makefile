# Two commands for a newcomer: `make demo` and `make test`.

BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
VST3_DIR ?= $(HOME)/.vst3
LV2_DIR ?= $(HOME)/.lv2

ARTEFACTS := $(BUILD_DIR)/VelaStrix_artefacts/$(BUILD_TYPE)

# One JUCE file embeds the build date; without this ccache never reuses it.
export CCACHE_SLOPPINESS := time_macros
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: all deps configure build test daw-test install demo bench snapshot clean package package-check

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

# GUI code needs an X display; a virtual one stands in on headless machines. It must be
# larger than the editor's biggest tested size (the editor may grow to 90 % of the screen).
XVFB_SCREEN := -s "-screen 0 1920x1200x24"

# Everything but Ardour (label "daw"), which `make daw-test` runs.
test: build
	cd $(BUILD_DIR) && if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
		xvfb-run -a $(XVFB_SCREEN) ctest --output-on-failure -j$(JOBS) -LE daw; \
	else \
		ctest --output-on-failure -j$(JOBS) -LE daw; \
	fi

# Ardour, headless (tests/daw): installs Debian's ardour when it is missing, then runs the CTest
# label "daw" (a session on the Dummy backend with the built VST3 and LV2; figures in README).
daw-test: build
	bash scripts/install-deps.sh ardour
	cd $(BUILD_DIR) && if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
		xvfb-run -a $(XVFB_SCREEN) ctest -L daw --output-on-failure; \
	else \
		ctest -L daw --output-on-failure; \
	fi

# The bundles, then the user guides (pandoc + WeasyPrint, installed by this step only) and the
# factory presets into the plug-in's documents folder; a file of the same name there is left alone.
install: build
	mkdir -p "$(VST3_DIR)" "$(LV2_DIR)"
	rm -rf "$(VST3_DIR)/Vela Strix.vst3" "$(LV2_DIR)/Vela Strix.lv2"
	cp -r "$(ARTEFACTS)/VST3/Vela Strix.vst3" "$(VST3_DIR)/"
	cp -r "$(ARTEFACTS)/LV2/Vela Strix.lv2" "$(LV2_DIR)/"
	@echo "Installed into $(VST3_DIR) and $(LV2_DIR)"
	bash scripts/install-doc-deps.sh
	bash scripts/build-guides.sh out/guides
	$(BUILD_DIR)/tools/presetgen/vela_presetgen install presets out/guides

# A Debian package (cmake/Packaging.cmake, CPack): the plug-ins, the renderer with its manual
# page, the factory presets and the user guides, as $(BUILD_DIR)/vela-strix_<version>_<arch>.deb.
package: build
	bash scripts/install-doc-deps.sh
	bash scripts/build-guides.sh $(BUILD_DIR)/guides
	cmake --build $(BUILD_DIR) --target vela_manpage
	cd $(BUILD_DIR) && cpack -G DEB

# The package through lintian, installed with apt, checked and purged (scripts/package-check.sh;
# root or sudo). CI runs it after the tests.
package-check: package
	bash scripts/package-check.sh $(BUILD_DIR)

RENDER := $(BUILD_DIR)/tools/render/vela-strix-render

# A generated loop (drums, bass line, chord) through three factory presets with the renderer.
demo: install
	mkdir -p out
	$(BUILD_DIR)/tools/render/vela_demo_loop out/demo-loop.wav
	@echo "Rendered into $(CURDIR)/out with $(RENDER):"
	@set -e; for entry in "Guitar Auto-Wah|auto-wah" "Notch Phaser|notch-phaser" "Telephone|telephone"; do \
		name="$${entry%%|*}"; slug="$${entry##*|}"; \
		$(RENDER) out/demo-loop.wav "out/demo-$$slug.wav" --preset "presets/$$name.VelaPreset" --seed 1 \
			--plot "out/demo-$$slug.png" --response "out/demo-$$slug-response.png" --quiet; \
		echo "  $$name: out/demo-$$slug.wav, plot out/demo-$$slug.png, response out/demo-$$slug-response.png"; \
	done
	@echo "  Input: out/demo-loop.wav. User guides: out/guides/ (installed beside the presets)."

# Renders the editor in its default state to out/editor.png and out/editor@2x.png.
snapshot: build
	if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
		xvfb-run -a $(XVFB_SCREEN) $(BUILD_DIR)/tools/vela_editor_snapshot out; \
	else \
		$(BUILD_DIR)/tools/vela_editor_snapshot out; \
	fi

# The benchmark table (scripts/bench.sh); not part of `make test`. It installs the peer
# plug-ins it compares with. BENCH_ARGS=--callgrind counts instructions instead of timing.
bench: deps
	BUILD_DIR=$(BUILD_DIR) JOBS=$(JOBS) bash scripts/bench.sh $(BENCH_ARGS)

clean:
	rm -rf $(BUILD_DIR) out

# Reliability runs too long for every CI run (figures in README's Testing section).
.PHONY: asan tsan fuzz

# The unit suite under AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan.
asan: deps
	bash scripts/sanitize.sh asan

# The multi-threaded tests (audio, state, parameters, editor at once) under ThreadSanitizer, in build-tsan.
tsan: deps
	bash scripts/sanitize.sh tsan

# Each libFuzzer target for FUZZ_SECONDS over its corpus (CI runs them for 30 s each).
FUZZ_SECONDS ?= 600
fuzz: deps
	bash tests/fuzz/run-fuzzer.sh build $(BUILD_DIR)/fuzz
	bash tests/fuzz/run-fuzzer.sh run $(BUILD_DIR)/fuzz vela_state_fuzzer tests/fuzz/corpus $(FUZZ_SECONDS)
	bash tests/fuzz/run-fuzzer.sh run $(BUILD_DIR)/fuzz vela_preset_fuzzer tests/fuzz/corpus-preset $(FUZZ_SECONDS)
	bash tests/fuzz/run-fuzzer.sh run $(BUILD_DIR)/fuzz vela_text_fuzzer tests/fuzz/corpus-text $(FUZZ_SECONDS)
