"""Damaged files met by the real program: today's information and the sitter file cut short, the
password file cut to 5 bytes, the settings file full of random bytes, and leftovers of saves cut
short. At start each damaged file is named in a message, a copy of it is kept beside it, what can
still be read is shown, and nothing is written before a save. Then, with the password switched
on, the cut password file keeps the sitter list locked and says why."""
import glob
import os
import struct
import subprocess
import sys
import time

from e2e_support import (INFO_FIELDS, click, fail, find, log, press, screenshot, showing, temporary_home, top_window,
                         type_text, wait_for, walk)

program, shots = sys.argv[1], sys.argv[2]
home = temporary_home(prefix="hushby-e2e-damaged-")
config, dd = home + "/config", home + "/dd"
for d in (config + "/The Hushby", dd, home + "/data/the-hushby"):
    os.makedirs(d)
env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=home + "/data",
           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
info, sitters = dd + "/Hushby.dta", dd + "/Hushby.brw"
ini = config + "/The Hushby/The Hushby.ini"
password_file = home + "/data/the-hushby/lghfil.brw"


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


# Today's information cut in half: "where" and the police number still lie whole in it.
record = bytearray(b" " * 5912)
record[0:2] = struct.pack("<h", 1)
for name, text in {"WeAreAt": "At Grandma's", "PolicePhone": "555-0199", "FriendsAllowed": "Yes"}.items():
    off, width = INFO_FIELDS[name]
    record[off:off + width] = text.encode("cp1252").ljust(width)
write(info, bytes(record[:2956]))
# One whole sitter and 405 bytes of the next.
sitter = bytearray(b" " * 811)
sitter[0:2] = struct.pack("<h", 1)
sitter[2:2 + 9] = b"Ann Smith"
write(sitters, bytes(sitter) + bytes(sitter[:405]))
write(password_file, b"Secre")
garbage = bytes.fromhex("8f00e3a71b5cff10d2447e0a9c31") * 8
write(ini, garbage)
# Leftovers of saves cut short, old enough to be no save in progress, beside a file of someone else's.
for name in ("evenings.tsv.Ab12Cd", "notes.txt.Ab12Cd"):
    write(dd + "/" + name, b"left over")
    os.utime(dd + "/" + name, (time.time() - 3600, time.time() - 3600))
before = {path: read(path) for path in (info, sitters, password_file)}


def texts(window):
    return [acc.name for acc in walk(window) if acc.getRoleName() == "label" and acc.name]


def read_messages(count, shot="damaged-file"):
    """Reads and closes the start's messages; returns their texts."""
    said = []
    for i in range(count):
        box = wait_for("message %d of %d" % (i + 1, count), lambda: top_window("Damaged File"))
        text = "\n".join(t for t in texts(box) if "The file" in t)
        if not text:
            fail("the message says nothing about a file: %r" % texts(box))
        said.append(text)
        time.sleep(0.3)
        screenshot(shots + "/%s-%d.png" % (shot, i + 1), box)
        press(wait_for("OK", lambda: find("push button", "OK", box)))
        wait_for("the message to close", lambda: not showing(box), timeout=5)
    return said


def copies_of(path):
    return sorted(glob.glob(glob.escape(path) + ".damaged-*"))


def settled(main):
    splash = find("frame", "The Hushby")
    if splash is not None:
        wait_for("the splash to close", lambda: not showing(splash), timeout=8)


