# Two commands do all the set-up on a fresh machine:
#   make demo   install what is missing, build, write the showcase PDF
#   make test   install what is missing, build, run every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps deps-tests build build-tests demo docs test bench-java bench-python asan tsan fuzz fuzz-smoke format clean

all: build

# What building and running the library needs; the tests need more.
deps:
	bash tools/install-deps.sh

deps-tests:
	bash tools/install-deps.sh --tests

build: deps
	cmake -S . -B $(BUILD) -DFOLVANE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

build-tests: deps-tests
	cmake -S . -B $(BUILD) -DFOLVANE_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/showcase $(BUILD)/showcase.pdf
	$(BUILD)/examples/paragraphs examples/paragraphs.txt $(BUILD)/paragraphs.pdf
	$(BUILD)/examples/report $(BUILD)/report.pdf
	$(BUILD)/examples/report_ua $(BUILD)/report-ua.pdf
	@echo "Showcase written to $(abspath $(BUILD)/showcase.pdf)"
	$(BUILD)/showcase --encrypt $(BUILD)/showcase-encrypted.pdf
	@echo "Encrypted copy (user password folvane) written to $(abspath $(BUILD)/showcase-encrypted.pdf)"
	$(BUILD)/showcase --pdfa $(BUILD)/showcase-pdfa.pdf
	@echo "PDF/A-2b copy written to $(abspath $(BUILD)/showcase-pdfa.pdf)"
	$(BUILD)/examples/invoice_facturx $(BUILD)/invoice-facturx.pdf
	@echo "Factur-X invoice (PDF/A-3b, EN 16931) written to $(abspath $(BUILD)/invoice-facturx.pdf)"
	$(BUILD)/showcase --small $(BUILD)/showcase-small.pdf
	@echo "Small copy (object streams, two decimals) written to $(abspath $(BUILD)/showcase-small.pdf)"
	java -cp $(BUILD)/folvane-1.4.jar:$(BUILD)/examples/java Showcase $(BUILD)/showcase-java.pdf
	PYTHONPATH=$(BUILD)/python $(BUILD)/python-venv/bin/python examples/python/showcase.py $(BUILD)/showcase-python.pdf

# The API reference, into $(BUILD)/docs/html (Doxygen is a test dependency).
docs: deps-tests
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target docs -j $(JOBS)

test: build-tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Java benchmark: the binding against the same calls from C++, the JNI
# floor, PDFBox 2 and iText 2 (1000 pages, best of 5).
bench-java:
	bash tools/install-deps.sh --bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target java_bench -j $(JOBS)
	$(BUILD)/bench/java/run_java_bench.sh 1000 5

# The Python benchmark: the binding against the same calls from C++,
# ReportLab (Debian's) and fpdf2 (PyPI), 1000 pages, best of 5.
bench-python:
	bash tools/install-deps.sh --bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target _folvane bench_same_as_java -j $(JOBS)
	bash tools/install-deps.sh --python-venv $(BUILD)/python-bench-venv --bench
	PYTHONPATH=$(BUILD)/python $(BUILD)/python-bench-venv/bin/python bench/python/bench_python.py \
	  $(BUILD)/bench/bench_same_as_java 1000 5

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	LSAN_OPTIONS="suppressions=$(abspath tests/lsan.supp)" \
	  $(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DFOLVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# The whole suite under ThreadSanitizer (the threads test is the one that
# matters); tests/tsan.supp says what is suppressed and why. The Java
# binding is left out: the JVM cannot load ThreadSanitizer's runtime into a
# running process (its thread-local storage must exist at start); its
# threads test runs in the other builds.
tsan:
	TSAN_OPTIONS="suppressions=$(abspath tests/tsan.supp) halt_on_error=1 second_deadlock_stack=1" \
	  $(MAKE) test BUILD=build-tsan CMAKE_FLAGS="-DFOLVANE_TSAN=ON -DFOLVANE_JAVA=OFF -DCMAKE_BUILD_TYPE=Debug"

# libFuzzer targets for the parsers of outside data, built with clang in
# build-fuzz; run one with e.g. build-fuzz/fuzz_subset -max_total_time=60
fuzz: deps-tests
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DFOLVANE_FUZZ=ON -DFOLVANE_TESTS=OFF -DFOLVANE_JAVA=OFF
	cmake --build build-fuzz -j $(JOBS)

# Each libFuzzer target for 30 seconds over its seed corpus; an input that
# crashes or hangs is left in build-fuzz/findings/ and belongs in tests/.
fuzz-smoke: fuzz
	bash tools/fuzz-smoke.sh build-fuzz 30

format:
	bash tools/format.sh

clean:
	rm -rf $(BUILD) build-asan build-tsan
