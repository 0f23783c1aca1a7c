#!/usr/bin/env bash
# Plays the bot on one store N times (default 300), killing each game with SIGKILL at a random
# moment of its first one and a half seconds (start-up, the menu, a fight, a game over). After
# every kill the store must open, pass SQLite's integrity check, and its counters must agree:
#   souls = the balance before the first game + soulsCollected - soulsSpent  (nothing else pays
#           or charges the bot's games);
#   deaths >= the runs the games' traces show reaching the game over (a trace may lose its last
#           lines to the kill, never gain any).
# Ends with a summary line, and exit status 1 if any check failed.
#
#   tools/killloop.sh [N] [EXECUTABLE]    (default: build/release/src/app/sidestrike)
#   KILLLOOP_SEED=7 tools/killloop.sh     picks the kill moments and seeds reproducibly
set -uo pipefail
cd "$(dirname "$0")/.."

n=${1:-300}
exe=${2:-build/release/src/app/sidestrike}
[ -x "$exe" ] || { echo "killloop: no executable at $exe (build first)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "killloop: needs the sqlite3 program (scripts/setup)" >&2; exit 2; }
RANDOM=${KILLLOOP_SEED:-$$}

work=$(mktemp -d "${TMPDIR:-/tmp}/killloop-XXXXXX")
trap 'rm -rf "$work"' EXIT
store=$work/prefs.sqlite

value() {  # <key> <default>: a stored value, read as the game would read it
    local v
    v=$(sqlite3 "$store" "SELECT value FROM prefs WHERE key = '$1'" 2>/dev/null)
    echo "${v:-$2}"
}

# Finished runs in a trace: frames where the state leaves "playing" for "UI" (game over).
game_overs() {
    grep -o '"state":"[a-zA-Z]*"' "$1" 2>/dev/null |
        awk -F'"' '{ if (prev == "playing" && $4 == "UI") n++; prev = $4 } END { print n + 0 }'
}

start=0
seen=0
failures=0
killed_in_run=0
for ((i = 1; i <= n; i++)); do
    trace=$work/trace.jsonl
    "$exe" --headless --bot --runs 1000000 --seed "$RANDOM" --prefs "$store" --trace "$trace" \
        >/dev/null 2>"$work/stderr" &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % 1000)))"
    (( RANDOM % 2 )) && sleep 0.5
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null

    runs=$(game_overs "$trace")
    seen=$((seen + runs))
    # The trace's last frames may be lost with the kill, so this only estimates.
    last=$(grep -o '"state":"[a-zA-Z]*"' "$trace" 2>/dev/null | tail -1)
    [ "$last" = '"state":"playing"' ] && killed_in_run=$((killed_in_run + 1))
    check=$(sqlite3 "$store" "PRAGMA integrity_check" 2>&1)
    souls=$(value souls 0)
    collected=$(value soulsCollected 0)
    spent=$(value soulsSpent 0)
    deaths=$(value deaths 0)
    problem=""
    [ "$check" = "ok" ] || problem="integrity check: $check"
    [ -s "$work/stderr" ] && problem="$problem; the game said: $(head -c 300 "$work/stderr")"
    [ "$souls" -eq $((start + collected - spent)) ] ||
        problem="$problem; souls $souls != $start + $collected - $spent"
    [ "$deaths" -ge "$seen" ] || problem="$problem; deaths $deaths behind $seen finished runs"
    if [ -n "$problem" ]; then
        failures=$((failures + 1))
        echo "kill $i: ${problem#; }"
    fi
    rm -f "$trace"
done

echo "$n kills, $failures failed checks; $seen finished runs in the traces, deaths $deaths," \
    "souls $souls = $start + $collected - $spent; about $killed_in_run kills fell in a run in play"
[ "$failures" -eq 0 ]
