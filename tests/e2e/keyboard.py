"""The real program with the keyboard alone, as a person without a mouse uses it: no pointer moves,
no accessibility actions, only keys. The accessibility bus is only read, to see where the focus
is and what the windows show. Today's information is filled in and saved through the wizard, a
sitter added and saved, Options opened from Help & Options and closed again, and a phone picture
pressed with Space reads the number out and dials it. A window manager runs, as on a desktop: it
hands the keyboard back to the main window when a dialog closes."""
import os
import shutil
import subprocess
import sys
import time

import pyatspi

from e2e_support import temporary_home
from e2e_support import (fail, find, log, loudness, record_speaker, recording_dialer, screenshot, showing, walk,
                         wait_for, write_today_info)

program, shots = sys.argv[1], sys.argv[2]
audio = bool(os.environ.get("HUSHBY_TEST_AUDIO"))
if not shutil.which("openbox"):
    log("openbox is not installed: run the tests through scripts/test.sh")
    sys.exit(77)

home = temporary_home(prefix="hushby-e2e-keys-")
config, data, dd = home + "/config", home + "/data", home + "/dd"
for d in (config + "/The Hushby", data, dd):
    os.makedirs(d)
calls = recording_dialer(home, config, data)
with open(config + "/The Hushby/The Hushby.ini", "w") as f:
    f.write("[Settings]\nName=Smith\nHomePhone=555-0100\nTalk=True\nAutoDial=True\n")
write_today_info(dd, {"WeAreAt": "Riverside Theatre", "PolicePhone": "555-0111"})
env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=data, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")


def key(*names):
    for name in names:
        subprocess.run(["xdotool", "key", name], check=True)
        time.sleep(0.15)


def type_keys(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)


def has_focus(acc):
    return acc is not None and acc.getState().contains(pyatspi.STATE_FOCUSED)


def focused(root):
    """The innermost control with the focus. The current tab always says it is focused; it is
    only when its tab row is. A text box's unnamed inside says so too; the box is meant."""
    found = None
    for acc in walk(root):
        try:
            role = acc.getRoleName()
            if role == "filler" and not acc.name and found is not None:
                continue
            if has_focus(acc) and (role != "page tab" or has_focus(acc.parent)):
                found = acc
        except Exception:
            continue
    return found


def focus_name(root):
    acc = focused(root)
    return None if acc is None else acc.name


def tab_to(root, name, role=None, limit=40):
    """Presses Tab until the focus is on the named control; fails if it never comes."""
    seen = []
    for _ in range(limit):
        acc = focused(root)
        if acc is not None and acc.name == name and (role is None or acc.getRoleName() == role):
            return acc
        seen.append(None if acc is None else "%s %r" % (acc.getRoleName(), acc.name))
        key("Tab")
        time.sleep(0.1)
    screenshot(shots + "/keyboard-no-%s.png" % name.replace(" ", "-").lower())
    fail("Tab never reached %r; it went %r" % (name, seen))


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def window(name, role=None):
    acc = find(role, name)
    return acc if showing(acc) else None


def wm_running():
    out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    return "window id" in out


heard = home + "/speaker.wav"
recorder = record_speaker(heard) if audio else None
wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
proc = None
try:
    wait_for("openbox", wm_running)
    proc = subprocess.Popen([program, "--data-dir", dd], env=env)
    main = wait_for("the main window", lambda: find("frame", "The Hushby v2.0"))
    splash = find("frame", "The Hushby")
    if splash is not None:
        wait_for("the splash to close", lambda: not showing(splash), timeout=8)
    wait_for("the keyboard focus in the main window", lambda: focused(main), timeout=8)

    # Today's information: the wizard from its panel button, a box typed into, saved by Close.
    tab_to(main, "Setup Wizard", "push button")
    screenshot(shots + "/keyboard-focus-on-setup-wizard.png", main)
    key("Return")
    wizard = wait_for("the wizard", lambda: window("Setup Wizard", "dialog"))
    time.sleep(0.4)
    box = tab_to(wizard, "Where you'll be", "text")
    key("ctrl+a")
    type_keys("Opera, then dinner")
    wait_for("the typed text", lambda: text_of(box) == "Opera, then dinner", timeout=5)
    key("alt+c")
    wait_for("the wizard to close", lambda: not window("Setup Wizard", "dialog"), timeout=5)
    wait_for("the main window to show what was typed", lambda: find("label", "Opera, then dinner", main), timeout=5)

    # A sitter added and saved; the list closed by its Close button, pressed with Enter.
    tab_to(main, "Sitter List", "push button")
    key("space")
    sitters = wait_for("the sitter list", lambda: window("Sitter List", "dialog"))
    time.sleep(0.4)
    key("alt+a")
    wait_for("Add New Sitter to become Save", lambda: find("push button", "Save", sitters), timeout=5)
    tab_to(sitters, "Sitter's Name:", "text")
    type_keys("Ann Keys")
    tab_to(sitters, "Save", "push button")
    key("Return")
    wait_for("the saved sitter", lambda: find("push button", "Add New Sitter", sitters), timeout=5)
    with open(dd + "/Hushby.brw", "rb") as f:
        stored = f.read()
    if b"Ann Keys" not in stored:
        fail("the sitter was not saved")
    tab_to(sitters, "Close", "push button")
    key("KP_Enter")
    wait_for("the sitter list to close", lambda: not window("Sitter List", "dialog"), timeout=5)

    # Options from Help & Options, and back.
    tab_to(main, "Help & Options", "push button")
    key("Return")
    menu = wait_for("the topic menu", lambda: window("Select Topic"))
    time.sleep(0.3)
    tab_to(menu, "Options", "push button")
    screenshot(shots + "/keyboard-topic-menu.png", menu)
    key("Return")
    options = wait_for("the options", lambda: window("Options", "dialog"))
    time.sleep(0.3)
    screenshot(shots + "/keyboard-options.png", options)
    key("Escape")
    wait_for("the options to close", lambda: not window("Options", "dialog"), timeout=5)
    wait_for("the focus back in the main window", lambda: focused(main), timeout=5)

    # The police number from its phone picture: the tab with the arrow keys, the picture with Tab.
    tab_to(main, "Where?", "page tab")
    key("Right")
    wait_for("the Emergency page", lambda: focus_name(main) == "Emergency", timeout=5)
    tab_to(main, "Phone: Police", "push button")
    time.sleep(0.3)
    screenshot(shots + "/keyboard-focus-on-phone-picture.png", main)
    key("space")
    wait_for("the call", lambda: os.path.exists(calls) and "tel:5550111" in open(calls).read(), timeout=15)
    time.sleep(3)
    if focused(main) is None or focused(main).name != "Phone: Police":
        fail("the phone picture lost the focus")
finally:
    for p in (proc, wm):
        if p is not None and p.poll() is None:
            p.terminate()
            p.wait(timeout=10)
    if recorder is not None:
        recorder.terminate()
        recorder.wait(timeout=10)

with open(calls) as f:
    got = f.read().split()
if got != ["tel:5550111"]:
    fail("the dialer was given %r" % got)
if audio:
    peak = loudness(heard)
    if peak < 1000:
        fail("the number was not read out (speaker peak %d)" % peak)
log("PASS: keyboard only")
