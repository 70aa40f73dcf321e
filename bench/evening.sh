#!/usr/bin/env bash
# What an evening of running costs: the program's CPU time while it waits, as a share of one core
# (from /proc/PID/stat), with voice commands off, with them on in a silent room, and with them on
# while real recorded talk that is no command is played into the virtual microphone, a pause after
# each clip; then the time until the main window is mapped against a minimal Qt Widgets window,
# interleaved, medians, also against the same window showing a line of text. Beside the silent
# room it prints, for scale, what the cheapest possible reader of the same microphone costs, and
# both again with the microphone delivering blocks of the size they ask for.
#
#   bench/evening.sh [BUILD_DIR] [PROGRAM...]
#
# PROGRAM defaults to BUILD_DIR/hushby. Given several (hushby binaries with their sounds and word
# list beside them, for example a copy of an earlier build), every figure is measured for each, one
# after the other, in the same run.
# SECONDS_MEASURED (default 40), SETTLE (seconds after the window is mapped before measuring,
# default 15) and STARTS (default 15) change the length of each measurement, when it begins, and
# the number of starts of each program. Everything runs with a session bus, as on a desktop (one is
# started when there is none); SESSION_BUS=no runs without one, where the first text a window
# shows makes Qt's accessibility launch a bus and wait for it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
programs=()
for p in "${@:2}"; do
  [ -f "$p" ] && [ -x "$p" ] || { echo "evening: $p is no program" >&2; exit 2; }
  programs+=("$(realpath "$p")")
