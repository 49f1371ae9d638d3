#!/usr/bin/python3
"""The page on a phone, and what screen readers get of it, in headless Chromium.

  touch_test.py SITE SIM AXE

SITE and SIM as for page_test.py; AXE is axe-core's axe.min.js. The phone is
Chromium's own emulation through CDP: 412 x 915 CSS px (portrait) and
915 x 412 (landscape) at 2.625 device pixels each, mobile, with touch
emulation; every touch is Input.dispatchTouchEvent, so it passes through the
browser's own gesture handling (panning, zooming) before the page sees it.
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test as pt  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

AXE = None
RATIO = 2.625
TRAP = 60
CONTROL_NAMES = {"up": "Up", "down": "Down", "left": "Left", "right": "Right",
                 "z": "Trap left (Z)", "x": "Trap right (X)", "y": "Yes", "n": "No"}
BOARD_CELLS = range(80, 1000)


def axe_violations(test):
    """axe-core's findings on the page as it is: [rule, impact, [where]]."""
    with open(AXE, encoding="utf-8") as f:
        test.js(f.read())
    test.driver.set_script_timeout(60)
    return test.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        axe.run(document).then(
          (r) => done(r.violations.map((v) => [v.id, v.impact, v.nodes.map((n) => n.target)])),
          (e) => done(String(e)));""")


class Fingers:
    """Touch points on the emulated screen, in CSS px of the viewport."""

    def __init__(self, driver):
        self.driver = driver
        self.down_at = {}

    def send(self, kind):
        points = [{"x": x, "y": y, "id": finger, "radiusX": 4, "radiusY": 4, "force": 1}
                  for finger, (x, y) in self.down_at.items()]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def down(self, finger, at):
        self.down_at[finger] = at
        self.send("touchStart")

    def move(self, moves, steps=8):
        """`moves` {finger: (x, y)}: all of them at once, in `steps` steps."""
        start = {finger: self.down_at[finger] for finger in moves}
        for step in range(1, steps + 1):
            for finger, (x, y) in moves.items():
                x0, y0 = start[finger]
                self.down_at[finger] = (x0 + (x - x0) * step / steps, y0 + (y - y0) * step / steps)
            self.send("touchMove")
            time.sleep(0.015)

    def up(self, finger):
        del self.down_at[finger]
        self.send("touchEnd")

    def tap(self, at, finger=9):
        self.down(finger, at)
        self.up(finger)

    def lift_all(self):
        if self.down_at:
            self.down_at.clear()
            self.send("touchEnd")


class Places:
    """Where the page's elements are, in CSS px."""

    def rect(self, selector):
        return self.js("return document.querySelector(arguments[0]).getBoundingClientRect().toJSON()",
                       selector)

    def centre(self, selector):
        r = self.rect(selector)
        return r["x"] + r["width"] / 2, r["y"] + r["height"] / 2


