#!/usr/bin/env python3
"""The tracing-paper modes on a real X server.

Starts Xvfb on a free display; first without a compositing manager (the own
mode says why it cannot turn on and stays off), then with xcompmgr: the own
mode turns on and off, the reverse mode is picked by dragging onto another
client's window and sets, then puts back, its _NET_WM_WINDOW_OPACITY (checked
with xprop), also at exit and when the window has gone.

  tracing_xvfb.py DRIVER TARGET_CLIENT OUTDIR
Exit 77 (skipped) when Xvfb or xcompmgr is missing.
"""
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

STEP_TIMEOUT = 20.0
NO_TRANSLUCENCY = "このバージョンのウインドウズではトレペモードを使用することは出来ません"

procs = []
failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what, flush=True)
    if not cond:
        failures.append(what)
    return cond


def start(args, env, **kw):
    p = subprocess.Popen(args, env=env, start_new_session=True, **kw)
    procs.append(p)
    return p


def stop(p):
    if p.poll() is None:
        try:
            os.killpg(p.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            p.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait(timeout=5)


class Driver:
    def __init__(self, exe, env, log):
        self.p = start([exe], env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                       stderr=open(log, "wb"), bufsize=0)
        self.buf = b""
        self.readline("ready")
        self.state = self.parse(self.readline("state"))

    def readline(self, prefix, timeout=STEP_TIMEOUT):
        end = time.monotonic() + timeout
        while True:
            while b"\n" in self.buf:
                line, self.buf = self.buf.split(b"\n", 1)
                text = line.decode("utf-8", "replace")
                if text.startswith(prefix):
                    return text
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError("no '%s' from the driver" % prefix)
            r, _, _ = select.select([self.p.stdout], [], [], left)
            if r:
                chunk = os.read(self.p.stdout.fileno(), 4096)
                if not chunk:
                    raise RuntimeError("the driver ended (waiting for '%s')" % prefix)
                self.buf += chunk

    @staticmethod
    def parse(line):
        return dict(kv.split("=", 1) for kv in line.split()[1:])

    def send(self, cmd):
        self.p.stdin.write((cmd + "\n").encode())

    def command(self, cmd):
        self.send(cmd)
        self.state = self.parse(self.readline("state"))
        return self.state

    def quit(self):
        self.send("quit")
        self.readline("exited")
        rc = self.p.wait(timeout=STEP_TIMEOUT)
        return rc


def opacity(env, window):
    """The window's _NET_WM_WINDOW_OPACITY: an int, None when unset, 'gone'."""
    r = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_OPACITY"], env=env,
                       capture_output=True, text=True, timeout=STEP_TIMEOUT)
    if r.returncode != 0:
        return "gone"
    m = re.search(r"=\s*(\d+)", r.stdout)
    return int(m.group(1)) if m else None


def screen(env):
    return subprocess.run(["import", "-window", "root", "rgb:-"], env=env, capture_output=True,
                          timeout=STEP_TIMEOUT).stdout


def xdo(env, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=True, timeout=STEP_TIMEOUT)


def open_pick(d):
    """Starts the reverse mode; returns the pick dialog's frame geometry."""
    d.send("reverse")
    return tuple(int(v) for v in d.readline("dialog").split()[1:5])


