"""A family room: what the program plays reaches its own microphone, as a laptop's speakers do
across a table. "alarm off" said over the sounding alarm at equal loudness ends it; its own
answers and read-out numbers start no call."""
import os
import subprocess
import sys
import time

from e2e_support import temporary_home
from e2e_support import (fail, find, in_room, level, log, record_room, recording_dialer, samples, say_in_room,
                         screenshot, showing, turn_down, wait_for, write_today_info)

program, shots = sys.argv[1], sys.argv[2]
if not os.environ.get("HUSHBY_TEST_AUDIO"):
    log("no test audio server: run the tests through scripts/test.sh")
    sys.exit(77)

home = temporary_home(prefix="hushby-e2e-room-")
config, data, dd = home + "/config", home + "/data", home + "/dd"
for d in (config + "/The Hushby", data, dd):
    os.makedirs(d)
calls = recording_dialer(home, config, data)
with open(config + "/The Hushby/The Hushby.ini", "w") as f:
    f.write("[Settings]\nName=Smith\nHomePhone=555-0100\nVoiceOn=True\nTalk=True\nAutoDial=True\n"
            "UseAlarm=True\n")
write_today_info(dd, {"WeAreAt": "Riverside Theatre", "PolicePhone": "555-0111"})

FRAME = 0.05  # seconds a loudness frame covers

# Equal loudness at the microphone: the program's stream is turned down so that its alarm is as
# loud there as the voice that says the commands.
probe = os.path.join(home, "probe")
os.makedirs(probe)
subprocess.run(["flite", "-voice", "rms", "-t", "alarm off", "-o", probe + "/v.wav"], check=True)
subprocess.run(["sox", probe + "/v.wav", "-r", "16000", "-c", "1", "-b", "16", probe + "/v16.wav"], check=True)
subprocess.run(["sox", os.path.join(os.path.dirname(program), "alarm.wav"), "-r", "16000", "-c", "1", "-b", "16",
                probe + "/a16.wav"], check=True)
factor = min(1.0, level(probe + "/v16.wav") / level(probe + "/a16.wav"))
log("the program's stream at %.3f of its level" % factor)


def frame_levels(path):
    data, rate = samples(path)
    n = int(rate * FRAME)
    return [level_of(data[i:i + n]) for i in range(0, len(data), n)]


def level_of(part):
    return (sum(s * s for s in part) / len(part)) ** 0.5 if part else 0.0


def last_loud(levels, start, end, threshold):
    """The time of the last frame louder than threshold between start and end, or None."""
    found = None
    for i in range(int(start / FRAME), min(len(levels), int(end / FRAME))):
        if levels[i] > threshold:
            found = i * FRAME
    return found


env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=data, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
heard = home + "/room.wav"
marks = {}
with in_room():
    recorder = record_room(heard)
    began = time.monotonic()
    proc = subprocess.Popen([program, "--data-dir", dd], env=env)
    try:
        main = wait_for("the main window", lambda: find("frame", "The Hushby v2.0"))
        splash = wait_for("the splash", lambda: find("frame", "The Hushby"))
        wait_for("the splash to close", lambda: not showing(splash), timeout=8)
        turn_down(proc.pid, factor)

        say_in_room("hushby", home)
        time.sleep(1.5)
        say_in_room("alarm on", home)
        time.sleep(8)  # "Intruder! ... Intruder!", then the siren
        marks["alarm"] = time.monotonic() - began
        screenshot(shots + "/main-window-room-alarm.png", main)
        say_in_room("alarm off", home)
        marks["alarm off said"] = time.monotonic() - began
        time.sleep(6)

        # Its own words come back to the microphone: "Calling Police Now!", the number read out.
        say_in_room("hushby", home)
        time.sleep(1.5)
        say_in_room("call police", home)
        wait_for("the call", lambda: os.path.exists(calls) and "tel:5550111" in open(calls).read(), timeout=15)
        time.sleep(6)
        say_in_room("hushby", home)
        time.sleep(1.5)
        say_in_room("turn off auto dial", home)
        time.sleep(4)
        say_in_room("hushby", home)
        time.sleep(1.5)
        say_in_room("call police", home)
        time.sleep(10)  # "Auto Dial is not on ...", "Calling Police Now!", the number read out
    finally:
        if proc.poll() is None:
            proc.terminate()
            proc.wait(timeout=10)
        stopped = time.monotonic() - began
        recorder.terminate()
        recorder.wait(timeout=10)

levels = frame_levels(heard)
data, rate = samples(heard)
late = stopped - len(data) / rate
marks = {k: v - late for k, v in marks.items()}
alarm_level = max(levels[int((marks["alarm"] - 1) / FRAME):int(marks["alarm"] / FRAME)], default=0)
quiet = max(200.0, alarm_level / 8)
log("times:", ", ".join("%s %.2f" % kv for kv in marks.items()), "alarm level %.0f" % alarm_level)
if alarm_level < 400:
    fail("the alarm was not heard in the room (level %.0f)" % alarm_level)

ended = last_loud(levels, marks["alarm off said"], marks["alarm off said"] + 6, quiet)
if ended is not None and ended > marks["alarm off said"] + 3:
    fail("the alarm still sounded %.1f s after \"alarm off\" was said" % (ended - marks["alarm off said"]))

with open(calls) as f:
    got = f.read().split()
if got != ["tel:5550111"]:
    fail("the dialer was given %r: the program's own words started a call" % got)
log("PASS: the alarm ended within %.1f s of \"alarm off\" at equal loudness, and its own "
    "answers started no call" % ((ended or marks["alarm off said"]) - marks["alarm off said"]))
