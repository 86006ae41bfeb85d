# make        builds the setup program (build/quillmount.exe) and the host tools
# make demo   installs what is missing, builds, and runs the main job under Wine
# make test   installs what is missing, builds, and runs every test
# make fuzz   fuzzes the package reader and the record walk (scripts/fuzz.sh)
# make screenshots  photographs every wizard page (both dialog sets) into docs/screenshots/
JOBS ?= $(shell nproc)
HOST := build/host
WIN := build/win

.PHONY: all deps demo test fuzz screenshots clean host win

all: win host

$(WIN)/CMakeCache.txt:
	cmake -S . -B $(WIN) -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null

$(HOST)/CMakeCache.txt:
	cmake -S . -B $(HOST) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

win: $(WIN)/CMakeCache.txt
	cmake --build $(WIN) -j $(JOBS)

host: $(HOST)/CMakeCache.txt
	cmake --build $(HOST) -j $(JOBS)

deps:
	./scripts/deps.sh

demo: deps
	$(MAKE) all
	./scripts/demo.sh

test: deps
	$(MAKE) all
	./scripts/test.sh

fuzz:
	./scripts/fuzz.sh

screenshots: deps
	$(MAKE) all
	./scripts/screenshots.sh

clean:
	rm -rf build
