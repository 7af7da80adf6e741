# Every target installs what is missing and builds first, so that on a fresh Debian 12
# machine `make demo` and `make test` are the whole set-up.

BUILD       ?= build
ASAN_BUILD  ?= build-asan
TSAN_BUILD  ?= build-tsan
WIN_BUILD   ?= build-win
FUZZ_BUILD  ?= build-fuzz
BENCH_BUILD ?= build-bench
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Every build goes through ccache where it is installed (the tests' packages bring it), so a
# second checkout, or the sanitizer builds of a change, compile only what differs. Paths are
# taken relative to the checkout, so a fresh clone in another folder finds the same entries.
CONFIGURE = cmake $$(command -v ccache >/dev/null && \
  echo -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) -S .
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: deps deps-build build sample-recording test test-guest-wine test-asan test-tsan test-fuzz soak run demo bench pot package screenshots clean windows-build windows windows-msi test-windows windows-screenshot

# What building and running the program needs; `deps` adds what the tests need.
deps-build:
	@scripts/install-deps build

deps:
	@scripts/install-deps test

# The prefix of the package, as `make package` gives the same folder: the package check of
# `make test` holds it to Debian's conventions.
build: deps
	$(CONFIGURE) -B $(BUILD) $(CMAKE_FLAGS) -DORVISTO_TESTS=ON -DCMAKE_INSTALL_PREFIX=/usr \
	  -DORVISTO_WINDOWS_BUILD="$(abspath $(WIN_BUILD))"
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE 'bench|wine-guest'
	$(MAKE) --no-print-directory test-asan test-tsan test-fuzz
	@if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then \
	  $(MAKE) --no-print-directory test-windows && \
	  ctest --test-dir $(BUILD) --output-on-failure -L wine-guest; \
	else echo "make test: no mingw-w64 or wine here, so the Windows build is not tested"; fi

# orvisto-check.exe and the Windows HID backend under wine in a guest on a real kernel
# (tests/guest/wine_test): the cross build's programs, so after the cross build, as in
# `make test`.
test-guest-wine: build windows-build
	ctest --test-dir $(BUILD) --output-on-failure -L wine-guest

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer, GUI tests included.
test-asan: deps
	$(CONFIGURE) -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORVISTO_SANITIZE=address,undefined
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE bench

# Threaded code runs its tests again under clang's ThreadSanitizer, which reports races
# that gcc 12's misses. Older runtimes cannot map their shadow memory under the wider
# address randomisation of newer kernels: run without it.
NO_ASLR := $(shell setarch $$(uname -m) -R true 2>/dev/null && echo setarch $$(uname -m) -R)
test-tsan: deps
	$(CONFIGURE) -B $(TSAN_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DORVISTO_SANITIZE=thread -DORVISTO_GUI=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	$(NO_ASLR) ctest --test-dir $(TSAN_BUILD) --output-on-failure -L threaded -j $(JOBS)

# A short smoke run of every fuzz target under AddressSanitizer and UndefinedBehaviorSanitizer;
# `make test-fuzz FUZZ_SECONDS=600` for a real one.
FUZZ_SECONDS ?= 10
test-fuzz: deps
	$(CONFIGURE) -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DORVISTO_FUZZ=ON -DORVISTO_GUI=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run-all $(FUZZ_BUILD)

# A thousand connect, scan and unplug cycles against virtual frames, at varied steps and in
# every mode; fails when threads, descriptors or memory do not come back. Not part of
# `make test`: it takes a minute or two. `make soak SOAK_CYCLES=5000` for a longer one.
SOAK_CYCLES ?= 1000
soak: deps
	$(CONFIGURE) -B $(BUILD) $(CMAKE_FLAGS) -DORVISTO_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target orvisto-soak
	$(BUILD)/tests/soak/orvisto-soak $(SOAK_CYCLES)

run: deps-build
	$(CONFIGURE) -B $(BUILD) $(CMAKE_FLAGS) -DORVISTO_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target orvisto
	$(BUILD)/app/orvisto

# `make demo DEMO_ARGS=--help` lists the demo's options.
DEMO_ARGS ?=
demo: deps-build
	$(CONFIGURE) -B $(BUILD) $(CMAKE_FLAGS) -DORVISTO_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target orvisto-demo
	$(BUILD)/app/demo/orvisto-demo $(DEMO_ARGS)

# The screens paint and idle on an X server of their own, one for the whole run.
bench: deps
	$(CONFIGURE) -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DORVISTO_GUI=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	scripts/with-xvfb sh -c '\
	  for b in $(BENCH_BUILD)/bench/*/bench_*; do if [ -x "$$b" ]; then "$$b" || exit 1; fi; done; \
	  bench/app/idle_cpu $(BENCH_BUILD)'
	# The real kernel's figures: report round trip and the worker's frame rate through hidraw.
	ctest --test-dir $(BENCH_BUILD) -L bench --verbose

# The README's pictures of each screen, taken under Xvfb with virtual frames, on a real X
# server with two monitors (the diagnosis and the drawing test on the second), and on a
# real X server and a real kernel in a guest: the program's diagnosis screen and the
# drawing test touched through a real touchscreen.
screenshots: build
	mkdir -p docs/screenshots
	ORVISTO_SCREENSHOTS="$(CURDIR)/docs/screenshots" \
	  scripts/with-xvfb $(BUILD)/tests/app/orvisto-screenshots \
	  --gtest_filter=-*Translated
	for language in de_DE zh_CN; do \
	  LC_ALL=$$language.UTF-8 ORVISTO_SCREENSHOTS="$(CURDIR)/docs/screenshots" \
	  scripts/with-xvfb $(BUILD)/tests/app/orvisto-screenshots \
	  --gtest_filter=*Translated || exit 1; done
	ORVISTO_SCREENSHOTS=$(CURDIR)/docs/screenshots \
	  tests/app/on_two_monitors $(BUILD)/tests/app/app_two_monitor_tests
	tests/guest/program_test $(BUILD)/tests/guest/guest_program_case $(BUILD)/app/orvisto \
	  "$(CURDIR)/docs/screenshots/sensor-real-kernel.png"
	tests/guest/touch_test $(BUILD)/app/demo/orvisto-demo $(BUILD)/tests/guest/guest_touch_player \
	  "$(CURDIR)/docs/screenshots/real-touch.png"

# The check of the demo frame that the package ships for replaying, and the reports that its
# replay is expected to give (an NG frame: status 1).
SAMPLE_REPORTS = tests/check/sample-demo
sample-recording: build
	$(BUILD)/tests/check/make_sample_recording packaging/sample-demo.orvrec
	$(BUILD)/check/orvisto-check --replay packaging/sample-demo.orvrec --json \
	  --report $(SAMPLE_REPORTS)/report.svg >$(SAMPLE_REPORTS)/report.json; test $$? -eq 1
	$(BUILD)/check/orvisto-check --replay packaging/sample-demo.orvrec \
	  >$(SAMPLE_REPORTS)/report.txt; test $$? -eq 1

# The translation template: every text the program passes through the catalog. Every
# build renews it too.
pot: deps
	$(CONFIGURE) -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target pot

# The Debian package of a system installation (prefix /usr), left as
# $(BUILD)/orvisto_<version>_<architecture>.deb.
package: deps
	$(CONFIGURE) -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(BUILD) -j $(JOBS) --target package

# The Windows program, cross-built with mingw-w64. The first time, wxWidgets, SQLite, OpenSSL
# and libpq for Windows are built from Debian's source packages into ~/.cache/orvisto (about
# 10, 3, 10 to 20 and 5 to 10 minutes on two cores).
WIN_CONFIGURE = wx=$$(scripts/build-wx-mingw) && sqlite=$$(scripts/build-sqlite-mingw) && \
  libpq=$$(scripts/build-libpq-mingw) && openssl=$$(scripts/build-openssl-mingw) && \
  $(CONFIGURE) -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DORVISTO_WX_PREFIX=$$wx -DORVISTO_SQLITE_PREFIX=$$sqlite \
  -DORVISTO_LIBPQ_PREFIX=$$libpq -DORVISTO_OPENSSL_PREFIX=$$openssl
windows-build:
	@scripts/install-deps windows
	$(WIN_CONFIGURE)
	cmake --build $(WIN_BUILD) -j $(JOBS)

# What a Windows user downloads: $(WIN_BUILD)/orvisto-<version>-windows-x64.zip.
windows:
	@scripts/install-deps windows
	$(WIN_CONFIGURE)
	cmake --build $(WIN_BUILD) -j $(JOBS) --target windows-zip

# What an IT department deploys: $(WIN_BUILD)/orvisto-<version>-x64.msi, installed per machine
# (`msiexec /i orvisto-<version>-x64.msi /qn` installs it silently).
windows-msi:
	@scripts/install-deps windows
	$(WIN_CONFIGURE)
	cmake --build $(WIN_BUILD) -j $(JOBS) --target windows-msi

# Every test of the cross build under wine, with one wine server and one X server for the
# whole run; the installer's test installs the installer.
test-windows: windows-build
	cmake --build $(WIN_BUILD) -j $(JOBS) --target windows-msi
	scripts/with-xvfb scripts/wine-session \
	  ctest --test-dir $(WIN_BUILD) --output-on-failure -j $(JOBS)

# The README's picture of the Windows program under wine.
windows-screenshot: windows-build
	scripts/windows-screenshot $(WIN_BUILD)/app/orvisto.exe docs/screenshots/windows-no-touch.png

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WIN_BUILD)