done
[ ${#programs[@]} -gt 0 ] || programs=("$build/hushby")
seconds=${SECONDS_MEASURED:-40}
starts=${STARTS:-15}
# After the window is mapped: the splash closes, sounds and grammar are loaded, and the sound
# output, opened for the first press, has paused for want of anyone at the window (10 s). An
# evening lasts hours; what it costs is this steady state, not its first seconds.
settle=${SETTLE:-15}

cmake --build "$build" -j2 --target bench >/dev/null
corpus=$build/real-corpus
[ -f "$corpus/manifest.tsv" ] || bench/real_speech_corpus.py "$corpus"
source scripts/test-services.sh
[ -n "${HUSHBY_TEST_AUDIO:-}" ] || { echo "evening: no audio server" >&2; exit 1; }
work=$(mktemp -d)
bus_pid=""
if [ "${SESSION_BUS:-yes}" = no ]; then
  unset DBUS_SESSION_BUS_ADDRESS
elif [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  eval "$(dbus-launch --sh-syntax)"
  bus_pid=$DBUS_SESSION_BUS_PID
fi
cleanup() {
  rm -rf "$work"
  [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
  hushby_stop_services
}
trap cleanup EXIT

# Talk: clips from every voice pack, none a command, each followed by a second and a half of quiet
# (the clips carry 0.4 s of silence either side already), for longer than a measurement lasts.
sox -n -r 16000 -c 1 -b 16 "$work/pause.wav" trim 0 1.5
talk_parts=()
while read -r name; do
  talk_parts+=("$corpus/$name" "$work/pause.wav")
done < <(awk -F'\t' '$2 == "other" && NR % 23 == 0 {print $1}' "$corpus/manifest.tsv")
sox "${talk_parts[@]}" "$work/talk-once.wav"
sox "$work/talk-once.wav" "$work/talk-once.wav" "$work/talk-once.wav" "$work/talk.wav" \
  trim 0 $((seconds + settle + 10))

source bench/cpu_share.sh

# cpu_share PROGRAM VOICE(True|False) TALK(yes|no): prints the percentage of one core.
cpu_share() {
  local program=$1 voice=$2 talk=$3 home
  home=$(mktemp -d "$work/run.XXXXXX")
  mkdir -p "$home/config/The Hushby" "$home/data" "$home/dd"
  printf '[Settings]\nName=Bench\nVoiceOn=%s\n' "$voice" >"$home/config/The Hushby/The Hushby.ini"
  # The pointer rests away from where the window will be, as on a table for the evening.
  xdotool mousemove 5 5
  XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data "$program" --data-dir "$home/dd" \
    >"$home/out.log" 2>&1 &
  local pid=$! feeder=""
  if ! timeout 60 xdotool search --sync --onlyvisible --name '^The Hushby v2.0$' >/dev/null; then
    echo "evening: $program showed no main window:" >&2
    cat "$home/out.log" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  if [ "$talk" = yes ]; then
    paplay --device=micfeed "$work/talk.wav" &
    feeder=$!
  fi
  sleep "$settle"
  local share
  share=$(share_over_measurement "$pid")
  [ -n "$feeder" ] && { kill "$feeder" 2>/dev/null || true; wait "$feeder" 2>/dev/null || true; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$share"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# The floor under the silent room: a reader that does nothing but take the blocks off the sound
# server, the way the program asks for them.
floor_share() {
  "$build/bench/bench_capture_floor" &
  local pid=$! share
  sleep 3
  share=$(share_over_measurement "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$share"
}

# The test services hold the virtual microphone awake with a stream of 20 ms latency, so the sound
# server wakes every reader about 200 times a second, whatever block size it asks for. A real
# microphone with nobody else recording runs at the block size the program asks for (40 ms); a
# keep-alive of 200 ms lets the virtual one do the same.
microphone_keepalive() {
  local pid
  for pid in "${hushby_services_pids[@]}"; do
    if grep -qa -- '--device=micfeed' "/proc/$pid/cmdline" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
    fi
  done
  pacat -p --latency-msec="$1" --device=micfeed --raw --format=s16le --rate=16000 --channels=1 </dev/zero &
  hushby_services_pids+=($!)
  sleep 1
}

# Several programs are told apart by their place in the list and their folder (two builds are
# often both called "build").
label() { [ ${#programs[@]} -gt 1 ] && printf '%-14s' "$(($1 + 1)) $(basename "$(dirname "${programs[$1]}")")" || true; }
for state in "voice off, nothing happening:False:no" "voice on, a silent room:True:no" \
  "voice on, talk that is no command:True:yes"; do
  IFS=: read -r title voice talk <<<"$state"
  for i in "${!programs[@]}"; do
    share=$(cpu_share "${programs[$i]}" "$voice" "$talk")
    printf '%s%-36s %6s%% of a core over %s s\n' "$(label "$i")" "$title" "$share" "$seconds"
  done
  if [ "$voice$talk" = Trueno ]; then
    pad=""
    [ ${#programs[@]} -le 1 ] || pad=$(printf '%14s' '')
    printf '%s%-36s %6s%% of a core over %s s\n' "$pad" "  a bare reader of the microphone" "$(floor_share)" "$seconds"
    microphone_keepalive 200
    for i in "${!programs[@]}"; do
      share=$(cpu_share "${programs[$i]}" True no)
      printf '%s%-36s %6s%% of a core over %s s\n' "$(label "$i")" "  the same, blocks as asked for" "$share" "$seconds"
    done
    printf '%s%-36s %6s%% of a core over %s s\n' "$pad" "  a bare reader, blocks as asked for" "$(floor_share)" "$seconds"
    microphone_keepalive 20
  fi
done

# Start-up: the minimal window and each program in turn, so that the machine's load falls on all.
home=$work/start
mkdir -p "$home/config/The Hushby" "$home/data"
printf '[Settings]\nName=Bench\n' >"$home/config/The Hushby/The Hushby.ini"
for _ in $(seq 1 "$starts"); do
  "$build/bench/bench_map_wait" "Minimal Window" "$build/bench/bench_minimal_window" | cut -d' ' -f1 \
    >>"$work/start-min.txt"
  "$build/bench/bench_map_wait" "Minimal Text Window" "$build/bench/bench_minimal_window" text | cut -d' ' -f1 \
    >>"$work/start-text.txt"
  for i in "${!programs[@]}"; do
    XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
      "$build/bench/bench_map_wait" "The Hushby v2.0" "${programs[$i]}" --data-dir "$home/dd$i" \
      | cut -d' ' -f1 >>"$work/start-$i.txt"
  done
done
min_ms=$(median <"$work/start-min.txt")
text_ms=$(median <"$work/start-text.txt")
for i in "${!programs[@]}"; do
  app_ms=$(median <"$work/start-$i.txt")
  awk -v a="$app_ms" -v b="$min_ms" -v t="$text_ms" -v l="$(label "$i")" -v n="$starts" 'BEGIN {
    printf "%sstart to the main window mapped:       %.2fx (%.0f ms against %.0f ms, medians of %d)\n", l, a/b, a, b, n
    printf "%s  against a window with a line of text: %.2fx (%.0f ms)\n", l, a/t, t }'
done
