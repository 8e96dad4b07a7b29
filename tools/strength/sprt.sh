#!/bin/bash
# One SPRT run of the modern profile: NEW against OLD at 5 s + 0.05 s, openings-2000 shuffled,
# with the adjudication the record uses. Runs in the background; the log and PGN go to OUTDIR.
#   tools/strength/sprt.sh OUTDIR NEW OLD SEED [ELO0,ELO1]     (CONC games at a time, default 7)
set -eu
out=$1 new=$2 old=$3 seed=$4 bounds=${5:-0,5} conc=${CONC:-7}
tools=$(cd "$(dirname "$0")/../../../shared/tools" && pwd)
mkdir -p "$out/cwd"
nohup python3 "$tools/match.py" \
    -a "$new" Profile=modern Hash=16 Opening_Book=off Position_Learning=false --name-a new \
    -b "$old" Profile=modern Hash=16 Opening_Book=off Position_Learning=false --name-b old \
    --games 30000 --tc 5+0.05 --openings "$tools/openings-2000.txt" --shuffle --seed "$seed" \
    --concurrency "$conc" --sprt "$bounds" --resign 3,800 --draw 40,8,10 --quiet \
    --cwd "$out/cwd" --pgn "$out/sprt.pgn" >"$out/match.log" 2>&1 &
echo "started $out"
