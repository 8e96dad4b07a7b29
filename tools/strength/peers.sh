#!/bin/bash
# The modern profile of BIN against the peers at 10 s + 0.1 s, one match per peer, each in the
# background with CONC games at a time; a peer is toga, glaurung, gnuchess, ethereal or classic.
#   tools/strength/peers.sh OUTDIR BIN GAMES CONC SEED PEER...
set -eu
out=$1 bin=$2 games=$3 conc=$4 seed=$5
shift 5
tools=$(cd "$(dirname "$0")/../../../shared/tools" && pwd)
for peer in "$@"; do
    case $peer in
    toga) opponent=(-b toga2 "Number of Threads=1" Hash=16 OwnBook=false --name-b "Toga II") ;;
    glaurung) opponent=(-b glaurung Threads=1 Hash=16 OwnBook=false --name-b Glaurung) ;;
    gnuchess) opponent=(-b "gnuchess --uci" Hash=16 OwnBook=false --name-b "GNU Chess") ;;
    ethereal) opponent=(-b ethereal-chess Threads=1 Hash=16 --name-b Ethereal) ;;
    classic) opponent=(-b "$bin" Hash=16 Opening_Book=off Position_Learning=false --name-b classic) ;;
    *) echo "unknown peer: $peer" >&2; exit 2 ;;
    esac
    mkdir -p "$out/$peer/cwd"
    nohup python3 "$tools/match.py" \
        -a "$bin" Profile=modern Hash=16 Opening_Book=off Position_Learning=false --name-a Tarvix \
        "${opponent[@]}" --games "$games" --tc 10+0.1 --openings "$tools/openings-2000.txt" \
        --shuffle --seed "$seed" --concurrency "$conc" --cwd "$out/$peer/cwd" \
        --pgn "$out/$peer/games.pgn" >"$out/$peer/match.log" 2>&1 &
done
