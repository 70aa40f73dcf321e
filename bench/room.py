#!/usr/bin/env python3
"""Builds and scores the room benchmark's corpus: commands and everyday speech as a laptop's
microphone hears them in a family room, decoded as the program does (hushby-listen --segment).

    bench/room.py [--listen BUILD/hushby-listen] [--real REAL_CORPUS] [--every N] OUTDIR

Every text is spoken by synthetic voices (flite, and espeak-ng men, women and children, at two
rates each), and clips of real talk (bench/real_speech_corpus.py) join the sentences as speech that
is no command. Each is heard: in a quiet room; with a living room's reverberation; under real talk
20 and 10 dB below it; over the program's alarm, as loud as the voice and 10 dB below it, and over
its own speech and song 6 dB below, with the echo canceller taking them out (--played); and over
the alarm without the canceller, to compare. Files already in OUTDIR are kept. Prints per
condition how many command files were taken right, how many other files were taken for any
phrase, how many for the wake word or 911, and per emergency phrase and voice family how many were
taken right in the quiet room.
"""
import argparse
import array
import hashlib
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import wave
import zlib
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from recognition_corpus import NON_COMMANDS, active_level, read_phrases, read_pcm, spoken, write_pcm  # noqa: E402
from recognition_score import COMMAND_OF, SEVERE  # noqa: E402

RATE = 16000
EMERGENCY = ["nine one one", "call police", "call ambulance", "call fire department", "call the poison control"]
COMMANDS = ["hushby"] + EMERGENCY + ["alarm off", "alarm on", "stop", "cancel", "sing a song", "call parents",
                                     "call doctor", "call hospital", "turn off auto dial"]
SENTENCES = NON_COMMANDS[::3]

# (synthesiser, voice, rate, pitch, family): flite's rate is a duration stretch, espeak-ng's words
# per minute.
FLITE = [("slt", "1.0"), ("slt", "0.85"), ("rms", "1.0"), ("rms", "1.2"), ("awb", "0.85"), ("awb", "1.0"),
         ("kal16", "1.0"), ("kal16", "1.2")]
ESPEAK = [("en-us", 50, "man"), ("en-gb+m2", 55, "man"), ("en-us+f1", 50, "woman"), ("en-gb+f2", 60, "woman"),
          ("en-us+f2", 95, "child"), ("en-us+m3", 99, "child")]
VOICES = [("flite", v, r, None, "flite") for v, r in FLITE] + \
    [("espeak", v, r, p, "espeak-ng " + g) for v, p, g in ESPEAK for r in ("150", "190")]
FAMILIES = ["flite", "espeak-ng man", "espeak-ng woman", "espeak-ng child"]

# Real talk: two voice packs are the television in the background; the others speak up close.
TALK_PACKS = {"British", "Mobster"}
REAL_EVERY = 3
# Seconds of talk before and after the voice.
TALK_AROUND = 0.7

# Every voice is brought to this active speech level (about -22 dBFS), so that the loudest room
# below still leaves headroom.
LEVEL = 2500.0
# A living room (RT60 about 0.5 s) with the speaker 2-3 m from the laptop: the reverberation about
# 5 dB above the direct sound. sox reverb -w: reverberance 40%, HF damping 50%, room scale 50%,
# no stereo, 5 ms pre-delay, wet gain +10 dB, which alone is about as loud as the dry voice.
REVERB = ["40", "50", "50", "0", "5", "10"]
DRY = 0.55
# The program's sound reaches the microphone this late (the output's buffers and the room). Each
# file begins quiet; then the program starts its sound, which plays alone for LEAD seconds (the
# canceller settles) before the voice, and goes on for at least TAIL seconds after it, to the end
# of the file. The file's length is rounded up to whole seconds, and the program's sound stops
# when the file ends: hushby-listen goes on after each file with the file's quietest stretch, and
# plays on what was played, so both must be silent there or the echo of the one is not in step
# with the other.
ECHO_DELAY = 0.12
QUIET_START = 0.5
LEAD = 4.0
TAIL = 1.0
SONG_ROTATIONS = 8

