# Set-up, build and test of Tarvix on a Debian machine. `make run` and `make test` install the
# Debian packages the build needs first (as root, or through sudo).

PACKAGES := cmake g++ make libgtest-dev clang-format gnuchess-book libgaviotatb-dev zlib1g-dev \
    gaviotatb clang libclang-rt-14-dev pgn-extract librsvg2-bin
JOBS := $(shell nproc 2>/dev/null || echo 2)
BUILD := build
ASAN_BUILD := build-asan
TSAN_BUILD := build-tsan
FUZZ_BUILD := build-fuzz
FUZZ_TARGETS := session fen moves book learning
FUZZ_SECONDS := 180
FUZZ_SHORT_SECONDS := 5
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# The default opening book is made from Debian's Polyglot book of master games and put where
# `make run` starts the engine.
POLYGLOT_BOOK := /usr/share/games/gnuchess/book.bin
BOOK_PLIES := 40
TESTS ?= ON

# Installation: `make install` (PREFIX, DESTDIR honoured), `make uninstall`. The engine is built
# to look for its book in DATADIR when the working directory has none.
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin
DATADIR ?= $(PREFIX)/share/tarvix
MANDIR ?= $(PREFIX)/share/man/man6
INSTALL_TEST_BUILD := build-install

.PHONY: all deps build book run test test-release test-asan test-tsan test-install format-check \
	clean install uninstall fuzz-build fuzz fuzz-short

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' \
	        || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update \
	    && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTARVIX_WERROR=ON -DTARVIX_TESTS=$(TESTS) \
	    -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DTARVIX_DATADIR=$(DATADIR)
	cmake --build $(BUILD) -j$(JOBS)
	@$(MAKE) --no-print-directory book

book: $(BUILD)/Tarvx.boo

$(BUILD)/Tarvx.boo: $(POLYGLOT_BOOK) $(BUILD)/tarvix-tools
	$(BUILD)/tarvix-tools book import-polyglot $@.part $(POLYGLOT_BOOK) --plies $(BOOK_PLIES)
	mv $@.part $@

run: build
	cd $(BUILD) && ./tarvix

test: deps format-check test-release test-asan test-tsan test-install fuzz-short

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTARVIX_WERROR=ON \
	    -DTARVIX_SANITIZE=address,undefined
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS)

# The searches with several threads, and the suites whose stop, ponderhit and quit reach them,
# under the thread sanitizer in the engine and the tests. A race or a lock-order inversion ends
# the program at its first report, which fails the test.
TSAN_TESTS := ^(ThreadedSearchTest|UciSearchTest|UciMultiPvTest|Ponder|EndOfInput)\.
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIX_WERROR=ON \
	    -DTARVIX_SANITIZE=thread
	cmake --build $(TSAN_BUILD) -j$(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	    ctest --output-on-failure -j$(JOBS) -R '$(TSAN_TESTS)'

# A build of its own, made for a prefix inside it, is installed there and into a staging DESTDIR.
test-install: deps
	$(MAKE) --no-print-directory build BUILD=$(INSTALL_TEST_BUILD) TESTS=OFF \
	    PREFIX=$(abspath $(INSTALL_TEST_BUILD))/prefix
	tests/install/check_install.sh $(INSTALL_TEST_BUILD) $(abspath $(INSTALL_TEST_BUILD))/prefix

install: build
	install -d $(DESTDIR)$(BINDIR) $(DESTDIR)$(MANDIR)
	install -m 755 $(BUILD)/tarvix $(BUILD)/tarvix-tools $(DESTDIR)$(BINDIR)/
	install -m 644 $(BUILD)/tarvix.6 $(DESTDIR)$(MANDIR)/tarvix.6
	if [ -f $(BUILD)/Tarvx.boo ]; then \
	    install -d $(DESTDIR)$(DATADIR) && install -m 644 $(BUILD)/Tarvx.boo $(DESTDIR)$(DATADIR)/; \
	fi

uninstall:
	rm -f $(DESTDIR)$(BINDIR)/tarvix $(DESTDIR)$(BINDIR)/tarvix-tools \
	    $(DESTDIR)$(MANDIR)/tarvix.6 $(DESTDIR)$(DATADIR)/Tarvx.boo
	if [ -d $(DESTDIR)$(DATADIR) ]; then rmdir --ignore-fail-on-non-empty $(DESTDIR)$(DATADIR); fi

# The fuzz targets, built with clang, libFuzzer and the address and undefined-behaviour
# sanitizers; the engine's own assertions stay off so that each input runs quickly.
fuzz-build: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS -DTARVIX_TESTS=OFF -DTARVIX_FUZZ=ON \
	    -DTARVIX_WERROR=ON -DTARVIX_SANITIZE=address,undefined
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $(addprefix fuzz-,$(FUZZ_TARGETS))

# Every target for FUZZ_SECONDS each (make fuzz FUZZ_SECONDS=600), one after the other.
fuzz: fuzz-build
	for t in $(FUZZ_TARGETS); do tests/fuzz/run-fuzz $(FUZZ_BUILD) $$t $(FUZZ_SECONDS) || exit 1; done

# A few seconds each, so that a regression on the seed corpus or near it shows in the tests.
fuzz-short: fuzz-build
	for t in $(FUZZ_TARGETS); do \
	    tests/fuzz/run-fuzz $(FUZZ_BUILD) $$t $(FUZZ_SHORT_SECONDS) || exit 1; done

format-check: deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(INSTALL_TEST_BUILD) $(FUZZ_BUILD)
