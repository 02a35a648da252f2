# The two set-up commands: `make run` and `make test`. Everything else is a helper.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
# Compiles at once: the cores this process may use (nproc follows taskset), plus one.
BUILD_JOBS ?= $(shell echo $$(( $$(nproc) + 1 )))
FUZZ_SECONDS ?= 60

RELEASE := build/release
TEST := build/test
TSAN := build/tsan
BENCH := build/bench
FUZZ := build/fuzz

.PHONY: run test walk tsan bench fuzz format deps release test-build header-check clean install-desktop

deps:
	@scripts/install-deps.sh

release: deps
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE)

# `make run ARGS=path/to/file.kbx` hands a document to the whiteboard (a running one, too);
# `make run PROGRAM=drvhost ARGS="..."` starts another program of the image with ARGS (one not
# in the image says "<name> is not built" and fails).
run: release
	@PROGRAM="$(PROGRAM)" scripts/run.sh $(RELEASE) $(ARGS)

# A menu entry and the .kbx document type under ~/.local/share, never system-wide.
install-desktop: release
	@scripts/install-desktop.sh $(RELEASE)

# The test tree is built unoptimised with line tables only: the sanitizers' reports still name
# files and lines, and it compiles far faster than -O1 -g. It is compiled by clang, which
# generates unoptimised code in two thirds of g++'s time; the release tree stays with g++, so
# both compilers see every source.
TEST_FLAGS := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O0 -g1" -DSUITE_SANITIZE=ON -DSUITE_UNITY=ON

# A test tree configured by another compiler starts afresh (cmake would drop the options with it).
TEST_COMPILER_CHECK := if [ -f $(TEST)/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$$' $(TEST)/CMakeCache.txt; \
  then rm -rf $(TEST)/CMakeCache.txt $(TEST)/CMakeFiles; fi

test-build: deps
	@$(TEST_COMPILER_CHECK)
	@cmake -S . -B $(TEST) -G Ninja $(TEST_FLAGS) -DSUITE_HEADER_CHECK_ALL=OFF >/dev/null
	@cmake --build $(TEST) -j $(BUILD_JOBS)

# Every tracked header compiled on its own (the test tree checks only those changed since
# cmake/header-check-base).
header-check: deps
	@$(TEST_COMPILER_CHECK)
	@cmake -S . -B $(TEST) -G Ninja $(TEST_FLAGS) -DSUITE_HEADER_CHECK_ALL=ON >/dev/null
	@cmake --build $(TEST) --target suite_header_check
	@cmake -S . -B $(TEST) -DSUITE_HEADER_CHECK_ALL=OFF >/dev/null

test: test-build
	@cd $(TEST) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer over the whiteboard's tests, the sound player's, the class manager's drop
# import's and the camera viewer's end-to-end cases (its frame path draws on three threads), in a
# tree of its own (cmake/README.md says what it covers). Not part of `make test`: a cold build is
# long.
TSAN_FLAGS := -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" -DSUITE_SANITIZE=thread -DSUITE_UNITY=ON

tsan: deps
	@cmake -S . -B $(TSAN) -G Ninja $(TSAN_FLAGS) -DSUITE_HEADER_CHECK_ALL=OFF >/dev/null
	@cmake --build $(TSAN) --target suite_tests_whiteboard sound_tests classmanager_intake_tests viewer_e2e_tests -j $(BUILD_JOBS)
	@cd $(TSAN) && ctest --output-on-failure -j $(JOBS) -L '^whiteboard$$'; whiteboard=$$?; \
	  ctest --output-on-failure -R '^(sound_tests|classmanager_intake_tests|viewer_e2e_tests)$$'; others=$$?; \
	  exit $$(( whiteboard || others ))

# The real whiteboard walked item by item over every menu, tool-bar and camera-panel button on a
# virtual screen (about six minutes, so not part of `make test`).
walk: test-build
	@cd whiteboard/shell/app && ASAN_OPTIONS=detect_leaks=1 $(CURDIR)/$(TEST)/tests/boardapp_walk_e2e_tests \
	  --gtest_also_run_disabled_tests --gtest_filter='*EveryMenuItem*'

# Every benchmark program with repetitions (BENCH_REPETITIONS, default 5), then each figure
# next to its bare anchor (bench/anchors.txt). `make bench BENCH_ONLY="view_bench"` runs some.
bench: deps
	@bench/setup.sh
	@cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCH=ON >/dev/null
	@cmake --build $(BENCH)
	@scripts/bench.sh $(BENCH) $(BENCH_ONLY)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSUITE_TESTS=OFF -DSUITE_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ)
	@scripts/fuzz.sh $(FUZZ) $(FUZZ_SECONDS)

format:
	@git ls-files '*.cpp' '*.h' | xargs -r clang-format -i

clean:
	rm -rf build
