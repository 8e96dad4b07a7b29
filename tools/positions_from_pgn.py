#!/usr/bin/env python3
"""Quiet positions of match games in the format `tarvix-tools tune` reads.

usage: positions_from_pgn.py GAMES.pgn... > positions.txt

Each line is a FEN, the game's result for white (1, 0.5, 0) and the mover's search score for
white in centipawns, taken from the move comments match.py writes ({+0.35/16 0.11s}). A position
is kept when its side to move is not in check and plays neither a capture nor a promotion, and
the mover gave a score that is not a mate; book moves carry no score and are left out. The FENs
come from pgn-extract (--fencomments), which must be installed.
"""
import re
import shutil
import subprocess
import sys

RESULTS = {'1-0': '1', '0-1': '0', '1/2-1/2': '0.5'}
MOVE = re.compile(r'(?:\d+\.+\s*)?([A-Za-z][\w=+#-]*)\s+((?:\{[^}]*\}\s*)+)')
COMMENT = re.compile(r'\{\s*([^}]*?)\s*\}')
SCORE = re.compile(r'([+-]?)(\d+\.\d+)/\d+')


def positions(text):
    for block in text.split('[Event ')[1:]:
        result = re.search(r'\[Result "([^"]+)"', block)
        label = RESULTS.get(result.group(1)) if result else None
        if label is None or '\n\n' not in block:
            continue
        before, in_check = None, False
        for san, comments in MOVE.findall(block.split('\n\n', 1)[1]):
            found = COMMENT.findall(comments)
            after = found[-1] if found and '/' in found[-1] and ' ' in found[-1] else None
            score = SCORE.match(found[0]) if len(found) >= 2 else None
            if before and score and 'x' not in san and '=' not in san and not in_check:
                cp = round(float(score.group(2)) * 100) * (-1 if score.group(1) == '-' else 1)
                yield '%s %s %d' % (before, label, cp if before.split()[1] == 'w' else -cp)
            in_check = '+' in san or '#' in san
            before = after


def main():
    tool = shutil.which('pgn-extract') or '/usr/games/pgn-extract'
    for path in sys.argv[1:]:
        text = subprocess.run([tool, '--fencomments', '-s', '-w100000', path],
                              capture_output=True, text=True, check=True).stdout
        for line in positions(text):
            print(line)
    return 0 if len(sys.argv) > 1 else 2


if __name__ == '__main__':
    sys.exit(main())
