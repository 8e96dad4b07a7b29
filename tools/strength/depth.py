#!/usr/bin/env python3
"""Mean depth and time per move of each player of match.py PGN files, from the move comments.

    tools/strength/depth.py GAMES.pgn...
"""
import collections
import re
import sys

depths = collections.defaultdict(list)
times = collections.defaultdict(list)
for path in sys.argv[1:]:
    for game in re.split(r'\n(?=\[Event )', open(path, errors='replace').read()):
        tags = dict(re.findall(r'\[(\w+) "([^"]*)"\]', game))
        if 'White' not in tags:
            continue
        body = game.split('\n\n', 1)[-1]
        fen = tags.get('FEN')
        white_first = not fen or fen.split()[1] == 'w'
        # Every move carries one comment ("book" in the opening), so comments alternate sides.
        for i, comment in enumerate(re.findall(r'\{([^}]*)\}', body)):
            m = re.match(r'[-+]?[\dM.]+/(\d+) ([\d.]+)s', comment)
            if not m:
                continue
            who = tags['White'] if (i % 2 == 0) == white_first else tags['Black']
            depths[who].append(int(m.group(1)))
            times[who].append(float(m.group(2)))
for who in depths:
    print(f'{who}: {len(depths[who])} moves, depth {sum(depths[who]) / len(depths[who]):.2f}, '
          f'time {sum(times[who]) / len(times[who]):.3f} s')