proc = subprocess.Popen([program, "--data-dir", dd], env=env)
try:
    said = read_messages(4)
    for path, how in ((info, "is cut short: 2956 bytes of its 5912 bytes"),
                      (sitters, "ends in a cut record: after 1 whole record come 405 bytes of the next"),
                      (ini, "does not hold settings"),
                      (password_file, "is cut short: 5 bytes of its 14 bytes")):
        if not any(path in text and how in text for text in said):
            fail("no message says %s %s: %r" % (path, how, said))
    if any("Wrong Password" in text for text in said):
        fail("a message blames the password")

    # The settings were moved aside, so the first-start steps follow.
    dialog = wait_for("Personal Information", lambda: find("dialog", "Personal Information"))
    click(find("text", "Family Name", dialog))
    type_text("Smith")
    click(find("push button", "Save", dialog))
    main = wait_for("the main window", lambda: find("frame", "The Hushby v2.0"))
    settled(main)
    started = wait_for("Getting Started", lambda: showing(find("dialog", "Getting Started"))
                       and find("dialog", "Getting Started"), timeout=5)
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    wait_for("Getting Started to close", lambda: not showing(started), timeout=5)
    for value in ("At Grandma's", "555-0199"):
        if not find("label", value, main):
            fail("the main window does not show %r, which the cut file still holds whole" % value)
    time.sleep(0.3)
    screenshot(shots + "/damaged-main-window.png", main)

    # Nothing written over, a copy of each damaged data file beside it, the settings kept aside.
    for path, old in before.items():
        if read(path) != old:
            fail("%s was changed before any save" % path)
    for path in (info, sitters):
        kept = copies_of(path)
        if len(kept) != 1 or read(kept[0]) != before[path]:
            fail("no whole copy of %s was kept: %r" % (path, kept))
    if copies_of(password_file):
        fail("the password was copied")
    kept = copies_of(ini)
    if len(kept) != 1 or read(kept[0]) != garbage:
        fail("the damaged settings were not kept aside: %r" % kept)
    if b"Name=Smith" not in read(ini):
        fail("the settings did not start afresh")
    left = sorted(os.path.basename(p) for p in glob.glob(dd + "/*.Ab12Cd"))
    if left != ["notes.txt.Ab12Cd"]:
        fail("the leftovers are %r: only our own should have gone" % left)

    # The whole sitter record is listed.
    press(find("push button", "Sitter List", main))
    listing = wait_for("the sitter list", lambda: find("dialog", "Sitter List"))
    name_box = wait_for("the name box", lambda: find("text", "Sitter's Name:", listing))
    t = name_box.queryText()
    if t.getText(0, t.characterCount) != "Ann Smith":
        fail("the sitter list shows %r" % t.getText(0, t.characterCount))
    press(find("push button", "Close", listing))
    wait_for("the sitter list to close", lambda: not showing(listing), timeout=5)
    if read(sitters) != before[sitters]:
        fail("the sitter file was changed by looking at it")

    # The wizard's Close saves: the fields that were whole are saved whole, the copy stays.
    click(find(None, "Setup Wizard", main))
    wizard = wait_for("the wizard", lambda: find("dialog", "Setup Wizard"))
    time.sleep(0.3)
    press(find("push button", "Close", wizard))
    wait_for("the wizard to close", lambda: not showing(find("dialog", "Setup Wizard")), timeout=5)
    saved = read(info)
    off, width = INFO_FIELDS["WeAreAt"]
    if len(saved) != 5912 or saved[off:off + width].rstrip() != b"At Grandma's":
        fail("the save lost what the cut file held: %r" % saved[off:off + 40])
    if read(copies_of(info)[0]) != before[info]:
        fail("the copy changed")
    click(find(None, "Close Hushby", main))
    if proc.wait(timeout=10) != 0:
        fail("the program did not end cleanly")

    # With the password on, the cut password file locks the protected windows and says why.
    with open(ini, "a") as f:
        f.write("UsePassword=True\n")
    proc = subprocess.Popen([program, "--data-dir", dd], env=env)
    # The sitter file, still cut, is told of again; its copy from the first start still keeps it.
    said = read_messages(2, "damaged-file-again")
    if not any(password_file in text for text in said) or not any(sitters in text for text in said):
        fail("the start's messages do not name the password and sitter files: %r" % said)
    if len(copies_of(sitters)) != 1:
        fail("the sitter file was copied again: %r" % copies_of(sitters))
    main = wait_for("the main window", lambda: find("frame", "The Hushby v2.0"))
    settled(main)
    press(find("push button", "Sitter List", main))
    box = wait_for("the password file's message", lambda: top_window("Password File Damaged"))
    text = "\n".join(texts(box))
    if password_file not in text or "stay locked" not in text:
        fail("the message does not say where the file is and what follows: %r" % text)
    time.sleep(0.3)
    screenshot(shots + "/damaged-password.png", box)
    if top_window("Password") or top_window("Wrong Password!"):
        fail("the password was asked for although it cannot be read")
    press(find("push button", "OK", box))
    wait_for("the message to close", lambda: not showing(box), timeout=5)
    time.sleep(0.5)
    if find("dialog", "Sitter List"):
        fail("the sitter list opened with a damaged password file")
    if read(password_file) != before[password_file]:
        fail("the password file was changed")
    log("PASS: damaged files")
finally:
    if proc.poll() is None:
        proc.kill()
