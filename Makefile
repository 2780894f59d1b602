# make run   — installs what is missing, builds, creates a demo installation and starts the program
# make test  — installs what is missing, builds, checks the layers of the libraries (scripts/check-layers)
#              and runs every test, on both database engines
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build test run bench clean

all: build

deps:
	@./scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@./scripts/check-layers
	@./scripts/with-test-postgres ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@./scripts/run-demo $(BUILD)

bench: deps
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAVRO_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench
