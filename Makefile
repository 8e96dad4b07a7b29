# Set-up, build and test of Tarvix on a Debian machine. `make run` and `make test` install the
# Debian packages the build needs first (as root, or through sudo).

PACKAGES := cmake g++ make libgtest-dev clang-format gnuchess-book libgaviotatb-dev zlib1g-dev \
    gaviotatb
JOBS := $(shell nproc 2>/dev/null || echo 2)
BUILD := build
ASAN_BUILD := build-asan
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# The default opening book is made from Debian's Polyglot book of master games and put where
# `make run` starts the engine.
POLYGLOT_BOOK := /usr/share/games/gnuchess/book.bin
BOOK_PLIES := 40

.PHONY: all deps build book run test test-release test-asan format-check clean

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
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTARVIX_WERROR=ON
	cmake --build $(BUILD) -j$(JOBS)
	@$(MAKE) --no-print-directory book

book: $(BUILD)/Tarvx.boo

$(BUILD)/Tarvx.boo: $(POLYGLOT_BOOK) $(BUILD)/tarvix-tools
	$(BUILD)/tarvix-tools book import-polyglot $@.part $(POLYGLOT_BOOK) --plies $(BOOK_PLIES)
	mv $@.part $@

run: build
	cd $(BUILD) && ./tarvix

test: deps format-check test-release test-asan

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTARVIX_WERROR=ON \
	    -DTARVIX_SANITIZE=address,undefined
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS)

format-check: deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
