# make run   — installs what is missing, builds the program and its installer, creates a demo installation
#              and starts the program
# make test  — installs what is missing, builds, checks the layers of the libraries (scripts/check-layers)
#              and runs every test, on both database engines
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run bench clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@./scripts/check-layers
	@./scripts/with-test-postgres ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# only the program and its installer: the tests are built by make test
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target zavro zavro-install
	@./scripts/run-demo $(BUILD)

bench: deps
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAVRO_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench
