# Blue Tide: `make run` builds and starts the game, `make test` builds and runs every test.
.PHONY: run test build deps bench bench-count crash-test fuzz install monkey soak clean

# CI turns warnings into errors.
WERROR := $(if $(CI),ON,OFF)
# Tests that look at the screen need a display; without one they get a virtual one.
HAS_DISPLAY := $(or $(DISPLAY),$(WAYLAND_DISPLAY))
WITH_DISPLAY := $(if $(HAS_DISPLAY),,xvfb-run -a -s "-screen 0 1280x1024x24")

deps:
	@scripts/install-deps

build: deps
	cmake --preset default -DBLUETIDE_WERROR=$(WERROR)
	cmake --build --preset default

run: build
ifeq ($(HAS_DISPLAY),)
	@echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset), so no window can open."
	@echo "Run the game headless instead, for example:"
	@echo "  build/default/bluetide --headless --autoplay 3 --report report.json"
else
	build/default/bluetide
endif

test: build
	$(WITH_DISPLAY) ctest --preset default
	cmake --preset asan -DBLUETIDE_WERROR=$(WERROR)
	cmake --build --preset asan
	$(WITH_DISPLAY) ctest --preset asan

bench: build
	build/default/bench/bluetide_bench

# Instructions per frame of the march, its data-oriented reference and the battle, under
# callgrind (the same on every run): each is run for 150 and for 50 frames, and the difference
# taken, so the set-up cancels out.
bench-count: build
	scripts/bench-count build/default/bench/bluetide_bench

# 1000 stored-settings writers killed with SIGKILL at random moments (make test runs 30), then
# the game killed 1000 times between a win and the next level (make test runs 10).
crash-test: build
	build/default/tests/settings_crash_test --trials 1000 --writer build/default/tests/settings_crash_writer
	build/default/tests/win_panel_crash_test --trials 1000 --game build/default/bluetide \
	  --resources tests/fixtures/app/outcome-at-once
# libFuzzer targets under the address and undefined-behaviour sanitizers, in build/fuzz (not part
# of make test). Each target runs FUZZ_SECONDS (default 60), at most FUZZ_JOBS (default 4) at once.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
fuzz: deps
	@command -v clang++ >/dev/null && ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || { \
	  echo "make fuzz needs clang with libFuzzer: apt-get install clang libclang-rt-14-dev"; exit 2; }
	cmake --preset fuzz
	cmake --build --preset fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) scripts/fuzz

# The bot plays 1000 levels headless: no error, and memory after level 50 and after the last
# within 5 % (make test proves every level once with bluetide --check-levels instead).
soak: build
	tools/soak 1000 build/default/bluetide

# Installs the game, its assets, desktop entry and icon under PREFIX (README: Install).
PREFIX ?= /usr/local
install: build
	cmake --install build/default --prefix $(PREFIX)

# Random clicks, drags and keys over every panel for 60000 frames with a fresh seed (make test
# runs 6000 frames with fixed ones), and 3600 in a window for the host's overlays.
monkey: build
	build/default/tests/bluetide_monkey --game build/default/bluetide --frames 60000 --seed random
	$(WITH_DISPLAY) build/default/tests/bluetide_monkey --game build/default/bluetide --frames 3600 --seed random \
	  --window --no-play --resources tests/fixtures/app/outcome-at-once

clean:
	rm -rf build
