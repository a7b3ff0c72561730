# The two commands: make run, make test. Each does its own set-up first.
BUILD ?= build
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
CTEST_FLAGS ?=

.PHONY: all setup build test stress run bench fuzz icons dist clean

all: build

setup:
	@scripts/setup

build: setup
	@cmake --preset host -B $(BUILD)/host >/dev/null
	@cmake --build $(BUILD)/host -j$(JOBS)
	@cmake --preset win32 -B $(BUILD)/win32 >/dev/null
	@cmake --build $(BUILD)/win32 -j$(JOBS)
	@cmake --preset fuzz -B $(BUILD)/fuzz >/dev/null
	@cmake --build $(BUILD)/fuzz -j$(JOBS)
	@printf 'subdirs("host" "fuzz" "win32")\n' >$(BUILD)/CTestTestfile.cmake

# One CTest run over the three trees, ending with CTest's summary.
test: build
	@ctest --test-dir $(BUILD) -j$(JOBS) --output-on-failure $(CTEST_FLAGS)

# make test again and again with every core busy: STRESS_RUNS times (default 3).
stress: setup
	@scripts/stress-test $(or $(STRESS_RUNS),3)

run: build
	@scripts/run $(BUILD)

bench: build
	@scripts/bench $(BUILD)

fuzz: build
	@scripts/fuzz $(BUILD)

# dist/Ekranix-VERSION-win32.zip, the same bytes from the same commit (scripts/dist).
dist: setup
	@cmake --preset win32 -B $(BUILD)/win32 >/dev/null
	@cmake --build $(BUILD)/win32 -j$(JOBS) --target dist

# Draws the five icon files again from tools/icongen.cpp.
icons: build
	@$(BUILD)/host/icongen resources

clean:
	rm -rf $(BUILD)
