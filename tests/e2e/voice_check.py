"""A voice check said into the microphone in a voice the recogniser often rejects: the window asks
each phrase, marks every attempt, learns the voice and shows the table; nothing said in the check
dials; the voice learned is kept in the settings, and with it that voice's other commands are
taken more often."""
import os
import subprocess
import sys
import time

from e2e_support import temporary_home
from e2e_support import (fail, find, log, press, recording_dialer, screenshot, showing, top_window, wait_for, walk,
                         write_today_info)

program, shots = sys.argv[1], sys.argv[2]
marks = []
if not os.environ.get("HUSHBY_TEST_AUDIO"):
    log("no test audio server: run the tests through scripts/test.sh")
    sys.exit(77)

# A high woman's voice of the second synthesiser: about a third of the check's phrases are taken
# before the check.
VOICE, PITCH = "en-us+f4", "80"
# Not asked in the check.
OTHERS = ["call hospital", "call doctor", "call backup", "call work", "call pharmacy", "call school",
          "call the police", "call an ambulance", "turn on auto dial", "turn off auto dial", "prepare diner",
          "cancel", "call the fire department"]

home = temporary_home(prefix="hushby-e2e-voice-check-")
config, data, dd = home + "/config", home + "/data", home + "/dd"
for d in (config + "/The Hushby", data, dd):
    os.makedirs(d)
calls = recording_dialer(home, config, data)
ini = config + "/The Hushby/The Hushby.ini"
with open(ini, "w") as f:
    f.write("[Settings]\nName=Smith\nHomePhone=555-0100\nVoiceOn=True\nTalk=True\nAutoDial=True\n"
            "VoiceCheckOffered=True\n")
write_today_info(dd, {"WeAreAt": "Riverside Theatre", "PolicePhone": "555-0111"})


def spoken(text, speed, path):
    raw = path + ".raw.wav"
    subprocess.run(["espeak-ng", "-v", VOICE, "-p", PITCH, "-s", str(speed), "-w", raw, text], check=True)
    subprocess.run(["sox", raw, "-r", "16000", "-c", "1", "-b", "16", path, "pad", "0.3", "0.6"], check=True)
    return path


def label_starting(window, prefix):
    """The text of the window's first label that starts with prefix: a label's name is its text."""
    for acc in walk(window):
        try:
            if acc.getRoleName() == "label" and acc.name.startswith(prefix) and showing(acc):
                return acc.name
        except Exception:
            continue
    return None


