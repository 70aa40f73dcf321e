#!/usr/bin/env bash
# How well the program hears commands in a family room, and what listening there costs: builds
# (or reuses) BUILD_DIR/room-corpus and scores it with hushby-listen --segment (bench/room.py: quiet,
# a living room's reverberation, real talk under the voice, the program's alarm and its own speech
# and song taken out by the echo canceller, and the alarm without it); then the share of one core
# the program uses with voice commands on in a silent room, and while its alarm sounds into the
# room it listens to.
#
#   bench/room.sh [BUILD_DIR]
#
# EVERY=N scores about every Nth file only, for a quick look; CPU=no leaves out the measurement
# of the program; SECONDS_MEASURED (default 20) is how long each CPU measurement lasts.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
seconds=${SECONDS_MEASURED:-20}
SECONDS=0

[ -x "$build/hushby-listen" ] || { echo "room: no $build/hushby-listen; build it first" >&2; exit 2; }
real=$build/real-corpus
[ -f "$real/manifest.tsv" ] || bench/real_speech_corpus.py "$real"
bench/room.py --listen "$build/hushby-listen" --real "$real" --every "${EVERY:-1}" "$build/room-corpus"

if [ "${CPU:-yes}" != no ]; then
  source scripts/test-services.sh
  [ -n "${HUSHBY_TEST_AUDIO:-}" ] || { echo "room: no audio server" >&2; exit 1; }
  work=$(mktemp -d)
  bus_pid=""
  pid=""
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    eval "$(dbus-launch --sh-syntax)"
    bus_pid=$DBUS_SESSION_BUS_PID
  fi
  cleanup() {
    [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
    rm -rf "$work"
    [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
    hushby_stop_services
  }
  trap cleanup EXIT

  source bench/cpu_share.sh
  # The program's own streams at half its level, as a laptop's speakers across a table reach
  # its microphone.
  turn_down() {
    pactl list sink-inputs | awk -v pid="$1" '
      /^Sink Input #/ { idx = substr($3, 2) }
      $0 ~ "application.process.id = \"" pid "\"" { print idx }' |
      while read -r idx; do pactl set-sink-input-volume "$idx" 0.5; done
  }
  say() {
    local wav=$work/say-${1// /-}.wav
    if [ ! -f "$wav" ]; then
      flite -voice rms -t "$1" -o "$wav.raw.wav"
      sox "$wav.raw.wav" -r 16000 -c 1 -b 16 "$wav" pad 0.3 0.6
    fi
    paplay --device=room "$wav"
  }
  # room_level: the room's loudness (root mean square) over one second.
  room_level() {
    timeout 1.5 parecord --device=room.monitor --channels=1 --rate=16000 --file-format=wav "$work/level.wav" || true
    sox "$work/level.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {printf "%d", $3 * 32768}'
  }

  # The room: the program plays into it and its microphone "mic" hears it.
  pactl list short modules | awk -F'\t' '$2 == "module-remap-source" && $3 ~ /source_name=mic( |$)/ {print $1}' |
    while read -r module; do pactl unload-module "$module"; done
  pactl load-module module-remap-source master=room.monitor source_name=mic >/dev/null
  pactl set-default-sink room
  pactl set-default-source mic
  mkdir -p "$work/config/The Hushby" "$work/data" "$work/dd"
  printf '[Settings]\nName=Smith\nHomePhone=555-0100\nVoiceOn=True\nUseAlarm=True\n' \
    >"$work/config/The Hushby/The Hushby.ini"
  XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data "$build/hushby" --data-dir "$work/dd" \
    >"$work/out.log" 2>&1 &
  pid=$!
  if ! timeout 60 xdotool search --sync --onlyvisible --name '^The Hushby v2.0$' >/dev/null; then
    echo "room: the program showed no main window:" >&2
    cat "$work/out.log" >&2
    exit 1
  fi
  sleep 15
  turn_down "$pid"
  silent=$(share_over_measurement "$pid")
  # The alarm, started by voice; asked again if it was not heard.
  alarm=""
  for _ in 1 2 3; do
    say hushby
    sleep 1.5
    say "alarm on"
    sleep 5
    turn_down "$pid"
    level=$(room_level)
    if [ "${level:-0}" -gt 300 ]; then
      alarm=$(share_over_measurement "$pid")
      after=$(room_level)
      break
    fi
    sleep 5
  done
  echo
  printf '%-40s %6s%% of a core over %s s\n' "voice on, a silent room" "$silent" "$seconds"
  if [ -z "$alarm" ]; then
    echo "the alarm, echo cancelled: the program did not sound its alarm when told to"
  else
    printf '%-40s %6s%% of a core over %s s\n' "the alarm sounding, echo cancelled" "$alarm" "$seconds"
    [ "${after:-0}" -gt 300 ] || echo "  (the alarm had stopped by the end of the measurement: room level $after)"
  fi
fi
echo "took $((SECONDS / 60)) min $((SECONDS % 60)) s"