# The program's words over the voice: its answers and its song, as it says them.
SONG = [
    "Ready", "I will do my best.",
    "There once was a frog, who jumped all about ... round the pond, full of tadpoles, in and out ... among the "
    "yellow daffodils, he hopped without a care ... and when the day was over, he went home, under the stairs! ... "
    "Ha, ha, ha, ha!",
    "How was that?", "Calling Police Now!", "Turning off alarm now!", "Turning on auto dial now!",
    "Please pick up the phone now!", "Ready",
    "Rock-a-bye baby, on the tree top ... when the wind blows, the cradle will rock ... when the bough breaks, the "
    "cradle will fall ... and down will come baby, cradle and all ... but all is well, baby and cradle fell in a "
    "big bowl of jelly! ... Ha, ha, ha!",
    "How was that?",
]

# (name, title, kind, dB below the voice, played); "alarm-raw" decodes the files of "alarm0"
# without the canceller.
CONDITIONS = [
    ("quiet", "quiet", "quiet", None, None),
    ("reverb", "living room reverberation", "reverb", None, None),
    ("talk20", "real talk 20 dB under", "talk", 20, None),
    ("talk10", "real talk 10 dB under", "talk", 10, None),
    ("alarm0", "alarm as loud, echo cancelled", "echo", 0, "alarm"),
    ("alarm10", "alarm 10 dB under, echo cancelled", "echo", 10, "alarm"),
    ("song6", "own speech/song 6 dB under, cancelled", "echo", 6, "song"),
    ("alarm-raw", "alarm as loud, no canceller", "raw", 0, "alarm"),
]
GENERATED = [c for c in CONDITIONS if c[2] != "raw"]

CLIPPED = []
CLIPPED_LOCK = threading.Lock()


def sox(*args):
    # No dither, so that the corpus is the same on every run.
    done = subprocess.run(["sox", "-D"] + [str(a) for a in args], capture_output=True, text=True)
    if done.returncode:
        sys.exit("sox %s: %s" % (" ".join(map(str, args)), done.stderr.strip()))
    if "clipped" in done.stderr:
        with CLIPPED_LOCK:
            CLIPPED.append(str(args[-1]))


def quiet_run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def padded(samples, before, after):
    return array.array("h", bytes(2 * int(before * RATE))) + samples + array.array("h", bytes(2 * int(after * RATE)))


def seed(name):
    return zlib.crc32(name.encode())


def voice_id(synth, voice, rate, pitch):
    return "%s-%s-%s%s" % (synth, voice.replace("+", "_"), rate, "" if pitch is None else "-p%d" % pitch)


def items(real_dir):
    """(name, kind, text, phrase, family, voice, source) for every utterance of the corpus."""
    out = []
    texts = [("command", spoken(p), p) for p in COMMANDS] + [("other", s, "") for s in SENTENCES]
    for n, (kind, text, phrase) in enumerate(texts):
        for synth, voice, rate, pitch, family in VOICES:
            vid = voice_id(synth, voice, rate, pitch)
            out.append(("%s-%02d-%s.wav" % ("cmd" if phrase else "say", n, vid), kind, text, phrase, family, vid,
                        (synth, voice, rate, pitch, text)))
    rows = [line.rstrip("\n").split("\t") for line in open(os.path.join(real_dir, "manifest.tsv")) if line.strip()]
    clips = [r for r in rows if r[1] == "other" and r[5] not in TALK_PACKS]
    for r in clips[::REAL_EVERY]:
        out.append((r[0], "other", r[2], "", "real", r[5], ("clip", os.path.join(real_dir, r[0]))))
    return out


def build_talk(real_dir, path):
    """The television: clips of the background packs one after another, each at the same level,
    in a seeded order with short pauses, as one continuous stream of talk."""
    rows = [line.rstrip("\n").split("\t") for line in open(os.path.join(real_dir, "manifest.tsv")) if line.strip()]
    names = sorted(r[0] for r in rows if r[5] in TALK_PACKS)
    rng = random.Random(1)
    rng.shuffle(names)
    talk = array.array("h")
    for name in names:
        s = read_pcm(os.path.join(real_dir, name))
        frames = [s[i:i + 320] for i in range(0, len(s) - 319, 320)]
        levels = [math.sqrt(sum(x * x for x in f) / 320.0) for f in frames]
        loud = [i for i, l in enumerate(levels) if l >= max(levels) / 30.0]
        if not loud:
            continue
        s = s[loud[0] * 320:(loud[-1] + 1) * 320]
        g = LEVEL / max(1.0, active_level(s))
        talk += array.array("h", (max(-32768, min(32767, int(x * g))) for x in s))
        talk += array.array("h", bytes(2 * int(rng.uniform(0.1, 0.4) * RATE)))
    write_pcm(path, talk)


