# make          install what is missing and build into build/bin/
# make run      build, then start the bundled demo (headless without a display)
# make test     build, then run every test
# make bench    build, then print the benchmark figures
# make snapshot build, then retake the README's picture of Moxtide (docs/moxtide.png)
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup build run test bench snapshot clean

all: build

setup:
	@scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-demo.sh $(BUILD_DIR)

test: build
	@scripts/run-tests.sh $(BUILD_DIR)

bench: build
	@scripts/run-bench.sh $(BUILD_DIR)

snapshot: build
	@scripts/moxtide-snapshot.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
