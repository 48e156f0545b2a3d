# A newcomer's front door: no CMake knowledge needed.
#   make          build everything (release with debug info)
#   make test     configure, build and run every test through ctest
#   make run      build and start the search dialogue in this terminal
#   make install  install the program and the run-time under PREFIX
PRESET ?= default
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build configure test run install clean
all: build

$(BUILD)/build.ninja:
	cmake --preset $(PRESET)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# A configure that found no GoogleTest builds the program alone and says
# so in $(BUILD)/left-out-tests.txt: shown here, with what to install.
test: build
	@if [ -f $(BUILD)/left-out-tests.txt ]; then cat $(BUILD)/left-out-tests.txt; exit 1; fi
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# `make run` ends with the program's own exit status (0, or 1 after a
# termination report) and adds no line of make's after the dialogue. In
# question mode (-q) make runs only the recipe lines marked "+", and a
# recipe line that ends with status 1 makes make exit with 1, silently,
# where it would otherwise print "Error 1" and exit with 2. The configure
# and the build print nothing unless they fail; then their whole output is
# shown and make stops as for any failed build. A build that takes longer
# than a second (the first one, some 15 seconds on two cores) is announced by one
# line on standard error, so that a terminal that shows nothing meanwhile
# does not look stuck; an up-to-date program starts without it.
ifeq ($(MAKECMDGOALS),run)
MAKEFLAGS += -q
endif
RUN_BUILDING = echo "make run: building the program in $(BUILD) first" >&2
run:
	+@mkdir -p $(BUILD); announced=; \
	  if [ ! -f $(BUILD)/build.ninja ]; then \
	    $(RUN_BUILDING); announced=yes; \
	    cmake --preset $(PRESET) >$(BUILD)/run.log 2>&1 || { cat $(BUILD)/run.log; exit 2; }; \
	  fi; \
	  cmake --build $(BUILD) --target use_seq_search -j $(JOBS) >$(BUILD)/run.log 2>&1 & build=$$!; \
	  for tenth in 1 2 3 4 5 6 7 8 9 10; do kill -0 $$build 2>/dev/null || break; sleep 0.1; done; \
	  if [ -z "$$announced" ] && kill -0 $$build 2>/dev/null; then $(RUN_BUILDING); fi; \
	  wait $$build || { cat $(BUILD)/run.log; exit 2; }
	+@exec $(BUILD)/dialogue/use_seq_search

