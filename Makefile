# Ondrel: the two everyday commands.
#   make run   build and start the program
#   make test  install what is missing, build with sanitizers and run every test
#   make bench build and run the benchmarks (optimised build)
#   make monkey the long random-input run on the sanitizer build (tools/monkey)

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
GEN  := -G Ninja

.PHONY: run test bench monkey setup clean

setup:
	@tools/setup-debian

test: setup
	cmake -S . -B build/test $(GEN) -DCMAKE_BUILD_TYPE=Debug -DONDREL_SANITIZE=ON -DONDREL_WERROR=ON -DONDREL_TESTS=ON \
	      -DCMAKE_UNITY_BUILD=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 600

run: setup
	cmake -S . -B build/release $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDREL_TESTS=OFF
	cmake --build build/release -j $(JOBS)
	@if [ -x build/release/bin/OndrelApp ]; then build/release/bin/OndrelApp; \
	else echo "Ondrel: the program itself is not built yet; so far the libraries and plug-ins are (see README)."; fi

bench: setup
	cmake -S . -B build/bench $(GEN) -DCMAKE_BUILD_TYPE=Release -DONDREL_TESTS=OFF -DONDREL_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bin/bench_*; do echo "== $$b"; $$b; done

monkey: setup
	tools/monkey $(SEEDS) $(EVENTS) $(SIZE)

clean:
	rm -rf build
