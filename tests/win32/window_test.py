#!/usr/bin/env python3
"""The real vandu.exe under Wine, in an X server of its own with openbox.

  window_test.py --wine WINE_RUN --prefix WINEPREFIX --program VANDU_EXE
                 --sim LINUX_VANDU_SIM --masks LINUX_CELL_MASKS
                 [--window-tests WINDOW_TESTS_EXE] [--start-failure PROBE_EXE]

Checks the window (title, client size, centring), the start board cell by
cell against the Linux build's cell pixels, the first key and the climb up
the centre shaft, a game over with the system's message box answered Yes
(Return, with a key held from the game repeating into the box and arrows
pressed in it; a fresh board with the best score) and then No (N, and Escape
in another game; exit status 0), and a close of the
window (exit status 0), by the window manager and by Alt+F4 as keys the
program gets, also in the middle of the eaten picture's pause (ends at once,
never asks) and while the question is up (ends at once, the box with it);
that a start-up failure is told in a box titled VANDU and on standard
error; and runs the layer's own tests that need a real window. The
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from screen_tests import (BANNER, BLACK, CELL, GREEN, PICTURE_H, PICTURE_W,  # noqa: E402
                          XSession, count_in, start_pictures, wait_for)

SCREEN_W, SCREEN_H = 1280, 1024
MAN, EARTH, SNAKE = 80, 180, 140
ARGS = None


def masks_read(path):
    """{picture number: 16 rows of booleans} as the Linux build scales them."""
    lines = subprocess.run([path], check=True, capture_output=True, text=True).stdout.split()
    masks = {}
    for k in range(0, len(lines), CELL + 1):
        masks[int(lines[k])] = [[c == "#" for c in row] for row in lines[k + 1:k + 1 + CELL]]
    return masks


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


class Session(XSession):
    """Xvfb on a free display with openbox on it, and one wineserver."""

    def __init__(self, prefix, wm_alt_f4=True, screen=(SCREEN_W, SCREEN_H)):
        super().__init__(screen[0], screen[1], openbox_config(wm_alt_f4))
        self.env["WINEPREFIX"] = self.env["VANDU_WINEPREFIX"] = prefix
        self.env["WINEDEBUG"] = "-all"
        self.server = subprocess.Popen(["wineserver", "--foreground", "--persistent"],
                                       env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)

    def dpi_set(self, dpi):
        """Wine's screen scale for the programs started after this, as its
        configuration sets it (the user's and the machine's LogPixels)."""
        for key in (r"HKCU\Control Panel\Desktop", r"HKCU\Software\Wine\Fonts",
                    r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
            # Not into a pipe, which Wine's services would hold open.
            subprocess.run([ARGS.wine, "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD",
                            "/d", str(dpi), "/f"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                           timeout=60)

    def geometry(self, window):
        """(width, height, x, y) of an X window, or None."""
        info = self.run(["xwininfo", "-id", window], check=False).decode()
        fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
        try:
            return (int(fields["Width"]), int(fields["Height"]),
                    int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]))
        except (KeyError, ValueError):
            return None

    def grab(self, window, width, height):
        """The window's pixels, `width` x `height`, as RGB bytes, or None."""
        try:
            raw = self.run(["import", "-window", window, "-depth", "8", "rgb:-"], check=False,
                           timeout=10)
        except subprocess.TimeoutExpired:
            return None
        return raw if len(raw) == width * height * 3 else None

    def end(self):
        # The server's -k ends the session's Wine processes, itself last.
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=30, check=False)
        if self.server.poll() is None:
            self.server.terminate()
        self.server.wait(10)
        super().end()


def picture_in(shot, width, height, factor):
    """The 640 x 400 picture that `shot` (width x height RGB bytes) shows
    grown `factor` times and centred with black all around it, or None when
    it shows anything else."""
    left, top = (width - PICTURE_W * factor) // 2, (height - PICTURE_H * factor) // 2
    if left < 0 or top < 0:
        return None
    black_row = bytes(width * 3)
    rows = [shot[y * width * 3:(y + 1) * width * 3] for y in range(height)]
    if any(rows[y] != black_row for y in list(range(top)) +
           list(range(top + PICTURE_H * factor, height))):
        return None
    picture = []
    side = bytes(left * 3)
    right = bytes((width - left - PICTURE_W * factor) * 3)
    for py in range(PICTURE_H):
        first = rows[top + py * factor]
        inner = first[left * 3:(left + PICTURE_W * factor) * 3]
        line = inner[::1] if factor == 1 else b"".join(
            inner[x * factor * 3:x * factor * 3 + 3] for x in range(PICTURE_W))
        grown = b"".join(line[x * 3:x * 3 + 3] * factor for x in range(PICTURE_W))
        if any(rows[top + py * factor + k] != side + grown + right for k in range(factor)):
            return None
        picture.append(line)
    return b"".join(picture)


class Game:
    """One vandu.exe under Wine, with its windows and screenshots."""

    def __init__(self, session, size=(PICTURE_W, PICTURE_H)):
        self.session = session
        self.size = size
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
            if ((w[1], w[2]) == self.size) == main:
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

    def green_in(self, shot, box):
        """GDI draws the labels without antialiasing: pure green only."""
        return count_in(lambda x, y: self.pixel(shot, x, y), box, lambda rgb: rgb == GREEN)

    def banner_green(self, shot):
        return self.green_in(shot, BANNER)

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
    SCREEN = (SCREEN_W, SCREEN_H)

    def setUp(self):
        self.session = Session(ARGS.prefix, self.WM_ALT_F4, self.SCREEN)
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
                self.assertTrue(snake or self.game.cell_shows(shot, cell, None), f"cell {cell}")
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
                lambda s: self.game.cell_shows(s, 900, None) and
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