# The program, its manual page, the run-time's static libraries, their
# public headers, the CMake package and the pkg-config file, under PREFIX
# ($HOME/.local by default: no root needed; PREFIX=/usr/local for every
# user of the machine, as root). Built in a folder of its own without the
# tests, so that only what is installed is built and GoogleTest is not
# needed; DESTDIR=<root> stages the install under <root>, as for a package.
PREFIX        ?= $(HOME)/.local
INSTALL_BUILD ?= build/install
install:
	cmake -S . -B $(INSTALL_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DUSE_SEQ_SEARCH_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(INSTALL_BUILD) -j $(JOBS)
	cmake --install $(INSTALL_BUILD)

clean:
	rm -rf build

# The test suite under valgrind's memcheck, in a build of its own whose
# program links dynamically (memcheck replaces malloc at load time): no
# error and no leak in any test's processes (tests/hardening/check_memory.py).
MEMCHECK_BUILD ?= build/memcheck
.PHONY: check-memory
check-memory:
	cmake --preset default -B $(MEMCHECK_BUILD) -DUSE_SEQ_SEARCH_STATIC_PROGRAM=OFF
	cmake --build $(MEMCHECK_BUILD) -j $(JOBS)
	python3 tests/hardening/check_memory.py $(MEMCHECK_BUILD) --jobs $(JOBS)

# The Debian packages (CPack, cmake/package.cmake), in a build of its own
# without the tests:
#   make package    gives, in $(PACKAGE_BUILD), use-seq-search_<version>_<arch>.deb
#                   (the program) and libuse-seq-search-dev_<version>_<arch>.deb
# Installed under /usr, so that the libraries go under /usr/lib/<triplet>.
# Compiled and linked with Debian's flags (dpkg-buildflags: hardening, and
# DEB_BUILD_MAINT_OPTIONS as for any Debian build). The program keeps the C
# library shared, as a Debian package must not hold a static executable,
# and links the C++ and gcc run-times in (USE_SEQ_SEARCH_STATIC_RUNTIMES).
PACKAGE_BUILD ?= build/package
PACKAGE_CXXFLAGS = $(shell dpkg-buildflags --get CPPFLAGS) $(shell dpkg-buildflags --get CXXFLAGS)
PACKAGE_CFLAGS   = $(shell dpkg-buildflags --get CPPFLAGS) $(shell dpkg-buildflags --get CFLAGS)
PACKAGE_LDFLAGS  = $(shell dpkg-buildflags --get LDFLAGS)
# dpkg-dev gives the build flags and the program package's dependencies
# (dpkg-shlibdeps); lintian, which checks the packages in CI
# (.ci/checks/30-package.sh), is not needed to build them.
.PHONY: package
package:
	@command -v dpkg-shlibdeps >/dev/null || \
	  { echo "make package needs dpkg-dev (apt-get install dpkg-dev)" >&2; exit 1; }
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DUSE_SEQ_SEARCH_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr \
	  "-DCMAKE_CXX_FLAGS=$(PACKAGE_CXXFLAGS)" "-DCMAKE_C_FLAGS=$(PACKAGE_CFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(PACKAGE_LDFLAGS)" \
	  -DUSE_SEQ_SEARCH_STATIC_PROGRAM=OFF -DUSE_SEQ_SEARCH_STATIC_RUNTIMES=ON
	rm -f $(PACKAGE_BUILD)/*.deb
	cmake --build $(PACKAGE_BUILD) --target package -j $(JOBS)

# Benchmarks, in an optimized build of their own (bench/):
#   make bench           integer get and put against the C library, with the ratios
#   make bench-run       whole runs of the program against the same dialogue in C
#   make bench-programs  the examples and a copy that wraps lines, on a million
#                        lines, against cat -n, awk and an iostreams program
# Each ends with status 1 when one of its goals is missed. make bench times
# the cases (nanoseconds per number, printed for information: wall times
# drift on a busy machine), then counts their instructions under callgrind,
# which gives the same figures however busy the machine is, and judges its
# goals on those.
BENCH_BUILD ?= build/bench
BENCH_ARGS  ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
.PHONY: bench bench-run bench-programs
bench:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DUSE_SEQ_SEARCH_BENCHMARKS=ON -DUSE_SEQ_SEARCH_TESTS=OFF
	@if [ -f $(BENCH_BUILD)/left-out-benchmarks.txt ]; then cat $(BENCH_BUILD)/left-out-benchmarks.txt; exit 1; fi
	cmake --build $(BENCH_BUILD) --target number_io_bench -j $(JOBS)
	$(BENCH_BUILD)/bench/number_io_bench $(BENCH_ARGS) --benchmark_out=$(BENCH_BUILD)/number_io.json --benchmark_out_format=json
	python3 bench/ratios.py $(BENCH_BUILD)/number_io.json
	python3 bench/count_instructions.py --jobs $(JOBS) --wall $(BENCH_BUILD)/number_io.json \
	  $(BENCH_BUILD)/bench/number_io_bench

bench-run:
	python3 bench/run_whole.py --build-dir $(BENCH_BUILD) --jobs $(JOBS)

# Some 4 minutes on two cores while standard output is written a piece at
# a time; the counts under callgrind and strace run one at a time.
BENCH_PROGRAMS_ARGS ?=
bench-programs:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DUSE_SEQ_SEARCH_BENCHMARKS=ON -DUSE_SEQ_SEARCH_TESTS=OFF
	@if [ -f $(BENCH_BUILD)/left-out-benchmarks.txt ]; then cat $(BENCH_BUILD)/left-out-benchmarks.txt; exit 1; fi
	cmake --build $(BENCH_BUILD) --target bench_sum bench_hex bench_numbered wrap_text_io wrap_iostreams -j $(JOBS)
	python3 bench/real_programs.py --build-dir $(BENCH_BUILD) $(BENCH_PROGRAMS_ARGS)

# Fuzzing (clang, libFuzzer) in a build of its own (fuzz/): builds both
# targets and runs each for FUZZ_SECONDS from its seed corpus. The
# instrumentation and sanitizers are the build's own (cmake/fuzzing.cmake).
FUZZ_BUILD   ?= build/fuzz
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DUSE_SEQ_SEARCH_FUZZERS=ON -DUSE_SEQ_SEARCH_TESTS=OFF -DUSE_SEQ_SEARCH_STATIC_PROGRAM=OFF
	cmake --build $(FUZZ_BUILD) --target integer_reader_fuzzer dialogue_fuzzer -j $(JOBS)
	bash fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)
