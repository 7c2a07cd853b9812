# make demo   set up, build, render the demo into out/
# make test   set up, build with AddressSanitizer and UBSan, run every test
# make tsan   build with ThreadSanitizer, run the tests whose threads meet
# make fuzz   run every fuzz target for FUZZ_SECONDS (default 60) each
# make bench  run the benchmarks of the release build
# make install PREFIX=DIR  build, then install bin/quorelite and lib/quorelite/ (its plug-ins) under DIR

BUILD      ?= build
TEST_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc 2>/dev/null || echo 4)
FUZZ_SECONDS ?= 60
PREFIX     ?= /usr/local

.PHONY: all deps build demo test tsan fuzz bench install clean

all: build

deps:
	@./tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	./tools/demo.sh $(BUILD) out

test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORELITE_SANITIZE=ON -DQUORELITE_BENCH=OFF
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests whose threads meet: the installer's search and copy on their
# tasks and the queues under them, whole; and of the binaries labelled
# "threaded", the render pool, the frames drawn by bands and the host's frame
# writer.
THREADED_TESTS ?= *RenderPool*:*Bands*:*FrameWriter*
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORELITE_TSAN=ON -DQUORELITE_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS='halt_on_error=1 second_deadlock_stack=1' \
	  ctest --output-on-failure -j $(JOBS) -R '^(installer-task-test|platform-file-manager-test)$$'
	cd $(TSAN_BUILD) && GTEST_FILTER='$(THREADED_TESTS)' TSAN_OPTIONS='halt_on_error=1 second_deadlock_stack=1' \
	  ctest --output-on-failure -j $(JOBS) -L threaded

fuzz:
	@./tools/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORELITE_FUZZ=ON \
	  -DQUORELITE_TESTS=OFF -DQUORELITE_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	./tools/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	./tools/run-bench.sh $(BUILD)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) out
