# A newcomer's front door: no CMake knowledge needed.
#   make        build everything (release with debug info)
#   make test   configure, build and run every test through ctest
#   make run    build and start the search dialogue in this terminal
PRESET ?= default
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build configure test run clean
all: build

$(BUILD)/build.ninja:
	cmake --preset $(PRESET)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: configure
	@cmake --build $(BUILD) --target use_seq_search -j $(JOBS) >/dev/null
	@$(BUILD)/dialogue/use_seq_search

clean:
	rm -rf build
