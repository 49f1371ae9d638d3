"""What the Python suites that look at the game's picture share: the page's
(tests/web) and the Windows program's (tests/win32).

- wait_for: every wait has a deadline and returns as soon as its condition holds;
- Box: a rectangle of the 640 x 400 picture as (left, top, width, height),
  the one convention of both suites (the picture's own: layout.h);
- start_pictures: the start board, read from vandu-sim's `pictures` dump;
- XSession: an X server of the test's own (Xvfb on a free display), with a
  window manager (openbox) on it unless asked not to, each waited for and
  restarted as a busy machine needs, ended by its PID.
"""
import os
import subprocess
import tempfile
import time
from typing import NamedTuple

COLUMNS = 40
CELL = 16
PICTURE_W, PICTURE_H = 640, 400
GREEN, BLACK = (0, 255, 0), (0, 0, 0)


def wait_for(condition, seconds, step=0.05):
    """The condition's first true value within the deadline, else None."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() >= end:
            return value or None
        time.sleep(step)


class Box(NamedTuple):
    """A rectangle of the picture; a pixel (x, y) is in it when
    left <= x < left + width and top <= y < top + height."""
    left: int
    top: int
    width: int
    height: int

    @property
    def right(self):
        return self.left + self.width

    @property
    def bottom(self):
        return self.top + self.height

    def contains(self, x, y):
        return self.left <= x < self.right and self.top <= y < self.bottom

    def points(self):
        return ((x, y) for y in range(self.top, self.bottom) for x in range(self.left, self.right))


# The message label's row under the labels, where the START and WARN banners stand.
BANNER = Box(96, 32, 320, 16)


def count_in(pixel, box, wanted):
    """How many pixels of `box` `wanted` takes; `pixel(x, y)` gives (r, g, b)."""
    return sum(1 for x, y in box.points() if wanted(pixel(x, y)))


def start_pictures(sim):
    """{cell: picture number, or None for none} of the start board as
    vandu-sim sets it up; `sim` is its command line (a list)."""
    out = subprocess.run(sim, input="start\npictures\n", capture_output=True, text=True,
                         check=True, timeout=60).stdout
    board = {}
    for line in out.splitlines():
        row, _, codes = line.partition(" ")
        if not row.isdigit() or len(codes) != COLUMNS:
            continue
        for column, code in enumerate(codes):
            board[int(row) * COLUMNS + column] = (None if code == "." else
                                                  (ord(code) - ord("a") + 1) * 10)
    return board


class XSession:
    """Xvfb on a free display with openbox on it; `env` names the display.

    Xvfb names its display once it listens, but on a busy machine a client
    may still be turned away for a moment after that, and openbox then gives
    up ("Failed to open the display"). So the display is first seen to take
    a client, and openbox is started again whenever it ends before it has
    claimed the screen. `wm_config` is the text of an openbox configuration
    to use instead of its own; with `window_manager` false there is none."""

    def __init__(self, width=1280, height=1024, wm_config=None, deadline_s=60,
                 window_manager=True):
        self.xvfb = self.wm = self.config = self.wm_errors = None
        try:
            self._xvfb_start(width, height)
            if not wait_for(self._answers, deadline_s):
                raise RuntimeError(f"Xvfb on {self.env['DISPLAY']} never took a client")
            if not window_manager:
                return
            if wm_config is not None:
                self.config = tempfile.NamedTemporaryFile("w", suffix=".xml")
                self.config.write(wm_config)
                self.config.flush()
            self.wm_errors = tempfile.TemporaryFile("w+")
            if not wait_for(self._wm_ready, deadline_s):
                self.wm_errors.seek(0)
                raise RuntimeError(f"openbox never claimed the screen {self.env['DISPLAY']}: "
                                   + self.wm_errors.read())
            if not self._wm_frames_a_probe(deadline_s):
                raise RuntimeError(f"openbox on {self.env['DISPLAY']} never framed a window")
        except BaseException:
            self.end()
            raise

    def _xvfb_start(self, width, height):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"], pass_fds=[write], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):  # the number and the newline come apart
            c = os.read(read, 1)
            if not c:
                break
            number += c
        os.close(read)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())

    def _answers(self):
        return subprocess.run(["xprop", "-root"], env=self.env, capture_output=True,
                              timeout=30).returncode == 0

    def _wm_ready(self):
        if self.wm is None or self.wm.poll() is not None:
            argv = ["openbox"] + (["--config-file", self.config.name] if self.config else [])
            self.wm = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=self.wm_errors)
        return b"window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                        check=False)

    def _clients(self):
        return b"0x" in self.run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)

    def _wm_frames_a_probe(self, deadline_s):
        """openbox claims the screen while it is still starting, and a window
        mapped then waits in openbox's own event queue until the next event
        reaches it, which in an idle Xvfb never comes. So a window of the
        session's own is mapped and openbox woken by root property changes
        until it frames it; from then on openbox handles events as they come,
        and nothing wakes it while a test waits for the program's window."""
        probe = subprocess.Popen(["xev", "-name", "vandu-wm-probe"], env=self.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wake = iter(range(1 << 30))

        def framed():
            self.run(["xprop", "-root", "-f", "_VANDU_WAKE", "32c", "-set", "_VANDU_WAKE",
                      str(next(wake))], check=False)
            return self._clients()

        try:
            ok = wait_for(framed, deadline_s)
        finally:
            probe.terminate()
            probe.wait(10)
        self.run(["xprop", "-root", "-remove", "_VANDU_WAKE"], check=False)
        return ok and wait_for(lambda: not self._clients(), deadline_s)

    def run(self, argv, check=True, timeout=30):
        """`argv`'s standard output, run on this display."""
        return subprocess.run(argv, env=self.env, check=check, capture_output=True,
                              timeout=timeout).stdout

    def end(self):
        for p in (self.wm, self.xvfb):
            if p is not None and p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(10)
        for f in (self.config, self.wm_errors):
            if f is not None:
                f.close()
