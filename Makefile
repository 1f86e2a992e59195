# Blue Tide: `make run` builds and starts the game, `make test` builds and runs every test.
.PHONY: run test build deps bench bench-count crash-test fuzz install monkey soak deb tidy clean web web-serve web-test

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
	$(MAKE) --no-print-directory web-test
	cmake --preset asan -DBLUETIDE_WERROR=$(WERROR)
	cmake --build --preset asan
	$(WITH_DISPLAY) ctest --preset asan
	@# Debian's other compiler must build the game and its tests too.
	cmake --preset clang -DBLUETIDE_WERROR=$(WERROR)
	cmake --build --preset clang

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

# The Debian package, build/bluetide_VERSION_ARCH.deb: the game built with Debian's hardening
# flags (dpkg-buildflags) and packed by packaging/make-deb; lintian checks it.
deb: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
deb: deps
	CFLAGS="$$(dpkg-buildflags --get CFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	  cmake --preset deb -DBLUETIDE_WERROR=$(WERROR)
	cmake --build --preset deb
	packaging/make-deb build/deb build
	lintian build/bluetide_*_$$(dpkg --print-architecture).deb

# clang-tidy over the engine, the game and the executable with the checks of .clang-tidy.
tidy: deps
	cmake --preset clang
	run-clang-tidy -quiet -p build/clang '$(CURDIR)/(engine|game|app)/'
# The browser build: build/web/ is the whole web app (page, module, packed assets, service
# worker), ready for any static web host. Its libraries are built once by scripts/web-deps into
# a cache outside the tree (${XDG_CACHE_HOME:-~/.cache}/bluetide/web); the rest is incremental.
WEB_JOBS ?= 8
# emscripten's JavaScript tools need Debian's node modules (node-acorn), which a node not from
# Debian does not look for.
export NODE_PATH := $(if $(NODE_PATH),$(NODE_PATH):)/usr/share/nodejs
web: deps
	@mkdir -p build
	@prefix=$$(scripts/web-deps | tail -1) && \
	  emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DBLUETIDE_WEB_PREFIX="$$prefix" -DBLUETIDE_WEB_OUTPUT_DIR="$(CURDIR)/build/web" \
	    -DBLUETIDE_WERROR=$(WERROR) -DBLUETIDE_WEB_LINK_EXTRA="$(WEB_LINK_EXTRA)" >build/web-configure.log || { cat build/web-configure.log; exit 1; }
	cmake --build build/web-build --target bluetide -j $(WEB_JOBS)
	scripts/web-page build/web

# The browser test: build/web played in Debian's chromium as a touch phone (tests/web), beside
# the native build whose reports it is held to. Its node modules come from the lockfile.
tests/web/node_modules/.installed: tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund --ignore-scripts
	touch $@
web-test: web build tests/web/node_modules/.installed
	node tests/web/browser-test.mjs --web build/web --native build/default/bluetide

# Serves build/web on http://127.0.0.1:$(WEB_PORT)/ for a browser on this machine.
WEB_PORT ?= 8080
web-serve: web
	@echo "Blue Tide: open http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build/web

clean:
	rm -rf build