env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=data, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
proc = subprocess.Popen([program, "--data-dir", dd], env=env)
try:
    main = wait_for("the main window", lambda: top_window("The Hushby v2.0"), timeout=20)
    splash = find("frame", "The Hushby")
    if splash is not None:
        wait_for("the splash to close", lambda: not showing(splash), timeout=8)
    press(wait_for("Help & Options", lambda: find(None, "Help & Options", main)))
    menu = wait_for("the topic menu", lambda: top_window("Select Topic"))
    press(wait_for("Options in the menu", lambda: find("push button", "Options", menu)))
    options = wait_for("the options", lambda: top_window("Options"))
    press(wait_for("the Voice Check button", lambda: find("push button", "Voice Check...", options)))
    check = wait_for("the voice check", lambda: top_window("Voice Check"), timeout=20)

    said = 0

    def say_each_phrase(round_prefix):
        """Says each phrase asked until the round ends; returns the marks shown."""
        global said
        shown = []
        while True:
            step = wait_for("the check's step", lambda: label_starting(check, round_prefix)
                            or label_starting(check, "Learning") or label_starting(check, "The voice check"),
                            timeout=15)
            if not step.startswith(round_prefix):
                return shown
            phrase = wait_for("the phrase", lambda: label_starting(check, "Say: "))[len("Say: "):]
            wav = spoken(phrase, 150 if said % 2 == 0 else 175, os.path.join(home, "check-%02d.wav" % said))
            subprocess.run(["paplay", "--device=micfeed", wav], check=True)
            said += 1
            # The next phrase is asked once this one is marked (or after the check's time-out).
            wait_for("the mark of \"%s\"" % phrase, lambda: label_starting(check, round_prefix) != step, timeout=12)
            # The last mark gives way to the learning or the table at once; the table has it.
            mark = label_starting(check, '"%s": ' % phrase)
            shown.append(mark)
            log("said %r: %s" % (phrase, mark))
            if said == 3:
                screenshot(shots + "/voice-check-live.png", check)

    marks = say_each_phrase("Phrase ")
    learning_began = time.monotonic()
    if said < 20:
        fail("the check asked only %d phrases" % said)
    again = find("push button", "Check Again", check)
    wait_for("the results", lambda: showing(again), timeout=90)
    log("learning took %.1f s after the last phrase" % (time.monotonic() - learning_began))
    press(again)
    # The press arrives through the bus: the results stay up until the window has taken it.
    wait_for("the check to begin again", lambda: label_starting(check, "Check again: "), timeout=10)
    after_marks = say_each_phrase("Check again: ")
    wait_for("the results again", lambda: showing(again), timeout=15)
    time.sleep(0.5)
    screenshot(shots + "/voice-check-done.png", check)
    advice = label_starting(check, "Your voice was learned")
    if advice is None:
        fail("the voice was not learned: %r" % [label_starting(check, "")])
    cells = find(None, "Results", check).queryTable()
    table = [[cells.getAccessibleAt(r, c).name for c in range(cells.nColumns)] for r in range(cells.nRows)]
    log("results: %r" % table)
    press(find("push button", "Close", check))
    wait_for("the check to close", lambda: not top_window("Voice Check"), timeout=5)
finally:
    if proc.poll() is None:
        proc.terminate()
        proc.wait(timeout=10)

if None in marks[:-1] or None in after_marks[:-1]:
    fail("an attempt had no mark: %r %r" % (marks, after_marks))
understood = sum(1 for m in marks if m and m.endswith("Understood"))
log("understood in the check: %d of %d marks shown" % (understood, len(marks) - 1))
in_table = sum(int(row[1].split(" of ")[0]) for row in table if " of " in row[1])
if len(table) != 11 or not understood <= in_table <= understood + 1:
    fail("the table does not tell the marks shown: %r" % table)
after_table = sum(int(row[2].split(" of ")[0]) for row in table if " of " in row[2])
log("understood in the table: %d before, %d after" % (in_table, after_table))
if after_table <= in_table:
    fail("the check again understood no more than before: %r" % table)
if os.path.exists(calls):
    fail("the check dialed: %r" % open(calls).read())

settings = {}
with open(ini) as f:
    for line in f:
        if "=" in line:
            key, value = line.rstrip("\n").split("=", 1)
            settings[key] = value.strip('"')
adaptation = settings.get("VoiceAdaptation", "")
if ";" not in adaptation or not settings.get("VoiceWarp"):
    fail("the voice learned is not in the settings: %r" % sorted(settings))
warp = adaptation.split(";", 1)[0]
with open(home + "/adaptation.txt", "w") as f:
    f.write(adaptation + "\n")

listen = os.path.join(os.path.dirname(program), "hushby-listen")
files = [spoken(text, 160, os.path.join(home, "other-%02d.wav" % i)) for i, text in enumerate(OTHERS)]


def taken(extra):
    out = subprocess.run([listen, *extra, *files], check=True, capture_output=True, text=True).stdout
    heard = dict(line.split("\t", 1) for line in out.splitlines() if "\t" in line)
    return sum(1 for path, text in zip(files, OTHERS) if heard.get(path) == text)


before = taken([])
after = taken(["--warp", warp, "--adaptation", home + "/adaptation.txt"])
log("the voice's other commands taken: %d of %d before, %d after (warp %s)" % (before, len(OTHERS), after, warp))
if after <= before:
    fail("the check did not help: %d before, %d after" % (before, after))
log("PASS: voice check")