def drag_to(env, dialog, x, y):
    """Drags the pick icon from the dialog to (x, y) on the screen."""
    dx, dy, dw, dh = dialog
    sx, sy = dx + 30, dy + 40
    xdo(env, "mousemove", sx, sy)
    time.sleep(0.2)
    xdo(env, "mousedown", 1)
    for i in range(1, 9):
        xdo(env, "mousemove", sx + (x - sx) * i // 8, sy + (y - sy) * i // 8)
        time.sleep(0.05)
    xdo(env, "mouseup", 1)


def pick(env, d, x, y, dialog=None):
    """Drops the icon at (x, y); returns the state once the command is done."""
    drag_to(env, dialog or open_pick(d), x, y)
    return d.parse(d.readline("state"))


def target_client(exe, env, title, x, y, opacity_value=None):
    args = [exe, title, str(x), str(y), "300", "200"]
    if opacity_value is not None:
        args.append(hex(opacity_value))
    p = start(args, env, stdout=subprocess.PIPE)
    r, _, _ = select.select([p.stdout], [], [], STEP_TIMEOUT)
    line = p.stdout.readline().decode() if r else ""
    if not line.startswith("window "):
        raise RuntimeError("the target client did not start")
    return p, line.split()[1]


def wait_for(pred, timeout=STEP_TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if pred():
            return True
        time.sleep(0.1)
    return False


homes = []  # settings folders made for the program, removed at the end


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    driver_exe, target_exe, out = sys.argv[1:4]
    for tool in ("Xvfb", "xcompmgr"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool)
            return 77
    for tool in ("xprop", "xdotool", "import"):
        if not shutil.which(tool):
            print("FAIL: %s is not installed" % tool)
            return 1
    os.makedirs(out, exist_ok=True)
    home = tempfile.mkdtemp(prefix="vantrel-trace-")
    homes.append(home)
    here = os.path.dirname(os.path.abspath(__file__))
    env = dict(os.environ)
    env.update(QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=home, HOME=home, LANG="ja_JP.UTF-8",
               XDG_RUNTIME_DIR=home, NO_AT_BRIDGE="1")
    env["LSAN_OPTIONS"] = "suppressions=%s/lsan.supp%s" % (
        here, (":" + env["LSAN_OPTIONS"]) if env.get("LSAN_OPTIONS") else "")

    rfd, wfd = os.pipe()
    xvfb = start(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                 env, pass_fds=(wfd,), stderr=open(os.path.join(out, "xvfb.log"), "wb"))
    os.close(wfd)
    r, _, _ = select.select([rfd], [], [], STEP_TIMEOUT)
    number = os.read(rfd, 64).decode().strip() if r else ""
    os.close(rfd)
    if not number:
        print("FAIL: Xvfb did not start")
        return 1
    env["DISPLAY"] = ":" + number
    print("display", env["DISPLAY"], flush=True)

    # 1. No compositing manager: the own mode refuses with its message.
    d = Driver(driver_exe, env, os.path.join(out, "driver1.log"))
    check(d.state["comp"] == "0", "no compositor at first")
    s = d.command("own")
    check(s["own"] == "0", "own mode stays off without a compositor")
    check(s["messages"] == "1" and s["last"] == NO_TRANSLUCENCY, "own mode says why it cannot turn on")
    check(opacity(env, s["main"]) is None, "main window keeps no opacity without a compositor")
    check(d.quit() == 0, "driver ends cleanly (no compositor)")

    # 2. With xcompmgr.
    start(["xcompmgr"], env, stderr=open(os.path.join(out, "xcompmgr.log"), "wb"))
    d = Driver(driver_exe, env, os.path.join(out, "driver2.log"))
    check(wait_for(lambda: d.command("state")["comp"] == "1"), "compositor found")
    main_win = d.state["main"]
    s = d.command("own")
    check(s["own"] == "1" and s["messages"] == "0", "own mode turns on")
    check(opacity(env, main_win) == 0x7F7F7F7F, "main window opacity is the weight 127")
    d.command("preview 64")
    check(opacity(env, main_win) == 0x40404040, "preview changes the main window while on")
    s = d.command("own")
    check(s["own"] == "0", "own mode turns off")
    check(opacity(env, main_win) is None, "main window opaque again (property removed)")
    d.command("preview 64")
    check(opacity(env, main_win) is None, "preview does nothing while the own mode is off")

    # The window animation leaves nothing behind: same screen, no extra window.
    before = screen(env)
    windows = d.command("state")["windows"]
    d.send("animate")
    ms = int(d.readline("animated").split("=")[1])
    s = d.parse(d.readline("state"))
    check(ms >= 2 * 56 * 5, "the animation ran on its overlay (%d ms)" % ms)
    check(s["windows"] == windows, "the animation's overlay window is gone afterwards")
    check(wait_for(lambda: screen(env) == before, 5), "the screen is as before the animation")

    # Reverse mode on a window without an opacity of its own.
    t1, w1 = target_client(target_exe, env, "trace-target-1", 800, 620)
    dialog = open_pick(d)
    # A drop on our own main window is refused: the dialog stays open.
    drag_to(env, dialog, 200, 200)
    s = d.command("state")
    check(s["modal"] == "1" and s["target"] == "0x0", "drop on the own main window is refused")
    check(opacity(env, main_win) is None, "own main window untouched by the pick")
    # Then onto the other client's window (no window manager: its top is the window).
    s = pick(env, d, 950, 700, dialog)
    check(s["reverse"] == "1" and int(s["target"], 16) == int(w1, 16), "reverse mode picks the other window")
    check(opacity(env, w1) == 0x7F7F7F7F, "other window opacity set to the weight")
    s = d.command("reverse")
    check(s["reverse"] == "0", "reverse mode turns off")
    check(opacity(env, w1) is None, "other window: the property it did not have is removed")

    # A window with an opacity of its own gets it back.
    t2, w2 = target_client(target_exe, env, "trace-target-2", 800, 300, 0xC0000000)
    s = pick(env, d, 950, 400)
    check(s["reverse"] == "1" and int(s["target"], 16) == int(w2, 16), "reverse mode picks the second window")
    check(opacity(env, w2) == 0x7F7F7F7F, "second window opacity set to the weight")
    # Switching the own mode on puts the other window back first.
    s = d.command("own")
    check(s["own"] == "1" and s["reverse"] == "0", "own mode replaces the reverse mode")
    check(opacity(env, w2) == 0xC0000000, "second window gets its own opacity back")
    s = d.command("own")

    # A target that goes away is no error.
    s = pick(env, d, 950, 700)
    check(s["reverse"] == "1", "reverse mode on the first window again")
    stop(t1)
    time.sleep(0.3)
    s = d.command("reverse")
    check(s["reverse"] == "0" and d.p.poll() is None, "a gone target is switched off without a crash")

    # At exit the other window is put back.
    s = pick(env, d, 950, 400)
    check(s["reverse"] == "1" and opacity(env, w2) == 0x7F7F7F7F, "reverse mode on the second window")
    check(d.quit() == 0, "driver ends cleanly (compositor)")
    check(opacity(env, w2) == 0xC0000000, "exit puts the other window back")
    stop(t2)

    for log in ("driver1.log", "driver2.log"):
        text = open(os.path.join(out, log), "rb").read().decode("utf-8", "replace")
        check("XCB error" not in text, "no X error reported in " + log)
        check("ERROR: AddressSanitizer" not in text and "runtime error" not in text, "no sanitizer report in " + log)
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        rc = main()
    except Exception as e:  # a hang or a crash is a failure, never a skip
        print("FAIL:", e, flush=True)
        rc = 1
    finally:
        for p in reversed(procs):
            stop(p)
        for h in homes:
            shutil.rmtree(h, ignore_errors=True)
    sys.exit(rc)