class ScaleTest(GameCase):
    """The window as large as the player makes it: the picture by the largest
    whole factor that fits, centred in black."""
    SCREEN = (1600, 1200)  # twice the picture fits, three times not

    def shown(self, size, factor):
        """The picture when the game's window is `size` and shows it `factor`
        times, else None."""
        wid = self.game.window[0]
        geometry = self.session.geometry(wid)
        if not geometry or geometry[:2] != size:
            return None
        shot = self.session.grab(wid, *size)
        return shot and picture_in(shot, size[0], size[1], factor)

    def test_f11_fills_the_screen_whole_factor_alt_enter_goes_back(self):
        _, w, h, x, y = self.game.window
        self.game.keys("key", "F11")
        # The key started the game too.
        full = wait_for(lambda: (lambda p: p if p and self.game.banner_green(p) == 0 and
                                 self.game.cell_shows(p, 999, EARTH) else None)(
            self.shown(self.SCREEN, 2)), 20, 0.2)
        self.assertTrue(full, "not full screen with the picture twice over, game started")
        self.game.keys("key", "alt+Return")
        back = wait_for(lambda: self.session.geometry(self.game.window[0]) == (w, h, x, y) and
                        self.shown((w, h), 1), 20, 0.2)
        self.assertTrue(back, f"not the window again: {self.session.geometry(self.game.window[0])}")

    def test_a_resized_window_keeps_whole_factors(self):
        wid = self.game.window[0]
        for size, factor in (((1000, 900), 1), ((1300, 900), 2), ((1500, 1100), 2),
                             ((700, 820), 1)):
            self.session.run(["xdotool", "windowsize", wid, str(size[0]), str(size[1])])
            self.assertTrue(wait_for(lambda: self.shown(size, factor), 20, 0.2),
                            f"{size}: not the picture {factor} times, centred in black "
                            f"({self.session.geometry(wid)})")


class DpiStartTest(unittest.TestCase):
    """Started on a screen of 150 % and of 200 %: the picture twice over, the
    nearest whole factor, the window sized to it and centred."""

    def test_starts_at_the_nearest_whole_factor(self):
        for dpi in (144, 192):
            with self.subTest(dpi=dpi):
                session = Session(ARGS.prefix, screen=(1920, 1200))
                game = None
                try:
                    session.dpi_set(dpi)
                    game = Game(session, size=(2 * PICTURE_W, 2 * PICTURE_H))
                    wid, w, h, x, _ = game.window

                    def start_board():
                        shot = session.grab(wid, w, h)
                        p = shot and picture_in(shot, w, h, 2)
                        return p if p and game.cell_shows(p, 999, EARTH) else None
                    picture = wait_for(start_board, 20, 0.2)
                    self.assertTrue(picture, "not the start board twice over")
                    self.assertGreater(game.banner_green(picture), 100)
                    self.assertLessEqual(abs(x - (1920 - w) // 2), 1)
                finally:
                    if game:
                        game.end()
                    session.dpi_set(96)
                    session.end()


class WindowLayerTest(unittest.TestCase):
    """Windows programs of the layer's that need a real window, in a session:
    its own tests, and a start-up that cannot go on, which is told in a box
    titled VANDU (for the player who started it from Explorer) and on
    standard error."""

    def session_for(self, program, option):
        if not program:
            self.skipTest(f"no {option}")
        # Room for the picture three times over (the window tests' DPI changes).
        session = Session(ARGS.prefix, screen=(2560, 1600))
        self.addCleanup(session.end)
        return session

    def test_window_tests_pass(self):
        session = self.session_for(ARGS.window_tests, "--window-tests")
        # Into a file, not a pipe: Wine's services, started by the session's
        # first program, would hold a pipe open after the tests have ended.
        with tempfile.TemporaryFile("w+") as out:
            status = subprocess.run([ARGS.wine, ARGS.window_tests], env=session.env,
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                                    timeout=120).returncode
            out.seek(0)
            self.assertEqual(status, 0, out.read())

    def test_a_start_up_failure_is_told_in_a_box_and_on_standard_error(self):
        session = self.session_for(ARGS.start_failure, "--start-failure")
        with tempfile.TemporaryFile("w+") as err:
            process = subprocess.Popen([ARGS.wine, ARGS.start_failure], env=session.env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=err)
            try:
                box = wait_for(lambda: session.run(
                    ["xdotool", "search", "--onlyvisible", "--name", "^VANDU$"],
                    check=False).split(), 60)
                self.assertTrue(box, "no box titled VANDU")
                self.assertIsNone(process.poll(), "the program ended before the box was answered")
                session.run(["xdotool", "windowactivate", "--sync", box[0]], check=False)
                session.run(["xdotool", "key", "Return"])
                self.assertEqual(process.wait(30), 1)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait(10)
            err.seek(0)
            self.assertIn("vandu: a start-up failure for the test (error 5)", err.read())


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--masks", required=True)
    parser.add_argument("--window-tests", help="the layer's window tests (a GoogleTest program)")
    parser.add_argument("--start-failure", help="a window program whose start-up fails")
    ARGS, rest = parser.parse_known_args()
    ARGS.mask_table = masks_read(ARGS.masks)
    ARGS.board = start_pictures([ARGS.sim])
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
