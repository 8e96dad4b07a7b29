#!/usr/bin/env python3
"""Counts one player's games over several PGN files of match.py as one test.

    tools/strength/tally.py NAME [--sprt ELO0,ELO1] GAMES.pgn...

Prints games, W-L-D, the score, Elo with its 95 % interval and the pentanomial counts of the
game pairs (each file's pairs kept apart), and with --sprt the log-likelihood ratio match.py
would give for all of them together. Games without a result are left out.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../../shared/tools'))
import match  # noqa: E402


def read_records(paths):
    records = []
    for index, path in enumerate(paths):
        with open(path, errors='replace') as f:
            text = f.read()
        for game in re.split(r'\n(?=\[Event )', text):
            tags = dict(re.findall(r'\[(\w+) "([^"]*)"\]', game))
            if tags.get('Result', '*') == '*':
                continue
            records.append({'white': tags['White'], 'black': tags['Black'], 'result': tags['Result'],
                            'pair': (index, tags.get('Round', '0').split('.')[0]),
                            'reason': tags.get('TerminationDetails', ''), 'detail': '', 'by': None,
                            'events': []})
    return records


def main():
    ap = argparse.ArgumentParser(description='One player over several match.py PGN files.')
    ap.add_argument('name')
    ap.add_argument('pgn', nargs='+')
    ap.add_argument('--sprt', type=match.parse_sprt)
    args = ap.parse_args()
    records = read_records(args.pgn)
    if not records:
        sys.exit('no finished games')
    players = {r['white'] for r in records} | {r['black'] for r in records}
    if args.name not in players:
        # Counting for a name that played no game would silently count black's results.
        sys.exit(f"{args.name} played none of these games; the players are {', '.join(sorted(players))}")
    other = next(r['black'] if r['white'] == args.name else r['white'] for r in records)
    match.reason_text = lambda rec: rec['reason']
    s = match.summarize(records, args.name, other)
    line = (f"{s['games']} games {s['w']}-{s['l']}-{s['d']} score {s['score']:.4f} "
            f"Elo {s['elo']:+.1f} ({s['elo_lo']:+.1f} .. {s['elo_hi']:+.1f}) pairs {s['pairs']} "
            f"penta {s['penta']}")
    if args.sprt:
        line += f" LLR {match.sprt_llr(s['pair_scores'], *args.sprt[:2]):.2f}"
    print(line)


if __name__ == '__main__':
    main()