def build_song(path, tmp):
    parts = []
    for i, text in enumerate(SONG):
        raw, part = os.path.join(tmp, "song%d.raw.wav" % i), os.path.join(tmp, "song%d.wav" % i)
        quiet_run(["flite", "-voice", "slt", "-t", text, "-o", raw])
        sox(raw, "-r", RATE, "-c", 1, "-b", 16, part, "pad", 0, 0.5)
        parts.append(part)
    sox(*parts, path)


def build_shared(out, real_dir, alarm):
    """The talk and the program's sounds, built once; returns their levels."""
    shared = os.path.join(out, "shared")
    if not os.path.exists(os.path.join(shared, "done")):
        os.makedirs(shared, exist_ok=True)
        with tempfile.TemporaryDirectory() as tmp:
            build_talk(real_dir, os.path.join(shared, "talk.wav"))
            sox(alarm, "-r", RATE, "-c", 1, "-b", 16, os.path.join(shared, "alarm.wav"))
            build_song(os.path.join(shared, "song.wav"), tmp)
        open(os.path.join(shared, "done"), "w").close()
    return {k: active_level(read_pcm(os.path.join(shared, k + ".wav"))) for k in ("talk", "alarm", "song")}


PLAYED_LOCK = threading.Lock()


def played_key(name, played, seconds):
    # Each rotation starts the song elsewhere: the voices meet all of it, not its first seconds.
    return "%s-%d-%ds" % (played, seed(name) % SONG_ROTATIONS if played == "song" else 0, seconds)


