# make        builds the setup program (build/quillmount.exe) and the host tools
# make demo   installs what is missing, builds, and runs the main job under Wine
# make test   installs what is missing, builds, and runs every test
# make fuzz   fuzzes the package reader and the record walk (scripts/fuzz.sh)
# make screenshots  photographs every wizard page (both dialog sets) into docs/screenshots/
JOBS ?= $(shell nproc)
HOST := build/host
WIN := build/win
# QM_WERROR=1 (as .ci/run sets it) builds both sides with warnings as errors.
WERROR := $(if $(filter 1,$(QM_WERROR)),-DQM_WERROR=ON)

.PHONY: all deps demo test fuzz screenshots clean host win

all: win host

$(WIN)/CMakeCache.txt:
	cmake -S . -B $(WIN) -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake $(WERROR) >/dev/null

$(HOST)/CMakeCache.txt:
	cmake -S . -B $(HOST) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR) >/dev/null

win: $(WIN)/CMakeCache.txt
	$(if $(WERROR),cmake $(WERROR) $(WIN) >/dev/null)
	cmake --build $(WIN) -j $(JOBS)

host: $(HOST)/CMakeCache.txt
	$(if $(WERROR),cmake $(WERROR) $(HOST) >/dev/null)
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
