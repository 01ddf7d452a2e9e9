#!/usr/bin/env bash
# Measures the window game's frame rate beside BZFlag's on this machine, the same way for both:
# one Xvfb screen of 1280x720, Mesa's llvmpipe, an LD_PRELOAD counter of SDL_GL_SwapWindow
# (tools/swapcount), the two programs alternated for several rounds, pinned to two cores
# (taskset -c 0,1, LP_NUM_THREADS=2) and then on all cores. The game plays level 20 uncapped with
# the HUD, shadows and minimap on (--bench-frames); BZFlag plays against three robots on a local
# server, its tank spawned (the "i" key) so that it draws the field as a player sees it.
#
#   tools/bench-vs-bzflag.sh [rounds (3)] [seconds a run (20)] [treadline binary (build/treadline)]
#                            [an older treadline binary, measured alternately too (none)]
#
# Prints one line per run and, at the end, the median over the rounds of each run's median
# frame rate (the counter's figure every 2 seconds, the first 4 seconds of loading dropped).
# Needs Debian's bzflag (apt-get install -y bzflag), xvfb, xdotool and a C compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS="${1:-3}"
SECONDS_A_RUN="${2:-20}"
GAME="${3:-build/treadline}"
OLD_GAME="${4:-}"

if [[ -z "${TL_BENCH_INSIDE_XVFB:-}" ]]; then
  # Both programs draw into the same X server, so that neither gets a quieter one.
  exec env TL_BENCH_INSIDE_XVFB=1 xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi

WORK="$(mktemp -d /tmp/bench-vs-bzflag.XXXXXX)"
cc -O2 -shared -fPIC -o "$WORK/swapcount.so" tools/swapcount/swapcount.c -ldl
PORT=$((5200 + RANDOM % 500))
/usr/games/bzfs -i 127.0.0.1 -p "$PORT" -q -j -ms 3 > "$WORK/bzfs.log" 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true; [[ -n "${TL_BENCH_KEEP:-}" ]] || rm -rf "$WORK"' EXIT
sleep 1

# The median of the counter's periodic figures in a log, the first two periods left out.
median_fps() {
  grep -E '^swapcount: [0-9.]+ fps$' "$1" | awk '{print $2}' | tail -n +3 | sort -n |
    awk '{v[NR] = $1} END {if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

run_game() {  # $1 = binary, $2 = log, rest = the pinning prefix
  local game="$1" log="$2"; shift 2
  local data="$WORK/treadline-data"
  rm -rf "$data"
  SWAPCOUNT_PERIOD=2 LD_PRELOAD="$WORK/swapcount.so" timeout -s TERM "$SECONDS_A_RUN" \
    "$@" "$game" --windowed --bench-frames 1000000 --data-dir "$data" > "$log" 2>&1 || true
}

run_bzflag() {  # $1 = log, rest = the pinning prefix
  local log="$1"; shift
  local home="$WORK/bzflag-home"
  rm -rf "$home"
  mkdir -p "$home"
  HOME="$home" SWAPCOUNT_PERIOD=2 LD_PRELOAD="$WORK/swapcount.so" \
    "$@" /usr/games/bzflag -window 1280x720 -solo 3 -nolist -nomotd "bench@127.0.0.1:$PORT" > "$log" 2>&1 &
  local client=$!
  sleep 3
  # Spawn the player's tank: until then BZFlag shows its field behind a "press to start" text.
  local window
  window="$(xdotool search --pid "$client" 2>/dev/null | head -1 || true)"
  if [[ -n "$window" ]]; then xdotool key --window "$window" i || true; else xdotool key i || true; fi
  sleep "$((SECONDS_A_RUN - 3))"
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
}

declare -A results
for round in $(seq 1 "$ROUNDS"); do
  for cores in 2 all; do
    if [[ "$cores" == 2 ]]; then prefix=(env LP_NUM_THREADS=2 taskset -c 0,1); else prefix=(env); fi
    programs=(treadline bzflag)
    [[ -n "$OLD_GAME" ]] && programs+=(treadline-old)
    for program in "${programs[@]}"; do
      log="$WORK/$program-$cores-$round.log"
      case "$program" in
        treadline) run_game "$GAME" "$log" "${prefix[@]}" ;;
        treadline-old) run_game "$OLD_GAME" "$log" "${prefix[@]}" ;;
        bzflag) run_bzflag "$log" "${prefix[@]}" ;;
      esac
      fps="$(median_fps "$log")"
      results["$program-$cores"]+="$fps "
      echo "round $round, $cores cores, $program: $fps fps (load $(cut -d' ' -f1 /proc/loadavg))"
    done
  done
done

echo
for key in treadline-2 bzflag-2 treadline-old-2 treadline-all bzflag-all treadline-old-all; do
  figures="${results[$key]:-}"
  [[ -z "$figures" ]] && continue
  median="$(echo "$figures" | tr ' ' '\n' | grep -v '^$' | sort -n |
    awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}')"
  echo "$key: median $median fps (rounds: $figures)"
done
