# The two commands: `make run` builds and starts the program, `make test` builds and passes
# every test. Both install the Debian packages they need first.
BUILD ?= build
ASAN_BUILD ?= build-asan
CLANG_ASAN_BUILD ?= build-clang-asan
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
FUZZERS ?= formula rows options program input render recipe

PREFIX ?= /usr/local
WEB_DIST ?= web-dist
# The browser driver: the last one that runs on Debian 12's own node (18) as on newer ones.
PLAYWRIGHT ?= playwright-core@1.61.1
# The page's outside audits (make web-audit).
AUDITORS ?= axe-core@4.13.0 lighthouse@12.2.3

.PHONY: all run test configure build test-build asan-build clang-asan-build bench fuzz fuzz-build web web-test web-audit bench-web install package pictures clean

all: build

# The program and what installing it takes (the renderer, the icons); `run` builds the program
# alone. Neither builds the tests or the benchmarks: those are test-build's.
PROGRAM_TARGETS = plot3d plot3d-render plot3d_data

configure:
	@tools/install-deps.sh run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j$(JOBS) --target $(PROGRAM_TARGETS)

run: configure
	cmake --build $(BUILD) -j$(JOBS) --target plot3d
	./$(BUILD)/plot3d

# Installs into $(PREFIX) (under $(DESTDIR) when it is set, for a staged install).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# Every picture of docs/ written anew from the recipe beside it.
pictures: build
	tools/make-pictures.sh $(BUILD)/plot3d-render

# The Debian package, in $(BUILD)/package.
package: build
	@tools/install-deps.sh package
	cd $(BUILD) && cpack -G DEB

test-build:
	@tools/install-deps.sh test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DPLOT3D_TESTS=ON -DPLOT3D_BENCH=ON
	cmake --build $(BUILD) -j$(JOBS)

asan-build: test-build
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOT3D_SANITIZE=ON -DPLOT3D_TESTS=ON -DPLOT3D_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)

# The same sanitizers under clang, which checks more (arithmetic on null pointers, among
# others); the in-process tests only, without the window.
clang-asan-build: test-build
	CXX=clang++ cmake -S . -B $(CLANG_ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOT3D_SANITIZE=ON \
	  -DPLOT3D_TESTS=ON -DPLOT3D_BENCH=OFF -DPLOT3D_SDL=OFF
	cmake --build $(CLANG_ASAN_BUILD) -j$(JOBS)

fuzz-build: test-build
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOT3D_FUZZ=ON \
	  -DPLOT3D_TESTS=OFF -DPLOT3D_BENCH=OFF -DPLOT3D_SDL=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $(FUZZERS:%=%_fuzzer)

test: asan-build clang-asan-build fuzz-build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(CLANG_ASAN_BUILD) --output-on-failure -j$(JOBS)
	tools/run-fuzzer.sh $(FUZZ_SECONDS) $(FUZZ_BUILD) $(FUZZERS)
	$(MAKE) --no-print-directory web-test

# The program in a web page: an HTML page and the program twice, on one thread and on threads
# (for a page that is cross-origin isolated), in $(WEB_DIST).
# The native build makes the screen font. The targets that need the tests too make the page
# after test-build, never beside it, since both build $(BUILD).
define WEB_PAGE
	@tools/install-deps.sh web
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DPLOT3D_FONT_INC=$(abspath $(BUILD))/generated/font_cp866.inc -DPLOT3D_WEB_DIST=$(abspath $(WEB_DIST))
	cmake --build $(WEB_BUILD) -j$(JOBS)
endef

web: build
	$(WEB_PAGE)
	@echo "The page is in $(WEB_DIST)/. Serve it, for example with"
	@echo "    python3 -m http.server --bind 127.0.0.1 --directory $(WEB_DIST) 8000"
	@echo "and open http://127.0.0.1:8000/ (opened as a file, the page cannot run)."

web-test: test-build
	$(WEB_PAGE)
	npm install --prefix $(BUILD)/web-test --no-save --no-package-lock --no-audit --no-fund $(PLAYWRIGHT)
	node $(WEB_BUILD)/plot3d_wasm_kernel_test.js
	NODE_PATH=$(BUILD)/web-test/node_modules node tests/web/web_test.cjs $(WEB_DIST) $(BUILD)/plot3d-render
	NODE_PATH=$(BUILD)/web-test/node_modules node tests/web/web_test.cjs $(WEB_DIST) $(BUILD)/plot3d-render --isolated
	NODE_PATH=$(BUILD)/web-test/node_modules node tests/web/page_test.cjs $(WEB_DIST) $(BUILD)/plot3d-render
	NODE_PATH=$(BUILD)/web-test/node_modules node tests/web/recipe_test.cjs $(WEB_DIST) $(BUILD)/plot3d-render
	NODE_PATH=$(BUILD)/web-test/node_modules node tests/web/recipe_test.cjs $(WEB_DIST) $(BUILD)/plot3d-render --isolated

# The web page under axe-core (each of its states) and Lighthouse (SEO, accessibility, best
# practices, mobile performance): every score printed, exit 1 below 100 or on a violation.
web-audit: web
	npm install --prefix $(BUILD)/web-test --no-save --no-package-lock --no-audit --no-fund $(PLAYWRIGHT) $(AUDITORS)
	NODE_PATH=$(BUILD)/web-test/node_modules node tools/audit-web.cjs $(WEB_DIST)

bench: test-build
	./$(BUILD)/plot3d_bench

# How long the web page's event loop is held while a frame of hours draws, and how long a key
# pressed meanwhile waits; the dense frame in the browser against the native one on one thread:
# figures to read. Each runs on the page on one thread, then on the isolated page on threads.
# Last, the dense frame on the threaded page against the page on one thread, in turns, while
# every processor is also busy with a spinning process.
bench-web: test-build
	$(WEB_PAGE)
	npm install --prefix $(BUILD)/web-test --no-save --no-package-lock --no-audit --no-fund $(PLAYWRIGHT)
	NODE_PATH=$(BUILD)/web-test/node_modules node tests/web/event_gap.cjs $(WEB_DIST)
	NODE_PATH=$(BUILD)/web-test/node_modules node tests/web/event_gap.cjs $(WEB_DIST) --isolated
	NODE_PATH=$(BUILD)/web-test/node_modules node tests/web/frame_time.cjs $(WEB_DIST) $(BUILD)/plot3d_bench
	NODE_PATH=$(BUILD)/web-test/node_modules node tests/web/frame_time.cjs $(WEB_DIST) $(BUILD)/plot3d_bench --isolated
	NODE_PATH=$(BUILD)/web-test/node_modules node tests/web/frame_time.cjs $(WEB_DIST) $(BUILD)/plot3d_bench --both --busy

# Every fuzzer side by side until stopped, each growing its corpus in $(FUZZ_BUILD)/corpus.
fuzz: fuzz-build
	tools/run-fuzzer.sh 0 $(FUZZ_BUILD) $(FUZZERS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WEB_DIST)
