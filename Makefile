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

.PHONY: all deps configure build test install demo bench snapshot clean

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

test: build
	cd $(BUILD_DIR) && if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
		xvfb-run -a $(XVFB_SCREEN) ctest --output-on-failure -j$(JOBS); \
	else \
		ctest --output-on-failure -j$(JOBS); \
	fi

install: build
	mkdir -p "$(VST3_DIR)" "$(LV2_DIR)"
	rm -rf "$(VST3_DIR)/Vela Strix.vst3" "$(LV2_DIR)/Vela Strix.lv2"
	cp -r "$(ARTEFACTS)/VST3/Vela Strix.vst3" "$(VST3_DIR)/"
	cp -r "$(ARTEFACTS)/LV2/Vela Strix.lv2" "$(LV2_DIR)/"
	@echo "Installed into $(VST3_DIR) and $(LV2_DIR)"

demo: install
	mkdir -p out
	$(BUILD_DIR)/tools/vela_demo_host --make-signal out/test-signal.wav
	$(BUILD_DIR)/tools/vela_demo_host --plugin "$(VST3_DIR)/Vela Strix.vst3" \
		--in out/test-signal.wav --out out/vela-strix-demo.wav \
		--set ov_vela_hcut=1200 --set ov_vela_hcutres=4 --set ov_vela_mix=0
	@echo "Listen to out/test-signal.wav (input) and out/vela-strix-demo.wav (processed)."

# Renders the editor in its default state to out/editor.png and out/editor@2x.png.
snapshot: build
	if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then \
		xvfb-run -a $(XVFB_SCREEN) $(BUILD_DIR)/tools/vela_editor_snapshot out; \
	else \
		$(BUILD_DIR)/tools/vela_editor_snapshot out; \
	fi

bench: build
	$(BUILD_DIR)/benchmarks/vela_bench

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
