#!/usr/bin/env python3
"""The real vandu.exe under Wine, in an X server of its own with openbox.

  window_test.py --wine WINE_RUN --prefix WINEPREFIX --program VANDU_EXE
                 --sim LINUX_VANDU_SIM --masks LINUX_CELL_MASKS
                 [--window-tests WINDOW_TESTS_EXE]

Checks the window (title, client size, centring), the start board cell by
cell against the Linux build's cell pixels, the first key and the climb up
the centre shaft, a game over with the system's message box answered Yes
(Return, with a key held from the game repeating into the box and arrows
pressed in it; a fresh board with the best score) and then No (N, and Escape
in another game; exit status 0), and a close of the
window (exit status 0), by the window manager and by Alt+F4 as keys the
program gets, also in the middle of the eaten picture's pause (ends at once,
never asks) and while the question is up (ends at once, the box with it); and runs the layer's own tests that need a real window. The
MIDI output is Wine's, which has no device here: every test plays the game
silently, "No MIDI Device" (so its tunes do not wait, and the eaten pause is
the sleep the closes are tried in). The session has its own wineserver,
started once the X server is there: Wine's desktop process stays with the
display its session began on. Every wait has a deadline; every process it
starts it ends.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

SCREEN_W, SCREEN_H = 1280, 1024
PICTURE_W, PICTURE_H = 640, 400
CELL = 16
GREEN, BLACK = (0, 255, 0), (0, 0, 0)
MAN, EARTH, SNAKE = 80, 180, 140
ARGS = None


def wait_for(condition, seconds, step=0.05):
    """The condition's first true value within the deadline, else None."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() >= end:
            return value or None
        time.sleep(step)


def masks_read(path):
    """{picture number: 16 rows of booleans} as the Linux build scales them."""
    lines = subprocess.run([path], check=True, capture_output=True, text=True).stdout.split()
    masks = {}
    for k in range(0, len(lines), CELL + 1):
        masks[int(lines[k])] = [[c == "#" for c in row] for row in lines[k + 1:k + 1 + CELL]]
    return masks


def start_board(sim):
    """{cell: picture} of the start board, from the Linux vandu-sim."""
    out = subprocess.run([sim], input="start\npictures\n", check=True, capture_output=True,
                         text=True).stdout
    board = {}
    for line in out.splitlines():
        row, _, codes = line.partition(" ")
        if not row.isdigit() or len(codes) != 40:
            continue
        for column, code in enumerate(codes):
            board[int(row) * 40 + column] = 0 if code == "." else (ord(code) - ord("a") + 1) * 10
    return board


def openbox_config(alt_f4):
    """openbox's own configuration, without its Alt+F4 binding unless `alt_f4`:
    then the keys reach the program as a keyboard sends them."""
    with open("/etc/xdg/openbox/rc.xml", encoding="utf-8") as f:
        config = f.read()
    if not alt_f4:
        binding = re.compile(r'<keybind key="A-F4">.*?</keybind>', re.S)
        config, found = binding.subn("", config)
        assert found == 1, "openbox's Alt+F4 binding not found"
    return config


class Session:
    """Xvfb on a free display with openbox on it, and one wineserver."""

    def __init__(self, prefix, wm_alt_f4=True):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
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
        self.config = tempfile.NamedTemporaryFile("w", suffix=".xml")
        self.config.write(openbox_config(wm_alt_f4))
        self.config.flush()
        self.wm = subprocess.Popen(["openbox", "--config-file", self.config.name], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: b"window id" in self.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False), 60):
            raise RuntimeError("openbox did not start")
        self.env["WINEPREFIX"] = self.env["VANDU_WINEPREFIX"] = prefix
        self.env["WINEDEBUG"] = "-all"
        self.server = subprocess.Popen(["wineserver", "--foreground", "--persistent"],
                                       env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)

    def run(self, argv, check=True, timeout=30):
        return subprocess.run(argv, env=self.env, check=check, capture_output=True,
                              timeout=timeout).stdout

    def end(self):
        # The server's -k ends the session's Wine processes, itself last.
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=30, check=False)
        if self.server.poll() is None:
            self.server.terminate()
        self.server.wait(10)
        for p in (self.wm, self.xvfb):
            p.terminate()
            p.wait(10)
        self.config.close()