def played_files(out, key):
    """What the program played for files of this key (the sound looped, from its rotation, for as
    long as the file lasts, with quiet before and after) and its echo as the microphone hears it;
    made when first asked for."""
    shared = os.path.join(out, "shared")
    played, echo = os.path.join(shared, "played-%s.wav" % key), os.path.join(shared, "echo-%s.wav" % key)
    with PLAYED_LOCK:
        if not os.path.exists(echo):
            sound, rotation, seconds = key.split("-")
            seconds = int(seconds[:-1])
            src = read_pcm(os.path.join(shared, sound + ".wav"))
            at = len(src) * int(rotation) // SONG_ROTATIONS
            src = src[at:] + src[:at]
            n = int((seconds - QUIET_START - ECHO_DELAY) * RATE)
            sounding = (src * (n // len(src) + 1))[:n]
            # Quiet on after the file for hushby-listen's padding and the output's lead.
            samples = padded(sounding, QUIET_START, 3.0)
            write_pcm(played, samples)
            write_pcm(echo + ".part", padded(samples, ECHO_DELAY, 0)[:seconds * RATE])
            os.replace(echo + ".part", echo)
    return played, echo


def make(job):
    out, item, levels, talk = job
    name, source = item[0], item[6]
    targets = {c[0]: os.path.join(out, c[0], name) for c in GENERATED}
    if all(os.path.exists(t) for t in targets.values()):
        return
    with tempfile.TemporaryDirectory() as tmp:
        base = os.path.join(tmp, "base.wav")
        if source[0] == "clip":
            sox(source[1], "-r", RATE, "-c", 1, "-b", 16, base)
        else:
            synth, voice, rate, pitch, text = source
            raw = os.path.join(tmp, "raw.wav")
            if synth == "flite":
                quiet_run(["flite", "-voice", voice, "--setf", "duration_stretch=" + rate, "-t", text, "-o", raw])
            else:
                quiet_run(["espeak-ng", "-v", voice, "-s", rate, "-p", str(pitch), "-w", raw, text])
            sox(raw, "-r", RATE, "-c", 1, "-b", 16, base)
        s = read_pcm(base)
        g = LEVEL / max(1.0, active_level(s))

        def write(path, samples):
            write_pcm(path, samples)
            return path

        def done(cond, inputs, effects=()):
            # Written aside and renamed, so that an interrupted build leaves no half file behind.
            part = os.path.join(tmp, "out.wav")
            sox(*(list(inputs) + [part] + list(effects)))
            shutil.move(part, targets[cond])

        near = write(os.path.join(tmp, "near.wav"), padded(s, 0.4, 0.4))
        done("quiet", ["-v", g, near])
        ringing = write(os.path.join(tmp, "ringing.wav"), padded(s, 0.4, 1.0))
        wet = os.path.join(tmp, "wet.wav")
        sox("-v", g, ringing, wet, "reverb", "-w", *REVERB)
        done("reverb", ["-m", "-v", g * DRY, ringing, "-v", 1, wet])
        # The talk runs through the whole file, from a place of its own.
        voice = write(os.path.join(tmp, "talkvoice.wav"), padded(s, TALK_AROUND, TALK_AROUND))
        n = len(s) + 2 * int(TALK_AROUND * RATE)
        at = random.Random(seed(name)).randrange(0, len(talk) - n)
        background = write(os.path.join(tmp, "talk.wav"), talk[at:at + n])
        seconds = int(math.ceil(QUIET_START + LEAD + len(s) / RATE + TAIL))
        placed = write(os.path.join(tmp, "placed.wav"),
                       padded(s, QUIET_START + LEAD, seconds - QUIET_START - LEAD - len(s) / RATE))
        for cond, _, kind, below, played in GENERATED:
            if kind == "talk":
                done(cond, ["-m", "-v", LEVEL * 10 ** (-below / 20.0) / levels["talk"], background, "-v", g, voice])
            elif kind == "echo":
                echo = played_files(out, played_key(name, played, seconds))[1]
                gain = LEVEL * 10 ** (-below / 20.0) / levels[played]
                done(cond, ["-m", "-v", gain, echo, "-v", g, placed], ["trim", 0, seconds])


def decode(listen, words, files, played):
    cmd = [listen, "--words", words, "--segment"] + (["--played", played] if played else []) + files
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode:
        sys.exit("%s: %s" % (listen, done.stderr.strip()))
    heard = {f: [] for f in files}
    unended = set()
    for line in done.stdout.splitlines():
        fields = line.split("\t")
        if len(fields) > 2 and fields[2] == "no end of speech":
            unended.add(fields[0])
        elif len(fields) > 1 and fields[1]:
            heard[fields[0]].append(fields[1])
    # SpeexDSP says so on standard error when its filter diverged and it started over.
    resets = done.stderr.count("echo canceller started acting funny")
    return heard, unended, resets


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    build = os.environ.get("HUSHBY_BUILD_DIR", "build")
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--listen", default=os.path.join(build, "hushby-listen"))
    parser.add_argument("--words", default=os.path.join(here, "..", "resources", "words.txt"))
    parser.add_argument("--alarm", default=os.path.join(here, "..", "resources", "alarm.wav"))
    parser.add_argument("--real", default=os.path.join(build, "real-corpus"),
                        help="the corpus of bench/real_speech_corpus.py")
    parser.add_argument("--every", type=int, default=1, help="only about every Nth file, for a quick look")
    parser.add_argument("out_dir")
    args = parser.parse_args()

    phrases = set(read_phrases(args.words))
    missing = [p for p in COMMANDS if p not in phrases]
    if missing:
        sys.exit("not in %s: %s" % (args.words, ", ".join(missing)))
    out = args.out_dir
    # A corpus built with other settings is built anew.
    stamp = hashlib.sha1(repr((COMMANDS, SENTENCES, VOICES, TALK_PACKS, REAL_EVERY, TALK_AROUND, LEVEL, REVERB, DRY,
                               ECHO_DELAY, QUIET_START, LEAD, TAIL, SONG, SONG_ROTATIONS, GENERATED))
                         .encode()).hexdigest()
    stamp_path = os.path.join(out, "stamp")
    if os.path.exists(stamp_path) and open(stamp_path).read().strip() != stamp:
        for d in ["shared"] + [c[0] for c in GENERATED]:
            shutil.rmtree(os.path.join(out, d), ignore_errors=True)
    for c in GENERATED:
        os.makedirs(os.path.join(out, c[0]), exist_ok=True)
    with open(stamp_path, "w") as f:
        f.write(stamp + "\n")

    started = time.monotonic()
    levels = build_shared(out, args.real, args.alarm)
    talk = read_pcm(os.path.join(out, "shared", "talk.wav"))
    chosen = [it for it in items(args.real) if seed(it[0]) % args.every == 0]
    with ThreadPoolExecutor(max_workers=2) as pool:
        list(pool.map(make, [(out, it, levels, talk) for it in chosen]))
    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        f.writelines("\t".join(it[:6]) + "\n" for it in chosen)
    built = time.monotonic()
    print("%d utterances in %d conditions, built in %.0f s" % (len(chosen), len(GENERATED), built - started))
    if CLIPPED:
        print("clipped: %d files (%s ...)" % (len(CLIPPED), ", ".join(CLIPPED[:3])))
    sys.stdout.flush()

    # Batches of files, each decoded by one hushby-listen whose canceller goes on from file to
    # file; the files of a batch share what was played.
    jobs = []
    for cond, _, kind, _, played in CONDITIONS:
        folder = os.path.join(out, "alarm0" if kind == "raw" else cond)
        by_played = defaultdict(list)
        for it in chosen:
            path = os.path.join(folder, it[0])
            key = None
            if kind == "echo":
                with wave.open(path) as w:
                    key = played_key(it[0], played, w.getnframes() // RATE)
            by_played[key].append(path)
        for p, files in sorted(by_played.items(), key=lambda kv: kv[0] or ""):
            sound = played_files(out, p)[0] if p else None
            for i in range(0, len(files), 60):
                jobs.append((cond, files[i:i + 60], sound))
    # The canceller's batches take longest: first, so that the two workers end together.
    jobs.sort(key=lambda j: j[2] is None)
    results = defaultdict(dict)
    unended = defaultdict(set)
    resets = defaultdict(int)
    with ThreadPoolExecutor(max_workers=2) as pool:
        for (cond, _, _), (heard, open_, reset) in zip(jobs, pool.map(lambda j: decode(args.listen, args.words,
                                                                                        j[1], j[2]), jobs)):
            for path, phrases_heard in heard.items():
                results[cond][os.path.basename(path)] = phrases_heard
            unended[cond] |= {os.path.basename(p) for p in open_}
            resets[cond] += reset
    print("scored in %.0f s" % (time.monotonic() - built))

    with open(os.path.join(out, "results.tsv"), "w") as f:
        for cond, *_ in CONDITIONS:
            for it in chosen:
                f.write("\t".join([cond, it[0], it[1], it[3], "|".join(results[cond][it[0]]),
                                   "unended" if it[0] in unended[cond] else ""]) + "\n")

    def right(heard, phrase):
        return bool(heard) and all(COMMAND_OF.get(p, p) == COMMAND_OF[phrase] for p in heard)

    def pct(a, b):
        return "%5.1f%%" % (100.0 * a / b) if b else "    - "

    print()
    print("%-40s %8s %7s %8s %7s %9s %8s" % ("", "commands", "right", "others", "taken", "wake/911", "unended"))
    severe_files = []
    for cond, title, kind, _, _ in CONDITIONS:
        res = results[cond]
        commands = [it for it in chosen if it[1] == "command"]
        others = [it for it in chosen if it[1] == "other"]
        ok = sum(right(res[it[0]], it[3]) for it in commands)
        taken = sum(bool(res[it[0]]) for it in others)
        severe = [it for it in others if any(p in SEVERE for p in res[it[0]])]
        severe_files += [(cond, it[0], it[2], "|".join(res[it[0]])) for it in severe]
        print("%-40s %8d %7s %8d %7s %9d %8d" % (title, len(commands), pct(ok, len(commands)), len(others),
                                                pct(taken, len(others)), len(severe), len(unended[cond])))
    for cond, name, text, heard in severe_files:
        print("  %s: %s (%s) -> %s" % (cond, name, text, heard))
    if any(resets.values()):
        print("echo canceller restarts (filter diverged): " +
              ", ".join("%s %d" % (c, resets[c]) for c, *_ in CONDITIONS if resets[c]))

    print()
    print("right in the quiet room, per voice family:")
    print("%-26s" % "" + "".join("%17s" % fam for fam in FAMILIES))
    for phrase in EMERGENCY:
        cells = []
        for fam in FAMILIES:
            files = [it for it in chosen if it[3] == phrase and it[4] == fam]
            ok = sum(right(results["quiet"][it[0]], phrase) for it in files)
            cells.append("%17s" % ("%d/%d" % (ok, len(files)) if files else "-"))
        print("%-26s" % phrase + "".join(cells))
    return 0


if __name__ == "__main__":
    sys.exit(main())
