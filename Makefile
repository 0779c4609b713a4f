# Lunor: `make run` starts the game, `make test` runs every test.
# Both install missing Debian packages first (deps/debian.txt).

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
WERROR     ?= 0
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all deps configure build run test test-asan bench data-sheet clean

all: build

deps:
	@./deps/install.sh deps/debian.txt

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DLUNOR_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@cd $(BUILD) && ./lunor

test: build
	@./tests/run.sh $(BUILD)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLUNOR_WERROR=$(WERROR) -DLUNOR_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@./tests/run.sh $(ASAN_BUILD)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && ./tests/with_display.sh "$$b"; done; true

data-sheet: build
	@cmake --build $(BUILD) --target data-sheet

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