class TouchPage(Places, pt.PageTest):
    """A page on an emulated phone, `size` CSS px, touch on."""
    size = (412, 915)
    portrait = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cdp = cls.driver.execute_cdp_cmd
        cdp("Emulation.setDeviceMetricsOverride", {"width": cls.size[0], "height": cls.size[1],
                                                   "deviceScaleFactor": RATIO, "mobile": True})
        cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        cdp("Browser.grantPermissions", {"permissions": ["wakeLockScreen"],
                                         "origin": cls.server.url.rstrip("/")})

    def setUp(self):
        super().setUp()
        self.fingers = Fingers(self.driver)

    def tearDown(self):
        self.fingers.lift_all()
        super().tearDown()

    def control(self, key):
        return self.centre(f'.control[data-key="{key}"]')

    def on_canvas(self, x, y):
        """The CSS px of picture pixel x, y."""
        r = self.rect("#canvas")
        return r["x"] + (x + 0.5) * r["width"] / 640, r["y"] + (y + 0.5) * r["height"] / 400

    # the game
    def tap_start(self):
        self.fingers.tap(self.centre("#canvas"))
        self.until(lambda: self.state()["pictures"] > 0, "the first picture")

    def man_cell(self):
        p = self.picture()
        return next((c for c in BOARD_CELLS if self.cell_wrong(p, c, pt.MAN) == 0), None)

    def traps(self):
        p = self.picture()
        return [c for c in BOARD_CELLS if self.cell_wrong(p, c, TRAP) == 0]

    def man_at(self, condition, what, timeout=pt.TIMEOUT_S):
        """Waits for the man's cell to meet `condition`; returns the cells he was seen in."""
        seen = []
        self.until(lambda: seen.append(self.man_cell()) or (seen[-1] is not None and condition(seen[-1])),
                   what, timeout)
        return [c for c in seen if c is not None]

    def ticks(self):
        return self.js("return window.vanduPage.tickLateMs.length")

    def ticks_pass(self, n):
        start = self.ticks()
        self.until(lambda: self.ticks() >= start + n, f"{n} ticks")

    def settled(self):
        """The man's cell once the tick that may have been under way at a
        release (a step waits for its tune, then moves) is over."""
        self.ticks_pass(1)
        return self.man_cell()

    def climb_to_row(self, row, finger=1):
        """Holds Up until the man is in `row` of the centre shaft; the finger stays down."""
        self.fingers.down(finger, self.control("up"))
        return self.man_at(lambda c: c // 40 <= row, f"the man in row {row}")

    def game_over(self):
        """Holds Up: the man climbs the centre shaft and digs on up to the snakes."""
        self.fingers.down(1, self.control("up"))
        try:
            self.until(self.box_open, "the game-over question", timeout=180)
        finally:
            self.fingers.up(1)

    def shown_controls(self):
        return self.js("""return [...document.querySelectorAll('.control')]
            .filter((e) => e.checkVisibility({visibilityProperty: true}))
            .map((e) => e.dataset.key)""")


class PhonePlay:
    """What a player does with the touch controls; run in both orientations."""

    def test_a_tap_starts_the_program_and_the_game_waits_for_a_control(self):
        self.assertEqual(self.shown_controls(), ["up", "left", "right", "down", "z", "x"])
        self.assertEqual(self.state()["pictures"], 0)
        self.tap_start()
        self.assertIn("Trap left / right", self.state()["hint"])
        self.ticks_pass(3)
        self.assertTrue(self.banner_shown(self.picture()), "a tap on the board is not a key")
        self.assertEqual(self.man_cell(), 22 * 40 + 20)

    def test_up_held_as_the_first_key_climbs_the_centre_shaft(self):
        self.tap_start()
        seen = self.climb_to_row(13)
        self.assertFalse(self.banner_shown(self.picture()), "the control started the game")
        self.assertEqual({c % 40 for c in seen}, {20})
        self.assertEqual(seen, sorted(seen, reverse=True), "up only")
        self.assertTrue(self.js("return document.querySelector('[data-key=up]').classList.contains('held')"))
        self.fingers.up(1)
        stopped = self.settled()
        self.ticks_pass(3)
        self.assertEqual(self.man_cell(), stopped, "the lift released Up")
        self.assertFalse(self.js("return document.querySelector('[data-key=up]').classList.contains('held')"))

    def test_left_held_digs(self):
        self.tap_start()
        start = self.climb_to_row(20)[-1]
        self.fingers.up(1)
        self.ticks_pass(2)
        row = self.man_cell() // 40
        self.fingers.down(2, self.control("left"))
        seen = self.man_at(lambda c: c <= row * 40 + 17, "the man three cells left")
        self.fingers.up(2)
        self.assertEqual({c // 40 for c in seen if c != start}, {row}, "left only, in his row")
        p = self.picture()
        for cell in range(row * 40 + 18, row * 40 + 20):
            self.assertEqual(self.cell_wrong(p, cell, None), 0, f"cell {cell} dug out")

    def test_a_slide_from_up_to_left_turns(self):
        self.tap_start()
        row = self.climb_to_row(20)[-1] // 40
        self.fingers.move({1: self.control("left")})
        seen = self.man_at(lambda c: c % 40 <= 18, "the man turned left")
        self.fingers.up(1)
        self.assertLessEqual(max(c // 40 for c in seen), row)
        turned = [c for c in seen if c % 40 < 20]
        self.assertEqual(len({c // 40 for c in turned}), 1, "he went left in one row")

    def test_fingers_at_once_last_press_wins_and_a_release_stops(self):
        self.tap_start()
        self.climb_to_row(20)
        self.fingers.down(2, self.control("left"))
        self.man_at(lambda c: c % 40 <= 18, "the second finger's Left to win")
        self.fingers.up(2)
        stopped = self.settled()
        self.ticks_pass(3)
        self.assertEqual(self.man_cell(), stopped, "Left's release stopped him, Up still held")

    def test_a_trap_button_drops_a_trap(self):
        self.tap_start()
        self.climb_to_row(20)
        self.fingers.move({1: self.control("left")})
        self.man_at(lambda c: c % 40 <= 18, "the man two cells left")
        self.fingers.up(1)
        self.ticks_pass(2)
        self.assertEqual(self.traps(), [])
        man = self.man_cell()
        self.fingers.down(3, self.control("x"))
        traps = self.until(self.traps, "a trap on the board")
        self.fingers.up(3)
        self.assertEqual(len(traps), 1)
        self.assertEqual(traps[0], man + 1, "it came to rest in the tunnel right of him")

    def test_a_swipe_a_pinch_and_a_double_tap_over_the_board_move_nothing(self):
        self.tap_start()
        r = self.rect("#canvas")
        mid_x, mid_y = r["x"] + r["width"] / 2, r["y"] + r["height"] / 2
        self.fingers.down(1, (mid_x - 100, mid_y))
        self.fingers.move({1: (mid_x + 100, mid_y + 60)})
        self.fingers.up(1)
        self.fingers.down(1, (mid_x - 20, mid_y))
        self.fingers.down(2, (mid_x + 20, mid_y))
        self.fingers.move({1: (mid_x - 120, mid_y - 40), 2: (mid_x + 120, mid_y + 40)})
        self.fingers.lift_all()
        for _ in range(2):
            self.fingers.tap((mid_x, mid_y))
        self.ticks_pass(3)
        view = self.js("return [visualViewport.scale, scrollX, scrollY, document.scrollingElement.scrollTop]")
        self.assertEqual(view, [1, 0, 0, 0], "no zoom, no scroll")
        self.assertTrue(self.banner_shown(self.picture()), "no key reached the game")
        self.assertEqual(self.man_cell(), 22 * 40 + 20)
        # The same pinch zooms a page that lets the browser have it: the
        # check above can see a zoom.
        self.js("for (const e of document.querySelectorAll('*')) e.style.touchAction = 'auto'")
        self.fingers.down(1, (mid_x - 20, mid_y))
        self.fingers.down(2, (mid_x + 20, mid_y))
        self.fingers.move({1: (mid_x - 120, mid_y - 40), 2: (mid_x + 120, mid_y + 40)})
        self.fingers.lift_all()
        self.until(lambda: self.js("return visualViewport.scale") > 1.2, "the unguarded page zoomed")

    def test_controls_sizes_and_places(self):
        w, h = self.size
        board = self.rect("#canvas")
        # The board: its share, its aspect, its scaling rule.
        self.assertAlmostEqual(board["width"] / board["height"], 1.6, places=3)
        device_width = board["width"] * RATIO
        if self.portrait:
            self.assertGreaterEqual(board["width"], 0.85 * w)
            # One device pixel per game pixel would leave it at 59 %: the fitting factor.
            self.assertNotAlmostEqual(device_width / 640, round(device_width / 640), places=2)
        else:
            self.assertGreaterEqual(board["height"], 0.6 * h)
            # Two device pixels per game pixel give it 74 %: a whole factor.
            self.assertAlmostEqual(device_width, 1280, delta=0.1)
        self.assertEqual(self.js("return getComputedStyle(document.getElementById('canvas')).imageRendering"),
                         "pixelated")
        rects = {key: self.rect(f'.control[data-key="{key}"]') for key in "up down left right z x".split()}
        for key, r in rects.items():
            self.assertGreaterEqual(min(r["width"], r["height"]), 48, key)
            self.assertTrue(0 <= r["left"] and r["right"] <= w and 0 <= r["top"] and r["bottom"] <= h, key)
            overlap = (min(r["right"], board["right"]) > max(r["left"], board["left"]) and
                       min(r["bottom"], board["bottom"]) > max(r["top"], board["top"]))
            self.assertFalse(overlap, f"{key} covers the board")
            element = self.driver.find_element(By.CSS_SELECTOR, f'.control[data-key="{key}"]')
            self.assertEqual((element.aria_role, element.accessible_name), ("button", CONTROL_NAMES[key]))
        pad = [rects[k] for k in ("up", "down", "left", "right")]
        traps = [rects["z"], rects["x"]]
        if self.portrait:
            self.assertTrue(all(r["top"] >= board["bottom"] for r in pad + traps), "below the board")
        else:
            self.assertTrue(all(r["right"] <= board["left"] for r in pad), "the pad left of the board")
            self.assertTrue(all(r["left"] >= board["right"] for r in traps), "the traps right of it")
        # A pad: Up above Down, Left left of Right; the left trap left of the right one.
        self.assertLess(rects["up"]["bottom"], rects["down"]["top"])
        self.assertLess(rects["left"]["right"], rects["right"]["left"])
        self.assertLess(rects["z"]["right"], rects["x"]["left"])
        # Nothing scrolls; the hint line is whole on the screen.
        self.assertEqual(self.js("const e = document.scrollingElement; return [e.scrollWidth, e.scrollHeight]"),
                         [w, h])
        hint = self.rect("#hint")
        self.assertTrue(0 <= hint["left"] and hint["right"] <= w and hint["bottom"] <= h, hint)
        self.assertLessEqual(self.js("const e = document.getElementById('hint'); return e.scrollWidth - e.clientWidth"), 0)
        styles = self.js("const s = getComputedStyle(document.body); return [s.touchAction, s.userSelect]")
        self.assertEqual(styles, ["none", "none"])
        menu = self.js("""const e = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});
                          document.getElementById('canvas').dispatchEvent(e); return e.defaultPrevented""")
        self.assertTrue(menu, "no context menu on a long press")

    def test_the_question_answered_yes_then_no(self):
        """Yes and No each once: by a tap where the box draws it, and by the
        page's own button (which way round, the orientation says)."""
        self.tap_start()
        for answer in ("yes", "no"):
            self.game_over()
            p = self.picture()
            self.assertEqual(self.shown_controls(), ["y", "n"], "Yes and No in place of the pad and traps")
            for key, name in (("y", "Yes"), ("n", "No")):
                element = self.driver.find_element(By.CSS_SELECTOR, f'.control[data-key="{key}"]')
                self.assertEqual((element.aria_role, element.accessible_name), ("button", name))
                r = self.rect(f'.control[data-key="{key}"]')
                self.assertGreaterEqual(min(r["width"], r["height"]), 48, key)
            said = self.js("return window.vanduPage.saidLog")
            self.assertIn("TRY AGAIN ?", said[-1])
            self.assertTrue(said[-1].startswith("VANDU "), said[-1])
            self.assertEqual(self.js("return document.getElementById('said').textContent"), said[-1])
            self.assertTrue(self.js("return !!document.querySelector('#said span[lang=ja]')"))
            if answer == "yes":
                self.assertEqual(axe_violations(self), [], "with the question open")
            x, y = pt.GameOverTest.yes_button_centre(None, p)
            drawn = self.portrait == (answer == "yes")
            if drawn:
                self.fingers.tap(self.on_canvas(x if answer == "yes" else x + 84, y))
            else:
                self.fingers.tap(self.control("y" if answer == "yes" else "n"))
            if answer == "yes":
                self.until(lambda: not self.box_open(), "the box to close")
                self.until(lambda: self.banner_shown(self.picture()), "a fresh board")
                self.assertEqual(self.man_cell(), 22 * 40 + 20)
                self.assertEqual(self.shown_controls(), ["up", "left", "right", "down", "z", "x"])
                self.assertTrue(self.js("return window.vanduPage.saidLog").pop().startswith("START"))
            else:
                self.until(lambda: self.state()["ended"], "the end of the program")
                self.assertTrue(self.js("return document.getElementById('answers').hidden"))

    def test_axe_finds_nothing(self):
        self.assertEqual(axe_violations(self), [], "before the start")
        self.tap_start()
        self.assertEqual(axe_violations(self), [], "the game waiting")


class PortraitTest(PhonePlay, TouchPage):
    size, portrait = (412, 915), True


class LandscapeTest(PhonePlay, TouchPage):
    size, portrait = (915, 412), False


class ScreenLockTest(TouchPage):
    def hidden_set(self, hidden):
        self.js("""Object.defineProperty(document, 'hidden', {value: arguments[0], configurable: true});
                   document.dispatchEvent(new Event('visibilitychange'));""", hidden)

    def lock(self):
        return self.js("const l = window.vanduPage.screenLock; return l && !l.released && l.type")

    def test_the_screen_stays_on_while_the_program_runs(self):
        self.assertFalse(self.lock(), "not before the start")
        self.tap_start()
        self.until(lambda: self.lock() == "screen", "the screen lock")
        self.js("window.heldLock = window.vanduPage.screenLock")
        self.hidden_set(True)
        self.until(lambda: self.js("return window.heldLock.released"), "the lock released when hidden")
        self.assertFalse(self.lock())
        self.hidden_set(False)
        self.until(lambda: self.lock() == "screen", "the lock again when shown")
        self.js("window.heldLock = window.vanduPage.screenLock")
        self.game_over()
        self.fingers.tap(self.control("n"))
        self.until(lambda: self.state()["ended"], "the end of the program")
        self.until(lambda: self.js("return window.heldLock.released"), "the lock released after a No")
        self.hidden_set(True)
        self.hidden_set(False)
        time.sleep(0.5)
        self.assertFalse(self.lock(), "none once the program has ended")


class DesktopTest(Places, pt.PageTest):
    """A desktop with a mouse and a keyboard: no touch controls until a touch."""

    def test_controls_only_after_a_touch(self):
        self.assertEqual(self.js("return matchMedia('(pointer: coarse)').matches"), False)
        self.assertEqual(self.js("""return [...document.querySelectorAll('.control')]
            .filter((e) => e.checkVisibility()).length"""), 0)
        self.click_start()
        self.assertTrue(self.state()["hint"].startswith("Arrow keys"))
        # Chromium takes CDP touches on a desktop too, as from a touch screen.
        Fingers(self.driver).tap((10, 10))
        self.until(lambda: self.js("return document.body.classList.contains('touch')"), "the controls")
        self.assertIn("Trap left / right", self.state()["hint"])
        self.assertTrue(self.js("return document.body.classList.contains('landscape')"))
        up = self.driver.find_element(By.CSS_SELECTOR, '.control[data-key="up"]')
        self.assertTrue(up.is_displayed())

    def test_the_hint_line_fits_every_width(self):
        for (w, h), mobile in [((320, 568), True), ((412, 915), True), ((700, 500), False),
                               ((1400, 950), False)]:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": w, "height": h, "deviceScaleFactor": 1, "mobile": mobile})
            self.js("window.dispatchEvent(new Event('resize'))")
            hint = self.rect("#hint")
            self.assertTrue(0 <= hint["left"] and hint["right"] <= w and hint["bottom"] <= h,
                            (w, h, hint))
            self.assertEqual(self.js("""const e = document.getElementById('hint'),
                d = document.scrollingElement; return [e.scrollWidth <= e.clientWidth,
                d.scrollWidth <= innerWidth, d.scrollHeight <= innerHeight]"""), [True] * 3, (w, h))
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_axe_finds_nothing(self):
        self.assertEqual(axe_violations(self), [], "before the start")
        self.click_start()
        self.assertEqual(axe_violations(self), [], "the game waiting")
        # The check sees what it is there for: the old dark link.
        self.js("document.querySelector('#hint a').style.color = '#070'")
        self.assertEqual([v[0] for v in axe_violations(self)], ["color-contrast"])

    def test_screen_reader_names_and_words(self):
        canvas = self.driver.find_element(By.ID, "canvas")
        self.assertEqual(canvas.accessible_name, "VANDU game board")
        self.assertEqual(self.js("return document.querySelector('main h1').textContent"), "VANDU")
        self.assertEqual(self.js("return document.getElementById('said').getAttribute('aria-live')"), "polite")
        self.click_start()
        self.until(lambda: self.js("return window.vanduPage.saidLog") == ["START"], "START said")
        self.assertEqual(self.js("return document.getElementById('said').textContent"), "START")
        # A control clicked by a screen reader (no pointer): pressed and released.
        self.js("document.querySelector('.control[data-key=left]').click()")
        self.until(lambda: not self.banner_shown(self.picture()), "the game started by the click")


def main():
    global AXE
    pt.SITE, pt.SIM, AXE = sys.argv[1], sys.argv[2].split(), sys.argv[3]
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[4:])


if __name__ == "__main__":
    main()
