#!/usr/bin/env bash
# Installs a build into a staging DESTDIR and into its own prefix, checks the files and the
# installed engine, and uninstalls again. Usage: check_install.sh BUILD-DIR PREFIX, where the
# build was configured for PREFIX (an absolute path) without the tests.
set -euo pipefail
build=$1
prefix=$2
make=${MAKE:-make}

stage=$(mktemp -d)
empty=$(mktemp -d)
trap 'rm -rf "$stage" "$empty"' EXIT
fail() {
    echo "install test: $*" >&2
    exit 1
}
run_make() {
    "$make" --no-print-directory "$@" BUILD="$build" PREFIX="$prefix" TESTS=OFF >/dev/null
}

expected=(bin/tarvix bin/tarvix-tools share/man/man6/tarvix.6)
with_book=0
if [ -f "$build/Tarvx.boo" ]; then
    expected+=(share/tarvix/Tarvx.boo)
    with_book=1
fi
listing() { printf '%s\n' "$@" | sort; }

# Staged: exactly the expected files under DESTDIR + PREFIX, and nothing left after uninstall.
run_make install DESTDIR="$stage"
found=$(cd "$stage$prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$found" = "$(listing "${expected[@]}")" ] || fail "staged files differ:"$'\n'"$found"
for program in tarvix tarvix-tools; do
    [ -x "$stage$prefix/bin/$program" ] || fail "$program is not executable"
done
run_make uninstall DESTDIR="$stage"
left=$(find "$stage" -type f)
[ -z "$left" ] || fail "uninstall left files behind:"$'\n'"$left"

# Installed for real into the prefix the engine was built for.
run_make install
engine="$prefix/bin/tarvix"
if command -v man >/dev/null; then
    warnings=$(MANWIDTH=100 man --warnings -l "$prefix/share/man/man6/tarvix.6" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page does not render cleanly:"$'\n'"$warnings"
    MANWIDTH=100 man -l "$prefix/share/man/man6/tarvix.6" | grep -q '^ENGINE OPTIONS' \
        || fail "the manual page renders without its option list"
fi

cd "$empty"
"$engine" --version | grep -q '^Tarvix ' || fail "--version"
reply=$(printf 'uci\nquit\n' | timeout 10 "$engine")
grep -qx uciok <<<"$reply" || fail "no uciok from the installed engine"

# From an empty folder the installed engine finds the installed book: its first move comes at
# once, without a search report, while a ten-minute clock would have it search for seconds.
if [ "$with_book" = 1 ]; then
    out=$( (printf 'uci\nisready\nposition startpos\ngo wtime 600000 btime 600000\n'
            sleep 2
            echo quit) | timeout 20 "$engine")
    best=$(grep -m1 '^bestmove ' <<<"$out" || true)
    [ -n "$best" ] || fail "no bestmove from the start position"
    before=$(sed -n '/^bestmove /q;p' <<<"$out")
    if grep -q '^info depth' <<<"$before" || [[ "$best" == *" ponder "* ]]; then
        fail "no book move from an empty folder: $best"
    fi
fi
[ -z "$(ls -A "$empty")" ] || fail "the engine wrote into its working directory: $(ls -A "$empty")"
cd - >/dev/null

run_make uninstall
for file in "${expected[@]}"; do
    [ ! -e "$prefix/$file" ] || fail "uninstall left $file"
done
[ ! -e "$prefix/share/tarvix" ] || fail "uninstall left the data folder"
echo "install test: ${#expected[@]} files installed, checked and removed (book: $with_book)"
