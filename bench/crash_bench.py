#!/usr/bin/env python3
"""Kills the program's writers at random moments and counts torn and lost files.

For each file (today's information, the sitter file, the password, the settings, the word list,
the evening log) a probe saves through the program's own writers, over and over, reporting each
save that said it was done; it is killed (SIGKILL) after a random wait, and the next run first
checks the file with the program's own readers: torn when it cannot be read or holds parts of two
saves, lost when the last save reported done is not there. Then two writers append to the evening
log and add sitters at once, and every write must be found.

Usage: bench/crash_bench.py [BUILD_DIR] [--kills N] [--concurrent N] [--files a,b,...]
Needs BUILD_DIR/bench/crash_probe (cmake --build BUILD_DIR --target crash_probe).
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FILES = ["info", "sitter", "password", "settings", "words", "log"]
# The folder starts afresh this often, so the evening log and the sitter file stay small.
FRESH_EVERY = 100


def run_kills(probe, what, kills, max_wait, top):
    torn = lost = failed = saves = 0
    folder = None
    last = 0
    for k in range(kills + 1):
        if k % FRESH_EVERY == 0 and k < kills:
            # The previous folder is checked once more before it goes (the loop's check below).
            if folder is not None:
                verdict = subprocess.run([probe, "check", what, folder, str(last)], capture_output=True,
                                         text=True).stdout.strip()
                torn += verdict.startswith("check torn")
                lost += verdict.startswith("check lost")
                shutil.rmtree(folder)
            folder = tempfile.mkdtemp(prefix=what + "-", dir=top)
            last = 0
        if k == kills:
            verdict = subprocess.run([probe, "check", what, folder, str(last)], capture_output=True,
                                     text=True).stdout.strip()
            torn += verdict.startswith("check torn")
            lost += verdict.startswith("check lost")
            if verdict != "check ok":
                print(f"  {what} after the last kill: {verdict}", flush=True)
            break
        proc = subprocess.Popen([probe, "save", what, folder, str(last)], stdout=subprocess.PIPE)
        verdict = proc.stdout.readline().decode().strip()
        ready = proc.stdout.readline().decode().strip()
        if ready == "ready":
            time.sleep(random.uniform(0, max_wait))
        proc.send_signal(signal.SIGKILL)
        rest = proc.stdout.read().decode().split()
        proc.wait()
        if verdict.startswith("check torn"):
            torn += 1
        elif verdict.startswith("check lost"):
            lost += 1
        if verdict != "check ok" and k % FRESH_EVERY != 0:
            print(f"  {what} kill {k}: {verdict}", flush=True)
        if "failed" in rest:
            failed += 1
        numbers = [int(x) for x in rest if x.isdigit()]
        saves += len(numbers)
        if numbers:
            last = numbers[-1]
    shutil.rmtree(folder, ignore_errors=True)
    return torn, lost, failed, saves


def run_concurrent(probe, what, count, top):
    folder = tempfile.mkdtemp(prefix=what + "-two-", dir=top)
    writers = [subprocess.Popen([probe, "many", what, folder, str(count), tag], stdout=subprocess.PIPE, text=True)
               for tag in ("A", "B")]
    reported_failed = sum(int(w.communicate()[0].split()[0]) for w in writers)
    out = subprocess.run([probe, "count", what, folder, "A", "B"], capture_output=True, text=True).stdout.split()
    found = int(out[1]) + int(out[3])
    shutil.rmtree(folder)
    return 2 * count - reported_failed - found, reported_failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--concurrent", type=int, default=300)
    parser.add_argument("--files", default=",".join(FILES))
    parser.add_argument("--max-wait", type=float, default=0.03, help="longest wait before a kill, seconds")
    args = parser.parse_args()
    probe = os.path.join(args.build, "bench", "crash_probe")
    if not os.access(probe, os.X_OK):
        sys.exit(f"{probe} is missing: cmake --build {args.build} --target crash_probe")
    top = tempfile.mkdtemp(prefix="crash-bench-")
    try:
        print(f"{'file':10} {'kills':>6} {'torn':>5} {'lost':>5} {'saves done':>11} {'refused':>8}")
        for what in args.files.split(","):
            started = time.time()
            torn, lost, failed, saves = run_kills(probe, what, args.kills, args.max_wait, top)
            print(f"{what:10} {args.kills:6} {torn:5} {lost:5} {saves:11} {failed:8}   ({time.time() - started:.0f} s)",
                  flush=True)
        for what in ("log", "sitter"):
            lost, refused = run_concurrent(probe, what, args.concurrent, top)
            print(f"{what:10} 2 writers x {args.concurrent}: lost {lost}, refused {refused}", flush=True)
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()
