# Every target installs what is missing and builds first, so that on a fresh Debian 12
# machine `make demo` and `make test` are the whole set-up.

BUILD       ?= build
TSAN_BUILD  ?= build-tsan
FUZZ_BUILD  ?= build-fuzz
BENCH_BUILD ?= build-bench
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build test test-tsan test-fuzz run demo bench pot clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE bench
	$(MAKE) --no-print-directory test-tsan test-fuzz

# Threaded code runs its tests again under ThreadSanitizer. Its runtime cannot map its
# shadow memory under the wider address randomisation of newer kernels: run without it.
NO_ASLR := $(shell setarch $$(uname -m) -R true 2>/dev/null && echo setarch $$(uname -m) -R)
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORVISTO_SANITIZE=thread -DORVISTO_GUI=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	$(NO_ASLR) ctest --test-dir $(TSAN_BUILD) --output-on-failure -L threaded -j $(JOBS)

# A short smoke run of every fuzz target; `make test-fuzz FUZZ_SECONDS=600` for a real one.
FUZZ_SECONDS ?= 10
test-fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVISTO_FUZZ=ON -DORVISTO_GUI=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run-all $(FUZZ_BUILD)

run: build
	$(BUILD)/app/orvisto

demo: build
	$(BUILD)/app/demo/orvisto-demo

# The screens paint and idle on an X server of their own, one for the whole run.
bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DORVISTO_GUI=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '\
	  for b in $(BENCH_BUILD)/bench/*/bench_*; do if [ -x "$$b" ]; then "$$b" || exit 1; fi; done; \
	  bench/app/idle_cpu $(BENCH_BUILD)'
	# The real kernel's figures: report round trip and the worker's frame rate through hidraw.
	ctest --test-dir $(BENCH_BUILD) -L bench --verbose

# The translation template: every text the program passes through the catalog.
pot: deps
	xgettext --language=C++ --keyword=_ --from-code=UTF-8 --package-name=orvisto \
	  --omit-header -o locale/orvisto.pot app/*.cpp views/*.cpp

clean:
	rm -rf $(BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
