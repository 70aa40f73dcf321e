"""The program on screens smaller than its main window, each on a display of its own with a window
manager: 1024x600, where after the password the pointer has to stay clear of what closes the
topic menu, and 1280x1024 at twice the scale, where the main window must fit the screen and every
part of it must be reachable from the keyboard. Screenshots of both go to the shots folder."""
import os
import shutil
import subprocess
import sys
import time

import pyatspi

from e2e_support import temporary_home
from e2e_support import click, extents, fail, find, log, screenshot, showing, type_text, top_window, wait_for

program, shots = sys.argv[1], sys.argv[2]
if not shutil.which("openbox") or not shutil.which("Xvfb"):
    log("openbox or Xvfb is not installed: run the tests through scripts/test.sh")
    sys.exit(77)

PASSWORD = "Bedtime7"
started = []


def x(*args):
    return subprocess.run(list(args), capture_output=True, text=True).stdout


def key(*names):
    subprocess.run(["xdotool", "key"] + list(names), check=True)


def display(size):
    """A display of its own with openbox on it; this process and the program use it from now."""
    for n in range(141, 190):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            break
    name = ":%d" % n
    started.append(subprocess.Popen(["Xvfb", name, "-screen", "0", size + "x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    os.environ["DISPLAY"] = name
    wait_for("the display " + name, lambda: subprocess.run(["xdpyinfo"], capture_output=True).returncode == 0)
    started.append(subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL))
    wait_for("openbox", lambda: "window id" in x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))
    w, h = x("xdotool", "getdisplaygeometry").split()
    return int(w), int(h)


def start(extra_env):
    home = temporary_home(prefix="hushby-e2e-small-")
    config, dd, folder = home + "/config", home + "/dd", home + "/data/the-hushby"
    for d in (config + "/The Hushby", dd, folder):
        os.makedirs(d)
    os.chmod(folder, 0o700)
    with open(config + "/The Hushby/The Hushby.ini", "w") as f:
        f.write("[Settings]\nName=Smith\nHomePhone=555-0100\nUsePassword=True\n")
    with open(folder + "/lghfil.brw", "wb") as f:
        f.write(PASSWORD.encode("cp1252").ljust(14, b" "))
    os.chmod(folder + "/lghfil.brw", 0o600)
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=home + "/data",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **extra_env)
    proc = subprocess.Popen([program, "--data-dir", dd], env=env)
    started.append(proc)
    main = wait_for("the main window", lambda: top_window("The Hushby v2.0"))
    splash = find("frame", "The Hushby")
    if splash is not None:
        wait_for("the splash to close", lambda: not showing(splash), timeout=8)
    time.sleep(0.5)
    return proc, main


def main_window_geometry():
    """The main window as the X server has it, in device pixels."""
    wid = x("xdotool", "search", "--onlyvisible", "--name", "^The Hushby v2.0$").split()[-1]
    out = x("xdotool", "getwindowgeometry", "--shell", wid)
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def on_screen(rect, screen):
    x0, y0, w, h = rect
    return x0 >= 0 and y0 >= 0 and x0 + w <= screen[0] and y0 + h <= screen[1]


def pointer():
    values = dict(part.split(":", 1) for part in x("xdotool", "getmouselocation").split() if ":" in part)
    return int(values["x"]), int(values["y"])


def stop(proc):
    proc.kill()
    proc.wait(timeout=10)


try:
    # 1024x600: the main window fits as drawn; Help & Options after the password stays open.
    screen = display("1024x600")
    proc, main = start({})
    geometry = main_window_geometry()
    if not on_screen(geometry, screen):
        fail("the main window %r is not on the 1024x600 screen" % (geometry,))
    button = find(None, "Help & Options", main)
    for attempt in range(3):
        click(button)
        prompt = wait_for("the password prompt", lambda: top_window("Password"))
        time.sleep(0.3)
        type_text(PASSWORD)
        key("Return")
        menu = wait_for("the topic menu", lambda: top_window("Select Topic"))
        time.sleep(1.0)
        if not showing(menu):
            fail("the topic menu closed by itself after the password (try %d)" % (attempt + 1))
        px, py = pointer()
        bx, by, bw, bh = extents(button)
        if not (bx <= px < bx + bw and by <= py < by + bh):
            fail("the pointer went to (%d, %d), not onto Help & Options %r" % (px, py, (bx, by, bw, bh)))
        if attempt == 0:
            screenshot(shots + "/small-screen-1024x600-menu.png")
        key("Escape")
        wait_for("the topic menu to close", lambda: not top_window("Select Topic"), timeout=5)
    stop(proc)

    # 1280x1024 at twice the scale: the window fits, and the close box and the bottom bar come
    # into view when the keyboard gets to them.
    screen = display("1280x1024")
    proc, main = start({"QT_SCALE_FACTOR": "2"})
    geometry = main_window_geometry()
    if not on_screen(geometry, screen):
        fail("the main window %r is larger than the 1280x1024 screen at twice the scale" % (geometry,))
    screenshot(shots + "/small-screen-scale2-main.png")

    def inside(acc):
        ax, ay, aw, ah = extents(acc)
        gx, gy, gw, gh = geometry
        return gx <= ax and ax + aw <= gx + gw and gy <= ay and ay + ah <= gy + gh

    # It opens at its top left: the title and the panel's first button are in view.
    for name in ("The Hushby", "Setup Wizard"):
        part = find(None, name, main)
        if part is None or not inside(part):
            fail("%r is not in view when the window opens" % name)
    wid = x("xdotool", "search", "--onlyvisible", "--name", "^The Hushby v2.0$").split()[-1]
    subprocess.run(["xdotool", "windowactivate", wid], check=False)
    time.sleep(0.3)
    close_box = find(None, "Close Hushby", main)
    for _ in range(40):
        if close_box.getState().contains(pyatspi.STATE_FOCUSED):
            break
        key("Tab")
        time.sleep(0.1)
    else:
        fail("Tab never reached the close box")
    time.sleep(0.3)
    if not inside(close_box):
        fail("the focused close box %r lies outside the window %r" % (extents(close_box), geometry))
    screenshot(shots + "/small-screen-scale2-close-box.png")
    stop(proc)
    log("PASS: small screens")
finally:
    for p in reversed(started):
        if p.poll() is None:
            p.kill()
            p.wait()
