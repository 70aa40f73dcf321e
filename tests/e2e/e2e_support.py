"""Drives the real program from outside: finds its windows and controls through the
accessibility bus, moves the real pointer with xdotool and takes screenshots with import."""
import array
import atexit
import contextlib
import math
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time
import wave

import pyatspi


def temporary_home(prefix):
    """A folder for one test's files, removed when the test ends, passed or failed."""
    home = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, home, ignore_errors=True)
    return home


def log(*args):
    print(*args, flush=True)


def fail(message):
    log("FAIL:", message)
    sys.exit(1)


def walk(acc):
    try:
        yield acc
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                yield from walk(child)
    except Exception:  # a window closing under us
        return


def program_app(app_name="The Hushby"):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == app_name:
            return app
    return None


def top_window(name):
    """A shown top-level window of the program; looking only at the top level keeps this quick."""
    app = program_app()
    for i in range(app.childCount if app else 0):
        try:
            w = app.getChildAtIndex(i)
            if w is not None and w.name == name and showing(w):
                return w
        except Exception:
            continue
    return None


def find(role=None, name=None, within=None, app_name="The Hushby"):
    root = within or program_app(app_name)
    if root is None:
        return None
    for acc in walk(root):
        try:
            if (role is None or acc.getRoleName() == role) and (name is None or acc.name == name):
                return acc
        except Exception:
            continue
    return None


def wait_for(what, fn, timeout=15.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        result = fn()
        if result:
            return result
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def showing(acc):
    try:
        return acc is not None and acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def centre(acc):
    x, y, w, h = extents(acc)
    return x + w // 2, y + h // 2


def click_at(x, y, button=1):
    """Clicks at once: for presses that are timed. --sync would wait for a pointer move that never
    comes when the pointer is already there."""
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    time.sleep(0.05)
    subprocess.run(["xdotool", "click", str(button)], check=True)


def click(acc, button=1):
    x, y = centre(acc)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
    subprocess.run(["xdotool", "click", str(button)], check=True)


def press(acc):
    """Presses through the accessibility action, as a screen reader or switch access does."""
    action = acc.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    if "press" not in names:
        fail("%r has no press action, only %r" % (acc.name, names))
    action.doAction(names.index("press"))


def set_text(acc, text):
    """Sets a box's text whole, as dictation tools do: no key is typed."""
    if not acc.queryEditableText().setTextContents(text):
        fail("%r did not take its text" % acc.name)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)


