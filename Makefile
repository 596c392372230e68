# Two commands do all the set-up on a fresh machine:
#   make demo   install what is missing, build, write the showcase PDF
#   make test   install what is missing, build, run every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build demo test asan format clean

all: build

deps:
	bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/showcase $(BUILD)/showcase.pdf
	@echo "Showcase written to $(abspath $(BUILD)/showcase.pdf)"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DFOLVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

format:
	bash tools/format.sh

clean:
	rm -rf $(BUILD) build-asan
