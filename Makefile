# make          install what is missing and build into build/bin/
# make run      build, then start the bundled demo (headless without a display)
# make test     build, then run every test
# make bench    build, then print the benchmark figures
# make test-sanitize  build with clang, ASan and UBSan into build-sanitize/, run every test
# make fuzz FUZZ_SECONDS=N  build the fuzz targets in that same build, run each N seconds
# make format   reformat our sources with .clang-format
# make format-check  list the sources that .clang-format would change, fail if any
# WERROR=ON     (any build target) treat warnings as errors, as CI does
# make snapshot build, then retake the README's picture of Moxtide (docs/moxtide.png)
BUILD_DIR ?= build
SANITIZE_BUILD_DIR ?= build-sanitize
FUZZ_SECONDS ?= 60
WERROR ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup build run test bench test-sanitize sanitize-build fuzz format format-check snapshot clean

all: build

setup:
	@scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DZORVAN_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-demo.sh $(BUILD_DIR)

test: build
	@scripts/run-tests.sh $(BUILD_DIR)

bench: build
	@scripts/run-bench.sh $(BUILD_DIR)

# One clang build serves the sanitizer suite and the fuzz targets: clang
# checks our code beside GCC, and CI compiles the tree twice rather than three
# times. The fuzzers' coverage hooks cost the tests little.
sanitize-build: setup
	@scripts/setup.sh clang
	@cmake -S . -B $(SANITIZE_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DZORVAN_FUZZ=ON -DZORVAN_WERROR=$(WERROR) >/dev/null

test-sanitize: sanitize-build
	@cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	@scripts/run-tests.sh $(SANITIZE_BUILD_DIR)

fuzz: sanitize-build
	@cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS) --target fuzz_targets
	@scripts/run-fuzz.sh $(SANITIZE_BUILD_DIR) $(FUZZ_SECONDS)

# Our own sources: the guest programs' C follows the console toolchain's habits.
FORMAT_SOURCES = git ls-files '*.cpp' '*.h' '*.c' ':!:tests/guest/*' ':!:guest/*'

format:
	@$(FORMAT_SOURCES) | xargs clang-format -i

format-check:
	@$(FORMAT_SOURCES) | xargs clang-format --dry-run --Werror

snapshot: build
	@scripts/moxtide-snapshot.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR)
