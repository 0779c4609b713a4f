# Lunor: `make run` starts the game, `make test` runs every test.
# Both install missing Debian packages first (deps/debian.txt).

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
WERROR     ?= 0
BUILD_TYPE ?= RelWithDebInfo

# The tests of the threads: sound, music (the music thread beside the game loop) and start-up.
TSAN_TESTS ?= ^(EffectFixture|MusicFixture|MusicThread|MusicShutdown|MusicFade|SlotFixture|OpenFixture|LoopPointFile|AlFixture|OpenAlGame|SoundShell|LoadingFixture|StartupFixture|ProgramFixture|Executable)\.

.PHONY: all deps configure build run test test-asan test-tsan fuzz fuzz-ci fuzz-build bench data-sheet clean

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

test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUNOR_WERROR=$(WERROR) -DLUNOR_TSAN=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target lunor_tests
	@./tests/run.sh $(TSAN_BUILD) -R '$(TSAN_TESTS)'

# The fuzz targets (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer), seeded from
# the generated data of $(BUILD). `make fuzz` runs each for FUZZ_SECONDS; `make fuzz-ci` runs each
# for a fixed number of runs from a fixed seed.
fuzz-build: build
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUNOR_WERROR=$(WERROR) -DLUNOR_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@./fuzz/seeds.sh $(BUILD) $(FUZZ_BUILD)

fuzz: fuzz-build
	@./fuzz/run.sh $(FUZZ_BUILD) long

fuzz-ci: fuzz-build
	@./fuzz/run.sh $(FUZZ_BUILD) ci

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && ./tests/with_display.sh "$$b"; done; true

data-sheet: build
	@cmake --build $(BUILD) --target data-sheet

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
