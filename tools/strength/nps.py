#!/usr/bin/env python3
"""Reported nodes per second of several builds of the modern profile, side by side.

    tools/strength/nps.py MOVETIME_MS ROUNDS BIN... [--core N]

Each build searches six fixed positions for MOVETIME_MS each, ROUNDS times, the builds taking
turns position by position on one core, so that a busy machine slows them alike. Prints each
build's mean and its ratio to the first.
"""
import subprocess, sys, statistics
FENS = ['r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9',
        'r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP2PPP/R2Q1RK1 w - - 0 12',
        '2r2rk1/pp2qppp/2n1pn2/3p4/3P4/P1N1PN2/1P3PPP/2RQ1RK1 b - - 0 16',
        '8/5pk1/4p1p1/3pP3/2pP1P2/2P3K1/8/8 w - - 0 40',
        'r4rk1/1pp1qppp/p1np1n2/4p3/2B1P3/2NP1N1P/PPP2PP1/R2Q1RK1 w - - 0 11',
        '6k1/5p2/1p2p1p1/1P1r4/P2R4/6P1/5P1P/6K1 w - - 0 35']
args = sys.argv[1:]
core = '0'
if '--core' in args:
    i = args.index('--core')
    core = args[i + 1]
    del args[i:i + 2]
ms, rounds, bins = int(args[0]), int(args[1]), args[2:]
res = {b: [] for b in bins}
for r in range(rounds):
    for f in FENS:
        for b in bins:
            cmds = f'uci\nsetoption name Profile value modern\nsetoption name Hash value 16\nisready\nposition fen {f}\ngo movetime {ms}\n'
            p = subprocess.Popen(['taskset', '-c', core, b], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            p.stdin.write(cmds); p.stdin.flush()
            nps = None
            for line in p.stdout:
                if ' nps ' in line:
                    nps = int(line.split(' nps ')[1].split()[0])
                if line.startswith('bestmove'):
                    break
            p.stdin.write('quit\n'); p.stdin.flush(); p.wait()
            res[b].append(nps)
base = statistics.mean(res[bins[0]])
for b in bins:
    m = statistics.mean(res[b])
    print(f'{b}: {m/1e6:.3f} M nps, ratio {m/base:.3f}')