def screenshot(path, acc=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    args = ["import", "-window", "root"]
    if acc is not None:
        x, y, w, h = extents(acc)
        args += ["-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage"]
    subprocess.run(args + [path], check=True)
    log("screenshot:", path)


def synthesise(text, path):
    """Speech as a microphone would carry it: 16 kHz mono with a little silence around it."""
    raw = path + ".raw.wav"
    subprocess.run(["flite", "-voice", "rms", "-t", text, "-o", raw], check=True)
    subprocess.run(["sox", raw, "-r", "16000", "-c", "1", "-b", "16", path, "pad", "0.3", "0.6"], check=True)


def say(text, workdir):
    """Plays the text into the virtual microphone."""
    wav = os.path.join(workdir, text.replace(" ", "-") + ".wav")
    synthesise(text, wav)
    subprocess.run(["paplay", "--device=micfeed", wav], check=True)


def samples(path):
    """The samples of a mono 16-bit wave and its rate."""
    with wave.open(path) as w:
        return array.array("h", w.readframes(w.getnframes())), w.getframerate()


def loudness(path):
    data, _ = samples(path)
    return max((abs(s) for s in data), default=0)


def record_speaker(path):
    """Starts recording what the program plays; terminate() the result to stop."""
    return subprocess.Popen(["parecord", "--device=speaker.monitor", "--channels=1", "--rate=16000",
                             "--file-format=wav", path])


def level(path, start=0.0, end=None):
    """The root mean square of a mono 16-bit wave between two times in seconds."""
    data, rate = samples(path)
    part = data[int(start * rate):None if end is None else int(end * rate)]
    return math.sqrt(sum(s * s for s in part) / len(part)) if part else 0.0


def recording_dialer(home, config, data):
    """Makes a tel: handler that only writes down what it was given; returns the file it writes."""
    calls = home + "/calls.txt"
    dialer = home + "/record-call.sh"
    with open(dialer, "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' % calls)
    os.chmod(dialer, stat.S_IRWXU)
    os.makedirs(data + "/applications", exist_ok=True)
    with open(data + "/applications/test-dialer.desktop", "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Test Dialer\nExec=%s %%u\n"
                "MimeType=x-scheme-handler/tel;\n" % dialer)
    with open(config + "/mimeapps.list", "w") as f:
        f.write("[Default Applications]\nx-scheme-handler/tel=test-dialer.desktop\n")
    return calls


# Today's information, laid out as the program stores it: field -> (offset, width).
INFO_FIELDS = {
    "WeAreAt": (2, 255), "WherePhone": (257, 14), "FromTime": (271, 8), "ToTime": (279, 8),
    "WhereAddress": (287, 255), "BackupPhone": (542, 14), "BackupRelation": (556, 55),
    "HomeAddress": (611, 255), "PolicePhone": (866, 14), "HospitalPhone": (880, 14),
    "AmbulancePhone": (894, 14), "PoisonControlPhone": (908, 14), "FirePhone": (922, 14),
    "Bedtime": (2607, 8), "FriendsAllowed": (5909, 3),
}


def write_today_info(data_dir, values):
    record = bytearray(b" " * 5912)
    record[0:2] = struct.pack("<h", 1)
    for name, text in values.items():
        off, width = INFO_FIELDS[name]
        record[off:off + width] = text.encode("cp1252").ljust(width)[:width]
    with open(data_dir + "/Hushby.dta", "wb") as f:
        f.write(record)


def pactl(*args):
    return subprocess.run(["pactl", *args], check=True, capture_output=True, text=True).stdout.strip()


def remap_microphone(master):
    """Makes the microphone "mic" hear master (a source) from now on."""
    for line in pactl("list", "short", "modules").splitlines():
        fields = line.split("\t")
        if len(fields) > 2 and fields[1] == "module-remap-source" and "source_name=mic" in fields[2].split():
            pactl("unload-module", fields[0])
    pactl("load-module", "module-remap-source", "master=%s" % master, "source_name=mic")
    pactl("set-default-source", "mic")


@contextlib.contextmanager
def in_room():
    """A program started within plays into the test services' room and hears it: what it plays
    reaches its own microphone, mixed with what say_in_room() says. The microphone keeps its name,
    as the program may have chosen it by name."""
    sink = pactl("get-default-sink")
    pactl("set-default-sink", "room")
    remap_microphone("room.monitor")
    try:
        yield
    finally:
        pactl("set-default-sink", sink)
        remap_microphone("micfeed.monitor")


def program_streams(pid):
    """The numbers of the sound server's playing streams that the process opened."""
    found, current = [], None
    for line in pactl("list", "sink-inputs").splitlines():
        line = line.strip()
        if line.startswith("Sink Input #"):
            current = line.split("#")[1]
        elif line == 'application.process.id = "%d"' % pid and current:
            found.append(current)
    return found


def turn_down(pid, factor):
    """Sets the program's output in the room to a linear factor of its own level, as its speakers
    across a table would reach the microphone."""
    streams = wait_for("the program's sound output", lambda: program_streams(pid), timeout=20)
    for stream in streams:
        pactl("set-sink-input-volume", stream, "%.4f" % factor)


def say_in_room(text, workdir, voice="rms"):
    """Says the text into the room; returns when it has been said."""
    wav = os.path.join(workdir, "%s-%s.wav" % (voice, text.replace(" ", "-")))
    if not os.path.exists(wav):
        raw = wav + ".raw.wav"
        subprocess.run(["flite", "-voice", voice, "-t", text, "-o", raw], check=True)
        subprocess.run(["sox", raw, "-r", "16000", "-c", "1", "-b", "16", wav, "pad", "0.3", "0.6"], check=True)
    subprocess.run(["paplay", "--device=room", wav], check=True)
    return wav


def record_room(path):
    """Starts recording everything heard in the room; terminate() the result to stop."""
    return subprocess.Popen(["parecord", "--device=room.monitor", "--channels=1", "--rate=16000",
                             "--file-format=wav", path])
