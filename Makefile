# make run: build and start the program under Wine. make test: set up, build, run every test.
# make bench: build and run the benchmarks.
.PHONY: all setup build test run bench format clean

all: build

setup:
	@tools/setup

build:
	@tools/build

test: build
	@tools/test-all

run: build
	@tools/run-in-wine build/x86_64/dist/CX2016.exe

bench: build
	@tools/bench

format:
	@tools/check-format --fix

clean:
	rm -rf build/i686 build/x86_64 build/native