class Game:
    """One vandu.exe under Wine, with its windows and screenshots."""

    def __init__(self, session):
        self.session = session
        # Its standard error goes to a file (a pipe would be held open by
        # Wine's services), which a failing test prints.
        self.errors = tempfile.NamedTemporaryFile("w+", prefix="vandu-window-test-",
                                                  suffix=".err", delete=False)
        self.process = subprocess.Popen([ARGS.wine, ARGS.program], env=session.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self.errors)
        self.window = wait_for(lambda: self.window_find(main=True), 20)
        if not self.window:
            raise AssertionError("no VANDU window")

    def windows(self):
        """(id, width, height, x, y) of each shown window called VANDU."""
        ids = self.session.run(["xdotool", "search", "--onlyvisible", "--name", "^VANDU$"],
                               check=False).split()
        found = []
        for w in ids:
            info = self.session.run(["xwininfo", "-id", w], check=False).decode()
            fields = dict(line.strip().split(": ", 1) for line in info.splitlines()
                          if ": " in line)
            try:
                found.append((w.decode(), int(fields["Width"]), int(fields["Height"]),
                              int(fields["Absolute upper-left X"]),
                              int(fields["Absolute upper-left Y"])))
            except (KeyError, ValueError):
                pass
        return found

    def window_find(self, main):
        for w in self.windows():
            if ((w[1], w[2]) == (PICTURE_W, PICTURE_H)) == main:
                return w
        return None

    def screenshot(self, window=None):
        """The client area's pixels, or None when the window could not be read."""
        window = window or self.window
        try:
            raw = self.session.run(["import", "-window", window[0], "-depth", "8", "rgb:-"],
                                   check=False, timeout=5)
        except subprocess.TimeoutExpired:
            return None
        if len(raw) < window[1] * window[2] * 3:
            return None
        return raw

    @staticmethod
    def pixel(shot, x, y):
        k = (y * PICTURE_W + x) * 3
        return tuple(shot[k:k + 3])

    def cell_shows(self, shot, cell, picture):
        mask = ARGS.mask_table.get(picture)
        x0, y0 = cell % 40 * CELL, cell // 40 * CELL
        for y in range(CELL):
            for x in range(CELL):
                want = GREEN if mask and mask[y][x] else BLACK
                if self.pixel(shot, x0 + x, y0 + y) != want:
                    return False
        return True

    def green_in(self, shot, x0, y0, x1, y1):
        return sum(self.pixel(shot, x, y) == GREEN for y in range(y0, y1) for x in range(x0, x1))

    def banner_green(self, shot):
        return self.green_in(shot, 96, 32, 416, 48)

    def shows(self, condition, seconds):
        """The first screenshot within the deadline that meets the condition."""
        def check():
            shot = self.screenshot()
            return shot if shot is not None and condition(shot) else None
        return wait_for(check, seconds, 0.1)

    def keys(self, action, *keys):
        """Presses or releases keys as the keyboard does, into the focused
        window. (Sent to a window that has lost the focus, xdotool would make
        up a release the X server never sees: the key would go on repeating.)"""
        self.session.run(["xdotool", action, *keys])

    def answer(self, box, *keys):
        """Presses `keys` as the player would, in the box, which has the focus."""
        self.session.run(["xdotool", "windowactivate", "--sync", box[0]], check=False)
        self.session.run(["xdotool", "key", *keys])

    def ended(self, seconds):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def end(self, failed=False):
        """Ends the program if it still runs; after a failure prints how it
        ended and its standard error, and keeps that file."""
        status = self.process.poll()
        how = "still running (ended by the test)" if status is None else f"exit status {status}"
        if status is None:
            self.process.kill()
            self.process.wait(10)
        self.errors.seek(0)
        if failed:
            print(f"\nvandu.exe: {how}; its standard error (kept in {self.errors.name}):\n"
                  + self.errors.read(), file=sys.stderr)
        self.errors.close()
        if not failed:
            os.remove(self.errors.name)


