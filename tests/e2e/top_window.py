"""Top window mode under a real window manager: the main window goes to the centre of the screen,
stays above another window that is activated over it, comes back to the centre after being moved
away, and shows its notice; switched off, the other window can cover it again. Openbox stands in
for the desktop's window manager; the test display has none of its own."""
import os
import shutil
import subprocess
import sys
import time

from e2e_support import temporary_home
from e2e_support import extents, fail, find, log, press, screenshot, showing, wait_for

program, shots = sys.argv[1], sys.argv[2]
if not shutil.which("openbox"):
    log("openbox is not installed: run the tests through scripts/test.sh")
    sys.exit(77)

home = temporary_home(prefix="hushby-e2e-top-")
config, dd = home + "/config", home + "/dd"
for d in (config + "/The Hushby", dd):
    os.makedirs(d)
with open(config + "/The Hushby/The Hushby.ini", "w") as f:
    f.write("[Settings]\nName=Smith\nHomePhone=555-0100\nUsePassword=False\n")
env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=home + "/data",
           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")


def x(*args):
    return subprocess.run(list(args), capture_output=True, text=True).stdout


def root_property(name):
    return x("xprop", "-root", name)


def window_id(name):
    ids = x("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name).split()
    return int(ids[-1]) if ids else None


def stacking():
    """Managed windows from bottom to top."""
    text = root_property("_NET_CLIENT_LIST_STACKING")
    if "#" not in text:
        return []
    return [int(w.strip(), 16) for w in text.split("#", 1)[1].split(",") if w.strip()]


def above(upper, lower):
    order = stacking()
    return upper in order and lower in order and order.index(upper) > order.index(lower)


def screen_size():
    w, h = x("xdotool", "getdisplaygeometry").split()
    return int(w), int(h)


def activate(wid):
    subprocess.run(["xdotool", "windowactivate", str(wid)], check=False)
    subprocess.run(["xdotool", "windowraise", str(wid)], check=False)


wm_log = open(home + "/openbox.log", "w")
wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=wm_log, stderr=subprocess.STDOUT)
other = proc = None
try:
    wait_for("openbox", lambda: "window id" in root_property("_NET_SUPPORTING_WM_CHECK"))

    proc = subprocess.Popen([program, "--data-dir", dd], env=env)
    main = wait_for("the main window", lambda: find("frame", "The Hushby v2.0"))
    splash = find("frame", "The Hushby")
    if splash is not None:
        wait_for("the splash to close", lambda: not showing(splash), timeout=8)
    main_id = wait_for("the main window on the X server", lambda: window_id("The Hushby v2.0"))

    other = subprocess.Popen(["xmessage", "-center", "-title", "Another window",
                              "Another window over the program " * 4])
    other_id = wait_for("the other window", lambda: window_id("Another window"))
    # Without the mode the other window covers the program: the check below can tell.
    activate(other_id)
    wait_for("the other window above the program", lambda: above(other_id, main_id), timeout=5)

    press(find("push button", "Make Top Window", main))
    main_id = wait_for("the program above the other window",
                       lambda: (lambda wid: wid if wid and above(wid, other_id) else None)(window_id("The Hushby v2.0")),
                       timeout=5)
    if "_NET_WM_STATE_ABOVE" not in x("xprop", "-id", str(main_id), "_NET_WM_STATE"):
        fail("the window manager was not asked to keep the program above")

    sw, sh = screen_size()

    def centred():
        x0, y0, w, h = extents(main)
        return (x0, y0) == (sw // 2 - w // 2, sh // 2 - h // 2)

    wait_for("the main window at the centre", centred, timeout=5)
    wait_for("the notice", lambda: find("label", "Top Window is enabled.", main), timeout=5)

    # Activated and raised, the other window still stays below: once the window manager has
    # made it the active window, it has acted on the raise too.
    activate(other_id)
    wait_for("the other window active",
             lambda: x("xdotool", "getactivewindow").strip() == str(other_id), timeout=5)
    if not above(main_id, other_id):
        fail("the other window covered the program in top window mode")
    screenshot(os.path.join(shots, "top-window.png"))

    # Moved away, it comes back within the half minute.
    subprocess.run(["xdotool", "windowmove", str(main_id), "20", "20"], check=True)
    wait_for("the window moved away", lambda: extents(main)[:2] == (20, 20), timeout=5)
    moved_at = time.monotonic()
    wait_for("the main window back at the centre", centred, timeout=35)
    log("back at the centre after %.1f s" % (time.monotonic() - moved_at))

    press(find("push button", "Make Top Window", main))
    main_id = wait_for("the topmost placement to end",
                       lambda: (lambda wid: wid if wid and "_NET_WM_STATE_ABOVE" not in
                                x("xprop", "-id", str(wid), "_NET_WM_STATE") else None)(window_id("The Hushby v2.0")),
                       timeout=5)
    if not centred():
        fail("ending the mode moved the window")
    activate(other_id)
    wait_for("the other window above the program again", lambda: above(other_id, main_id), timeout=5)

    press(find(None, "Close Hushby", main))
    code = proc.wait(timeout=10)
    if code != 0:
        fail("the program ended with %d" % code)
    proc = None
    log("top window mode under openbox: ok")
finally:
    for p in (proc, other, wm):
        if p is not None and p.poll() is None:
            p.terminate()
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
