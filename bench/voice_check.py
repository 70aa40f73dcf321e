#!/usr/bin/env python3
"""How much the voice check helps each voice: for every voice of the room benchmark, a check is
spoken in that voice (each phrase the check asks for, twice, a little slower and a little faster
than the voice's own pace), replayed with hushby-listen --learn --said, and the voice's commands
and everyday sentences of the room corpus's quiet room are decoded before and after, at the warp
learnt and with the adaptation.

    bench/voice_check.py [--listen BUILD/hushby-listen] ROOM_CORPUS OUTDIR

ROOM_CORPUS is bench/room.py's output, built whole (without --every); its quiet room is used. A
voice's check is learnt once and kept in OUTDIR; delete OUTDIR after changing the recogniser. Prints, per voice family, the share
of commands taken right and of other speech taken, before and after the check, and per emergency
phrase.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from recognition_corpus import active_level, read_pcm, spoken, write_pcm  # noqa: E402
from recognition_score import COMMAND_OF, SEVERE  # noqa: E402
from room import EMERGENCY, FAMILIES, LEVEL, RATE, VOICES, items, padded, quiet_run, sox, voice_id  # noqa: E402

# What the check asks for, in its order (the program's VoiceCheck::phrasesAsked).
ASKED = ["hushby", "nine one one", "call police", "call ambulance", "call fire department",
         "call the poison control", "call parents", "alarm off", "alarm on", "stop", "sing a song"]
# The two attempts at each phrase: the voice's pace stretched by these factors.
PACES = (0.92, 1.08)


def say(synth, voice, rate, pitch, text, pace, path, tmp):
    raw = os.path.join(tmp, "raw.wav")
    if synth == "flite":
        quiet_run(["flite", "-voice", voice, "--setf", "duration_stretch=%.3f" % (float(rate) * pace), "-t", text,
                   "-o", raw])
    else:
        quiet_run(["espeak-ng", "-v", voice, "-s", str(int(int(rate) / pace)), "-p", str(pitch), "-w", raw, text])
    base = os.path.join(tmp, "base.wav")
    sox(raw, "-r", RATE, "-c", 1, "-b", 16, base)
    s = read_pcm(base)
    g = LEVEL / max(1.0, active_level(s))
    write_pcm(path, padded(type(s)("h", (max(-32768, min(32767, int(x * g))) for x in s)), 0.4, 0.4))


def check_voice(job):
    listen, out, voice = job
    synth, name, rate, pitch, family = voice
    vid = voice_id(synth, name, rate, pitch)
    folder = os.path.join(out, vid)
    os.makedirs(folder, exist_ok=True)
    listing = os.path.join(folder, "said.tsv")
    if not os.path.exists(listing):
        lines = []
        with tempfile.TemporaryDirectory() as tmp:
            for i, phrase in enumerate(ASKED):
                for j, pace in enumerate(PACES):
                    path = os.path.join(folder, "%02d-%d.wav" % (i, j))
                    say(synth, name, rate, pitch, spoken(phrase), pace, path, tmp)
                    lines.append("%s\t%s\n" % (path, phrase))
        with open(listing + ".part", "w") as f:
            f.writelines(lines)
        os.replace(listing + ".part", listing)
    adaptation = os.path.join(folder, "adaptation")
    learnt_path = os.path.join(folder, "learnt.txt")
    if os.path.exists(learnt_path):
        warp, used = open(learnt_path).read().split()
        return vid, warp, adaptation if os.path.exists(adaptation) else None, int(used), "kept from an earlier run"
    done = subprocess.run([listen, "--learn", "--said", listing, "--adaptation", adaptation],
                          capture_output=True, text=True)
    warp = "1.00"
    for line in done.stdout.splitlines():
        if line.startswith("warp="):
            warp = line[5:]
    learnt = sum(1 for line in done.stdout.splitlines() if "\tlearnt\t" in line)
    if done.returncode == 0:
        with open(learnt_path, "w") as f:
            f.write("%s %d\n" % (warp, learnt))
    return vid, warp, adaptation if done.returncode == 0 else None, learnt, done.stderr.strip()


def decode(listen, files, warp=None, adaptation=None):
    cmd = [listen, "--segment"] + (["--warp", warp] if warp else []) + (["--adaptation", adaptation] if adaptation else [])
    done = subprocess.run(cmd + files, capture_output=True, text=True)
    if done.returncode:
        sys.exit("%s: %s" % (listen, done.stderr.strip()))
    heard = {f: [] for f in files}
    for line in done.stdout.splitlines():
        fields = line.split("\t")
        if len(fields) > 1 and fields[1] and fields[0] in heard:
            heard[fields[0]].append(fields[1])
    return heard


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--listen", default=os.path.join(os.environ.get("HUSHBY_BUILD_DIR", "build"), "hushby-listen"))
    parser.add_argument("--real", default=os.path.join(os.environ.get("HUSHBY_BUILD_DIR", "build"), "real-corpus"),
                        help="the corpus of bench/real_speech_corpus.py the room corpus was built with")
    parser.add_argument("room_corpus")
    parser.add_argument("out_dir")
    args = parser.parse_args()
    rows = [list(item[:6]) for item in items(args.real)]
    quiet = os.path.join(args.room_corpus, "quiet")
    by_voice = defaultdict(list)
    for r in rows:
        if os.path.exists(os.path.join(quiet, r[0])):
            by_voice[r[5]].append(r)
    # Real clips are nobody's voice: every family's check is tried on them too.
    real = [os.path.join(quiet, r[0]) for r in rows if r[4] == "real" and os.path.exists(os.path.join(quiet, r[0]))]
    real = real[::3]

    with ThreadPoolExecutor(max_workers=2) as pool:
        checks = list(pool.map(check_voice, [(args.listen, args.out_dir, v) for v in VOICES]))
    family_of = {voice_id(s, n, r, p): f for s, n, r, p, f in VOICES}

    def score(job):
        vid, warp, adaptation, learnt, problem = job
        files = [os.path.join(quiet, r[0]) for r in by_voice[vid]] + real
        return vid, decode(args.listen, files), decode(args.listen, files, warp, adaptation) if adaptation else None

    with ThreadPoolExecutor(max_workers=2) as pool:
        results = list(pool.map(score, checks))
    meta = {r[0]: r for r in rows}
    table = defaultdict(lambda: defaultdict(lambda: [0, 0]))
    for (vid, warp, adaptation, learnt, problem), (_, before, after) in zip(checks, results):
        family = family_of[vid]
        print("%-34s warp=%s learnt from %2d of %d%s" % (vid, warp, learnt, len(ASKED) * len(PACES),
                                                       "" if adaptation else "  no adaptation: " + problem))
        for when, heard in (("before", before), ("after", after or before)):
            for path, phrases in heard.items():
                r = meta[os.path.basename(path)]
                if r[1] == "command":
                    want = COMMAND_OF[r[3]]
                    ok = bool(phrases) and all(COMMAND_OF.get(p, p) == want for p in phrases)
                    for key in [(family, "commands")] + ([(family, r[3])] if r[3] in EMERGENCY else []):
                        table[key][when][0] += ok
                        table[key][when][1] += 1
                else:
                    table[(family, "others")][when][0] += bool(phrases)
                    table[(family, "others")][when][1] += 1
                    table[(family, "others: wake word or 911")][when][0] += any(p in SEVERE for p in phrases)
                    table[(family, "others: wake word or 911")][when][1] += 1
    print()
    print("%-16s %-34s %14s %14s" % ("family", "", "before", "after"))
    for family in FAMILIES:
        for what in ["commands"] + EMERGENCY + ["others", "others: wake word or 911"]:
            cell = table.get((family, what))
            if not cell:
                continue
            fmt = lambda c: "%3d/%-3d %5.1f%%" % (c[0], c[1], 100.0 * c[0] / max(1, c[1]))
            print("%-16s %-34s %14s %14s" % (family, what, fmt(cell["before"]), fmt(cell["after"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