class GameCase(unittest.TestCase):
    # Each test has an X server, a window manager and a wineserver of its
    # own: nothing one test leaves in Wine's key state or the window
    # manager's focus reaches the next.
    WM_ALT_F4 = True  # the window manager closes on Alt+F4

    def setUp(self):
        self.session = Session(ARGS.prefix, self.WM_ALT_F4)
        self.addCleanup(self.session.end)
        self.held = None  # the key game_over holds down
        self.game_start()

    def game_start(self):
        self.game = Game(self.session)
        self.session.run(["xdotool", "windowactivate", "--sync", self.game.window[0]], check=False)
        # Shown a moment before painted: wait for the bottom row's earth.
        self.assertTrue(self.game.shows(lambda s: self.game.cell_shows(s, 999, EARTH), 10),
                        "never painted")

    def tearDown(self):
        # Before the session's cleanup; every game this test started.
        result = self._outcome.result
        failed = any(test is self for test, _ in result.failures + result.errors)
        self.game.end(failed or not self._outcome.success)

    def game_over(self, until=None, walk=True, hold=None):
        """Plays until the question comes (or `until` holds for a screenshot):
        up the centre shaft to the snakes' row, then (with `walk`) left into
        them; without, the man waits at the top of his open shaft until a
        snake falls down it, onto him or into the base. Returns the box window
        (None when stopped by `until`) and the last board. With `hold`, that
        key is pressed where the others are let go and stays held into the box
        (`release` lets it go); else no key is held when the question comes."""
        game = self.game
        self.session.run(["xdotool", "windowactivate", "--sync", game.window[0]], check=False)
        game.keys("keydown", "Up")
        self.held = "Up"
        last = [None]

        def press(key):
            self.release()
            self.held = key
            if key:
                game.keys("keydown", key)

        def box_or_turn():
            box = game.window_find(main=False)
            if box:
                return box
            shot = game.screenshot()
            if shot is None:
                return None
            last[0] = shot
            if until and until(shot):
                return "stopped"
            top = game.cell_shows(shot, 140, MAN)
            if self.held == "Up" and (top or game.cell_shows(shot, 180, MAN)):
                # In row 3 step back down into the snakes' row, then walk left.
                press(hold if not walk else "Down" if top else "Left")
            elif self.held == "Down" and not top:
                press("Left")
            elif self.held == "Left" and self.eaten_picture(shot):
                press(hold)  # let go (or hold `hold`) in the pause before the question
            return None

        box = None
        try:
            box = wait_for(box_or_turn, 120, 0.1)
        finally:
            if not (hold and box):
                self.release()
        self.assertIsNotNone(box, "no question after 120 s")
        return (None if box == "stopped" else box), last[0]

    def release(self):
        if self.held:
            self.game.keys("keyup", self.held)
        self.held = None

    def eaten_picture(self, shot):
        """The first frame of the eaten picture: the man with the snout two
        cells right of him and the lower teeth below."""
        return any(self.game.cell_shows(shot, c + 2, 40) and self.game.cell_shows(shot, c, MAN) and
                   self.game.cell_shows(shot, c + 40, 120) for c in range(120, 900))

    def eaten_pause(self):
        """A game up to the eaten picture's pause; skips when three games in a
        row end with the base lost instead."""
        for _ in range(3):
            box, _ = self.game_over(until=self.eaten_picture)
            if not box:
                return
            # The base was lost instead: a new program, a new game.
            self.game.end()
            self.game_start()
        self.skipTest("three games ended with the base lost")

    def close_ends_at_once(self):
        """Alt+F4 in the eaten pause: the program ends well within the pause
        (2.5 s from before the picture was seen), before it could ask."""
        self.eaten_pause()
        closed = time.monotonic()
        self.session.run(["xdotool", "key", "--clearmodifiers", "alt+F4"])
        self.assertEqual(self.game.ended(10), 0)
        self.assertLess(time.monotonic() - closed, 1.5)


