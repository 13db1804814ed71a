# Qz: build, play, test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all play test test-sanitize gallery bench fuzz install deb clean

all: $(BUILD)/Makefile
	cmake --build $(BUILD) --target qz -j $(JOBS)

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DQZ_TESTS=OFF $(CMAKE_FLAGS) >/dev/null

play: all
	./$(BUILD)/qz $(ARGS)

gallery: $(BUILD)/Makefile
	cmake --build $(BUILD) --target gallery -j $(JOBS)
	./$(BUILD)/gallery

test:
	./tools/deps.sh
	cmake -S . -B $(BUILD) -DQZ_TESTS=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DQZ_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

bench:
	./tools/deps.sh --bench
	cmake -S . -B build-bench -DQZ_BENCH=ON -DQZ_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/qz_bench

fuzz:
	./tools/deps.sh --fuzz
	CXX=clang++ cmake -S . -B build-fuzz -DQZ_FUZZ=ON -DQZ_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	./fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# The game, its manual page, the library and its test kit; DESTDIR is
# honoured. build/install_manifest.txt lists what was installed.
install: $(BUILD)/Makefile
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) --target qz velm velm_testkit -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

deb:
	./tools/deb.sh build-deb $(JOBS)

clean:
	rm -rf build build-asan build-bench build-fuzz build-deb
