# The front door. `make demo` builds everything and shows the module at work
# under Wine; `make test` builds the three builds and runs every test through
# CTest; `make bench` times the notification handler against the floor,
# reports the DLL's size and times an hour of flight; `make fuzz` runs
# every fuzz target for as long as asked; `make soak` flies long random
# flights through the module's sources; `make dist` packs the release zip,
# build/dist/kestovan-VERSION.zip.
.PHONY: demo test bench fuzz soak dist setup win32 native fuzzers clean

# make fuzz: seconds per target.
FUZZ_SECONDS ?= 300
# make soak: seeds and virtual hours per seed.
SOAK_SEEDS ?= 1-8
SOAK_HOURS ?= 24

setup:
	@bash tools/setup.sh

win32: setup
	cmake --preset win32 >/dev/null
	cmake --build --preset win32

native: setup
	cmake --preset native >/dev/null
	cmake --build --preset native

fuzzers: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

demo: win32
	@bash tools/demo.sh

test: win32 native fuzzers
	ctest --preset native
	ctest --preset fuzz

bench: win32
	@bash tools/bench.sh

fuzz: fuzzers
	@bash tools/fuzz.sh $(FUZZ_SECONDS)

dist: win32
	cmake --build --preset win32 --target dist

soak: native
	build/native/tests/soak --seeds $(SOAK_SEEDS) --hours $(SOAK_HOURS)

clean:
	rm -rf build