class WindowTest(GameCase):
    def test_opens_titled_centred_at_the_faithful_size(self):
        _, w, h, x, y = self.game.window
        self.assertEqual((w, h), (PICTURE_W, PICTURE_H))
        # The outer window is centred: its frame's sides are alike, its caption
        # puts the client area lower than the middle by less than itself.
        self.assertLessEqual(abs(x - (SCREEN_W - w) // 2), 1)
        self.assertGreater(y, (SCREEN_H - h) // 2)
        self.assertLessEqual(y, (SCREEN_H - h) // 2 + 20)

    def test_start_board_matches_the_linux_build_cell_by_cell(self):
        shot = self.game.screenshot()
        snakes = 0
        for cell, picture in ARGS.board.items():
            if 86 <= cell <= 105:
                continue  # the START banner lies over these
            if 166 <= cell <= 191:  # the entry row's random snakes
                snake = self.game.cell_shows(shot, cell, SNAKE)
                snakes += snake
                self.assertTrue(snake or self.game.cell_shows(shot, cell, 0), f"cell {cell}")
            else:
                self.assertTrue(self.game.cell_shows(shot, cell, picture),
                                f"cell {cell} picture {picture}")
        self.assertEqual(snakes, 6)

    def test_first_key_removes_the_banner_and_held_up_climbs_the_shaft(self):
        self.assertGreater(self.game.banner_green(self.game.screenshot()), 100)
        self.game.keys("keydown", "Up")
        try:
            self.assertTrue(self.game.shows(lambda s: self.game.banner_green(s) == 0, 5),
                            "banner still shown")
            self.assertTrue(self.game.shows(
                lambda s: self.game.cell_shows(s, 900, 0) and
                self.game.cell_shows(s, 15 * 40 + 20, MAN), 10), "the man did not reach row 15")
        finally:
            self.game.keys("keyup", "Up")

    def test_game_over_asks_yes_plays_again_no_ends(self):
        # Tab moves a box's focus and moves nothing in the game.
        box, before = self.game_over(walk=False, hold="Tab")
        self.assertEqual(self.session.run(["xdotool", "getwindowname", box[0]]).strip(), b"VANDU")
        # The final score's pixels, shown one row lower than the best score's.
        score = [self.game.pixel(before, x, y) for y in range(16, 32) for x in range(416, 480)]
        self.key_held_into_the_box_leaves_its_focus(box)
        # Still steering: fresh arrow presses (an odd number) leave Yes focused.
        self.game.answer(box, "Left", "Right", "Up", "Down", "Left")
        self.game.answer(box, "Return")
        self.assertTrue(wait_for(lambda: not self.game.window_find(main=False), 10),
                        "the box stayed")
        fresh = self.game.shows(
            lambda s: self.game.banner_green(s) > 100 and self.game.cell_shows(s, 900, MAN), 10)
        self.assertTrue(fresh, f"no fresh board after Yes (exit status {self.game.process.poll()})")
        best = [self.game.pixel(fresh, x, y) for y in range(0, 16) for x in range(416, 480)]
        self.assertEqual(best, score)

        box, _ = self.game_over(walk=False)
        self.game.answer(box, "n")
        self.assertEqual(self.game.ended(10), 0)

    def test_escape_answers_no(self):
        # The system's Yes/No box has no Cancel for Escape; the filter answers No.
        box, _ = self.game_over(walk=False)
        self.game.answer(box, "Escape")
        self.assertEqual(self.game.ended(10), 0)

    def key_held_into_the_box_leaves_its_focus(self, box):
        """The key held when the box opened repeats into it (25 times a
        second); for 1.5 s after the box is painted, some 35 repeats, the
        focus, drawn on the buttons, stays on Yes. Then the key is let go."""
        try:
            def settled():
                first = self.game.screenshot(box)
                return first if first is not None and first == self.game.screenshot(box) else None
            first = wait_for(settled, 10)
            self.assertIsNotNone(first, "the box never stood still")
            end = time.monotonic() + 1.5
            while time.monotonic() < end:
                self.assertTrue(self.game.screenshot(box) == first, "the held key moved the focus")
        finally:
            self.release()

    def test_closing_the_window_in_the_question_ends_the_program_at_once(self):
        # As a task bar would: the window manager is asked to close the main
        # window (wmctrl's _NET_CLOSE_WINDOW) while the box is up.
        box, _ = self.game_over(walk=False)
        closed = time.monotonic()
        self.session.run(["wmctrl", "-i", "-c", self.game.window[0]])
        self.assertEqual(self.game.ended(10), 0)
        self.assertLess(time.monotonic() - closed, 1.5)
        self.assertIsNotNone(box)

    def test_closing_in_the_eaten_pause_ends_the_program_at_once(self):
        self.close_ends_at_once()  # the window manager's close

    def test_closing_the_window_ends_the_program_with_status_zero(self):
        # The window manager's close: openbox sends WM_DELETE_WINDOW.
        self.session.run(["xdotool", "key", "--clearmodifiers", "alt+F4"])
        self.assertEqual(self.game.ended(10), 0)


class AltF4Test(GameCase):
    """Alt+F4 as keys: the window manager leaves them to the program, which
    closes through the system's window procedure, or in a sleep at once."""
    WM_ALT_F4 = False

    def test_alt_f4_ends_a_waiting_game(self):
        self.session.run(["xdotool", "key", "--clearmodifiers", "alt+F4"])
        self.assertEqual(self.game.ended(10), 0)

    def test_alt_f4_in_the_eaten_pause_ends_the_program_at_once(self):
        self.close_ends_at_once()


class WindowLayerTest(unittest.TestCase):
    """The Windows layer's tests that need a real window, in a session."""

    def test_window_tests_pass(self):
        if not ARGS.window_tests:
            self.skipTest("no --window-tests")
        session = Session(ARGS.prefix)
        self.addCleanup(session.end)
        # Into a file, not a pipe: Wine's services, started by the session's
        # first program, would hold a pipe open after the tests have ended.
        with tempfile.TemporaryFile("w+") as out:
            status = subprocess.run([ARGS.wine, ARGS.window_tests], env=session.env,
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                                    timeout=120).returncode
            out.seek(0)
            self.assertEqual(status, 0, out.read())


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--masks", required=True)
    parser.add_argument("--window-tests", help="the layer's window tests (a GoogleTest program)")
    ARGS, rest = parser.parse_known_args()
    ARGS.mask_table = masks_read(ARGS.masks)
    ARGS.board = start_board(ARGS.sim)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
