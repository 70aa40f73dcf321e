"""Timing an evening in the real program with its clock moved on from outside: the timing is
started, the clock jumps two hours with not a tick between, the program is restarted mid-evening
and picks the timing up, the clock moves on half an hour more and the timing ends. The time added
to a sitter's hours is the two and a half hours that passed, and the evening is in the log."""
import os
import subprocess
import sys
import time

from e2e_support import temporary_home
from e2e_support import click, fail, find, log, press, screenshot, set_text, showing, wait_for

program, shots = sys.argv[1], sys.argv[2]
home = temporary_home(prefix="hushby-e2e-evening-")
config, dd = home + "/config", home + "/dd"
for d in (config + "/The Hushby", dd):
    os.makedirs(d)
ini = config + "/The Hushby/The Hushby.ini"
with open(ini, "w") as f:
    f.write("[Settings]\nName=Smith\nHomePhone=555-0100\nStartStop=True\n")
offset_file = home + "/clock-offset"
env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=home + "/data",
           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HUSHBY_TEST_CLOCK_OFFSET_FILE=offset_file)
evenings = dd + "/evenings.tsv"


def move_clock(secs):
    with open(offset_file, "w") as f:
        f.write(str(secs))


def timing_stored():
    with open(ini) as f:
        return "TimingStarted=" in f.read()


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def start():
    proc = subprocess.Popen([program, "--data-dir", dd], env=env)
    main = wait_for("the main window", lambda: find("frame", "The Hushby v2.0"))
    splash = find("frame", "The Hushby")
    if splash is not None:
        wait_for("the splash to close", lambda: not showing(splash), timeout=8)
    return proc, main


def stop(proc, main):
    press(find(None, "Close Hushby", main))
    code = proc.wait(timeout=10)
    if code != 0:
        fail("the program ended with %d" % code)


def fill(window, name, value):
    set_text(wait_for(name, lambda: find("text", name, window)), value)


move_clock(0)
proc, main = start()
try:
    press(wait_for("Start Time", lambda: find("push button", "Start Time", main)))
    wait_for("the label at nought", lambda: find("label", "0 hrs, 0 mins", main))
    wait_for("the start in the settings", timing_stored)

    # Two hours on, as after a sleep: the one-minute timer has not fired once.
    move_clock(2 * 3600)
    stop(proc, main)
    if not timing_stored():
        fail("closing the program forgot the timing")

    proc, main = start()
    wait_for("the resumed label", lambda: find("label", "2 hrs, 0 mins", main))
    end = wait_for("End Time", lambda: find("push button", "End Time", main))
    time.sleep(0.3)
    screenshot(shots + "/evening-timing-resumed.png", main)

    move_clock(2 * 3600 + 30 * 60)
    press(end)
    wait_for("the ended label", lambda: find("label", "2 hrs, 30 mins", main))
    wait_for("Start Time again", lambda: find("push button", "Start Time", main))
    if timing_stored():
        fail("the ended timing is still in the settings")

    press(find("push button", "Sitter List", main))
    sitters = wait_for("the sitter list", lambda: find("dialog", "Sitter List"))
    fill(sitters, "Sitter's Name:", "Ann Smith")
    fill(sitters, "Wage: $", "12.50")
    fill(sitters, "Hrs Worked:", "1.10")
    click(wait_for("Save", lambda: find("push button", "Save", sitters)))
    wait_for("the saved sitter", lambda: find("push button", "Add New Sitter", sitters))
    click(wait_for("Add Timer To Hours", lambda: find("push button", "Add Timer To Hours", sitters)))
    hours = wait_for("Hrs Worked:", lambda: find("text", "Hrs Worked:", sitters))
    wait_for("the added hours", lambda: text_of(hours) == "3.40")
    time.sleep(0.3)
    screenshot(shots + "/evening-timing-added.png", sitters)

    with open(evenings, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines[0] != "date\tsitter\trecord\tstarted\tended\thours\tminutes\twage\tcents\tend" or len(lines) != 3 \
            or lines[2] != "":
        fail("the evening log holds %r" % lines)
    fields = lines[1].split("\t")
    if fields[1:3] != ["Ann Smith", "1"] or fields[5:] != ["2", "30", "12.50", "3125", "end"]:
        fail("the evening was put down as %r" % fields)
    if os.stat(evenings).st_mode & 0o777 != 0o600:
        fail("the evening log is not private: %o" % (os.stat(evenings).st_mode & 0o777))

    # The added hours are not stored yet: Close offers to save them.
    click(wait_for("Close", lambda: find("push button", "Close", sitters)))
    ask = wait_for("the question to save", lambda: find("alert", "Sitter List"))
    click(wait_for("Yes", lambda: find("push button", "Yes", ask)))
    wait_for("the list to close", lambda: not showing(sitters))
    with open(dd + "/Hushby.brw", "rb") as f:
        if b"3.40" not in f.read():
            fail("Yes did not store the added hours")
    stop(proc, main)
    log("PASS: evening timing")
finally:
    if proc.poll() is None:
        proc.kill()
