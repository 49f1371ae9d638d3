#!/usr/bin/python3
"""The browser page in headless Chromium, driven with Selenium.

  page_test.py SITE SIM

SITE is the folder scripts/build-web.sh built (build-web/site), SIM a command
that runs vandu-sim. Each test loads the page afresh from a local server
that this file starts and ends by its PID; pixels are read from the canvas's
640 x 400 picture.
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from screen_tests import BANNER, CELL, GREEN, Box, count_in, start_pictures, wait_for  # noqa: E402

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SITE = SIM = None

BOX_FACE = (0xD4, 0xD0, 0xC8)
TIMEOUT_S = 30


# ---- what the desktop draws, worked out here from the art -------------------

def art_of(number):
    path = os.path.join(ROOT, "res", "tiles", f"{number:03d}.txt")
    with open(path, encoding="ascii") as f:
        return [[c == "#" for c in line.rstrip("\n")] for line in f if line.strip()]


def cell_mask(number):
    """A cell pixel is green when any art pixel under its footprint is."""
    art = art_of(number)
    size = len(art)

    def span(i):
        return range(i * size // CELL, ((i + 1) * size + CELL - 1) // CELL)

    return [[any(art[y][x] for y in span(cy) for x in span(cx)) for cx in range(CELL)]
            for cy in range(CELL)]


MASKS = {n: cell_mask(n) for n in range(10, 190, 10)}
SNAKE, MAN = 140, 80


# ---- the page ---------------------------------------------------------------

class Server:
    """The page's server (platform/web/serve.py) on 127.0.0.1, on a port the system picks."""

    def __init__(self, folder):
        self.process = subprocess.Popen(
            [sys.executable, "-u", os.path.join(ROOT, "platform", "web", "serve.py"), folder, "0"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N ..."
        self.port = int(line.split(" port ")[1].split()[0])
        self.url = f"http://127.0.0.1:{self.port}/"

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def browser(autoplay, size=(900, 600), args=()):
    options = webdriver.ChromeOptions()
    for arg in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                f"--window-size={size[0]},{size[1]}", "--no-first-run", *args]:
        options.add_argument(arg)
    if autoplay:
        options.add_argument("--autoplay-policy=no-user-gesture-required")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def site_copy(leave_out=(), add=()):
    """A folder that serves the site's files but `leave_out`, plus `add` (name, path)."""
    folder = tempfile.mkdtemp(prefix="vandu-web-")
    for name in os.listdir(SITE):
        if name not in leave_out:
            os.symlink(os.path.join(os.path.abspath(SITE), name), os.path.join(folder, name))
    for name, path in add:
        os.symlink(path, os.path.join(folder, name))
    return folder


WHOLE_SOUNDFONT = "whole.sf2"


class PageTest(unittest.TestCase):
    autoplay = False
    # The site as built, or a copy without `leave_out` and with `add` (name, path).
    leave_out, add = (), ()

    @classmethod
    def setUpClass(cls):
        cls.copy = site_copy(cls.leave_out, cls.add) if cls.leave_out or cls.add else None
        cls.server = Server(cls.copy or SITE)
        cls.driver = browser(cls.autoplay)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.stop()
        if cls.copy:
            shutil.rmtree(cls.copy)

    def setUp(self):
        self.driver.get(self.server.url)
        self.until(lambda: self.js("return !!(window.vanduPage && window.Module)"), "page script")

    def tearDown(self):
        errors = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(self.allowed_errors(errors), [], "console errors")

    def allowed_errors(self, errors):
        return errors

    # helpers
    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def until(self, condition, what, timeout=TIMEOUT_S):
        value = wait_for(condition, timeout)
        if not value:
            self.fail(f"timed out waiting for {what}")
        return value

    def picture(self):
        """The canvas's 640 x 400 pixels as rows of (r, g, b)."""
        data = base64.b64decode(self.js("""
            const c = document.getElementById('canvas');
            const d = c.getContext('2d').getImageData(0, 0, 640, 400).data;
            let s = ''; for (let i = 0; i < d.length; i += 4)
              s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return btoa(s);"""))
        return [[tuple(data[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3]) for x in range(640)]
                for y in range(400)]

    def state(self):
        return self.js("""const p = window.vanduPage; return {pictures: p.pictures,
            synth: p.synthReadyMs !== null, failure: p.synthFailure, ended: p.ended,
            sent: p.midiSent.length, hint: document.getElementById('keys').textContent};""")

    def click_start(self):
        ActionChains(self.driver).click(self.driver.find_element(By.ID, "canvas")).perform()
        self.until(lambda: self.state()["pictures"] > 0, "the first picture")

    def key_down(self, key):
        ActionChains(self.driver).key_down(key).perform()

    def key_up(self, key):
        ActionChains(self.driver).key_up(key).perform()

    def press(self, key):
        ActionChains(self.driver).key_down(key).key_up(key).perform()

    @staticmethod
    def cell_wrong(p, cell, picture):
        mask = MASKS.get(picture)
        left, top = cell % 40 * CELL, cell // 40 * CELL
        return sum(p[top + y][left + x] != (GREEN if mask and mask[y][x] else (0, 0, 0))
                   for y in range(CELL) for x in range(CELL))

    @staticmethod
    def green_in(p, box):
        """The canvas's texts are blended: green enough counts."""
        return count_in(lambda x, y: p[y][x], box, lambda rgb: rgb[1] > 128 and rgb[0] < 100)

    def banner_shown(self, p):
        return self.green_in(p, BANNER) > 100

    def box_open(self, p=None):
        p = p or self.picture()
        return sum(px == BOX_FACE for row in p[100:330] for px in row[100:540]) > 1000

    def man_row(self, p, column=20):
        for row in range(2, 25):
            if self.cell_wrong(p, row * 40 + column, MAN) == 0:
                return row
        return None

    def game_over(self):
        """Holds Up: the man climbs the centre shaft and digs on up to the
        snakes' row, where a snake meets him or one falls down his shaft."""
        self.click_start()
        self.key_down(Keys.UP)
        try:
            self.until(self.box_open, "the game-over question", timeout=180)
        finally:
            self.key_up(Keys.UP)


class StartTest(PageTest):
    def test_page_before_the_first_gesture(self):
        self.assertEqual(self.driver.title, "VANDU")
        icon = self.js("""return fetch(document.querySelector('link[rel=icon]').href)
            .then(r => r.ok && r.headers.get('content-type'))""")
        self.assertEqual(icon, "image/png")
        p = self.picture()
        self.assertGreater(self.green_in(p, Box(0, 150, 640, 100)), 200, "the start line is shown")
        self.assertEqual(self.green_in(p, Box(0, 0, 640, 150)), 0)
        self.assertEqual(self.green_in(p, Box(0, 250, 640, 150)), 0)
        self.assertEqual(self.state()["pictures"], 0, "the program waits for the gesture")
        self.assertTrue(self.js("return document.activeElement.id === 'canvas'"))

    def test_canvas_scales_by_whole_device_pixels(self):
        for (w, h), ratio, scale in [((900, 600), 1, 1), ((1400, 950), 1, 2), ((700, 500), 2, 2)]:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": w, "height": h, "deviceScaleFactor": ratio, "mobile": False})
            self.js("window.dispatchEvent(new Event('resize'))")
            css = self.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                          "return [r.width, r.height]")
            self.assertEqual(css, [640 * scale / ratio, 400 * scale / ratio], (w, h, ratio))
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_start_board_cell_by_cell(self):
        self.click_start()
        p = self.picture()
        expected = start_pictures(SIM)
        snakes = 0
        for cell in range(120, 1000):
            if 166 <= cell <= 191:  # the snakes' columns: placed at random
                is_snake = self.cell_wrong(p, cell, SNAKE) == 0
                snakes += is_snake
                self.assertTrue(is_snake or self.cell_wrong(p, cell, None) == 0, cell)
                continue
            self.assertEqual(self.cell_wrong(p, cell, expected[cell]), 0, f"cell {cell}")
        self.assertEqual(snakes, 6)

    def test_label_texts_sit_where_the_layout_puts_them(self):
        self.click_start()
        p = self.picture()
        # Each label's box; its text's green within [left, right).
        labels = [("Label1", Box(96, 0, 320, 16), 96, 96 + 22 * 9),
                  ("Label3", Box(96, 16, 320, 16), 96 + 28 * 9, 96 + 33 * 9),
                  ("hiscore", Box(416, 0, 64, 16), 416, 416 + 8),
                  ("score", Box(416, 16, 64, 16), 416, 416 + 8),
                  ("Label2", Box(488, 0, 8, 16), 488, 496),
                  ("labelmessege", BANNER, 96 + 2 * 18, 96 + 15 * 18)]
        for name, box, left, right in labels:
            xs = [x for x, y in box.points() if p[y][x][1] > 64 and p[y][x][0] < 64]
            self.assertTrue(xs, name)
            self.assertGreaterEqual(min(xs), left, name)
            self.assertLessEqual(max(xs) + 1, right, name)
            self.assertGreater(max(xs) + 1 - min(xs), (right - left) / 2, name)
        # Rows 0 and 1 hold nothing but the labels.
        for y in range(32):
            for x in range(640):
                inside = any(box.contains(x, y) for _, box, _, _ in labels)
                if not inside:
                    self.assertEqual(p[y][x], (0, 0, 0), (x, y))

    def test_banner_goes_with_the_first_key_and_held_up_climbs_the_shaft(self):
        self.click_start()
        self.assertTrue(self.banner_shown(self.picture()))
        self.assertEqual(self.man_row(self.picture()), 22)
        self.key_down(Keys.UP)
        try:
            self.until(lambda: not self.banner_shown(self.picture()), "the banner to go")
            rows = []
            self.until(lambda: rows.append(self.man_row(self.picture())) or rows[-1] == 13,
                       "the man at the top of the centre shaft")
        finally:
            self.key_up(Keys.UP)
        climbed = [r for r in rows if r is not None]
        self.assertEqual(climbed, sorted(climbed, reverse=True), "one way: up")
        self.assertLess(min(climbed), 22)

    def test_losing_the_focus_releases_the_held_key_and_the_canvas_takes_it_back(self):
        self.click_start()
        self.key_down(Keys.UP)
        try:
            self.until(lambda: (self.man_row(self.picture()) or 22) <= 19, "the man climbing")
            self.js("document.getElementById('canvas').blur()")
            self.until(lambda: self.js("return document.activeElement.id === 'canvas'"),
                       "the canvas to take the focus back")
            # The release came with the lost focus: the man stops.
            stopped_at = self.man_row(self.picture())
            ticks = self.js("return window.vanduPage.tickLateMs.length")
            self.until(lambda: self.js("return window.vanduPage.tickLateMs.length") >= ticks + 3,
                       "three more ticks")
            self.assertEqual(self.man_row(self.picture()), stopped_at)
        finally:
            self.key_up(Keys.UP)

    def test_a_hidden_page_stalls_and_runs_one_overdue_tick_when_shown(self):
        self.click_start()
        ticks = lambda: self.js("return window.vanduPage.tickLateMs.length")  # noqa: E731
        self.until(lambda: ticks() >= 2, "two ticks")
        self.js("""Object.defineProperty(document, 'hidden', {value: true, configurable: true});
                   document.dispatchEvent(new Event('visibilitychange'));""")
        hidden_at = ticks()
        time.sleep(2.5)  # six tick periods
        self.assertLessEqual(ticks() - hidden_at, 1, "no ticks while hidden but one in flight")
        before = ticks()
        self.js("""Object.defineProperty(document, 'hidden', {value: false, configurable: true});
                   document.dispatchEvent(new Event('visibilitychange'));""")
        self.until(lambda: ticks() >= before + 3, "ticks again")
        late = self.js("return window.vanduPage.tickLateMs")[before:before + 3]
        self.assertGreater(late[0], 1000, late)  # the one overdue tick, at once
        self.assertLess(max(late[1:]), 100, late)  # then the rhythm, from it

    def test_the_keys_that_would_move_the_page_do_not(self):
        self.click_start()
        prevented = self.js("""
            const canvas = document.getElementById('canvas');
            return [[37, 'ArrowLeft'], [40, 'ArrowDown'], [32, 'Space'], [9, 'Tab'], [65, 'KeyA']]
              .map(([keyCode, code]) => {
                const e = new KeyboardEvent('keydown', {code, keyCode, bubbles: true, cancelable: true});
                canvas.dispatchEvent(e);
                canvas.dispatchEvent(new KeyboardEvent('keyup', {code, keyCode, bubbles: true}));
                return e.defaultPrevented;
              });""")
        self.assertEqual(prevented, [True, True, True, True, False])

    def test_the_starting_key_is_not_the_games(self):
        # Space opens the page: the game still waits for its first key.
        self.press(Keys.SPACE)
        self.until(lambda: self.state()["pictures"] > 0, "the first picture")
        time.sleep(1)  # two ticks: a key delivered to the game would have started it
        self.assertTrue(self.banner_shown(self.picture()))
        self.press(Keys.SPACE)
        self.until(lambda: not self.banner_shown(self.picture()), "the banner to go")


class GameOverTest(PageTest):
    def yes_button_centre(self, p):
        """Where the box's layout puts Yes: the box face's extent and one
        pixel of frame around it; two 72 x 24 buttons 12 apart, centred,
        14 pixels above the bottom."""
        ys = [y for y in range(400) if BOX_FACE in p[y]]
        xs = [x for x in range(640) if any(p[y][x] == BOX_FACE for y in ys)]
        left, right, bottom = xs[0] - 1, xs[-1] + 2, ys[-1] + 2
        return left + (right - left - 156) // 2 + 36, bottom - 14 - 12

    def test_return_plays_again_with_the_best_score(self):
        self.game_over()
        p = self.picture()
        score = [row[416:480] for row in p[16:32]]
        # A press on Yes pushes it; let go off the button, it answers nothing.
        x, y = self.yes_button_centre(p)
        canvas = self.driver.find_element(By.ID, "canvas")
        ActionChains(self.driver).move_to_element_with_offset(canvas, x - 320, y - 200) \
            .click_and_hold().perform()
        self.until(lambda: self.picture()[y - 11:y + 12] != p[y - 11:y + 12], "Yes pushed in")
        ActionChains(self.driver).move_by_offset(0, 60).release().perform()
        self.until(lambda: self.picture()[y - 11:y + 12] == p[y - 11:y + 12], "Yes raised again")
        self.assertTrue(self.box_open())
        # Still steering: arrows (an odd number) leave the focus on Yes.
        for key in [Keys.RIGHT, Keys.LEFT, Keys.DOWN, Keys.UP, Keys.RIGHT]:
            self.press(key)
        self.assertTrue(self.box_open())
        self.press(Keys.RETURN)
        self.until(lambda: not self.box_open(), "the box to close")
        self.until(lambda: self.banner_shown(self.picture()), "a fresh board")
        p = self.picture()
        self.assertEqual([row[416:480] for row in p[0:16]], score, "best score = last score")
        self.assertEqual(self.man_row(p), 22)

    def test_no_ends_the_program_and_nothing_changes_after(self):
        self.game_over()
        self.press("n")
        self.until(lambda: self.state()["ended"], "the end of the program")
        self.assertEqual(self.state()["hint"], "Game over — reload to play again")
        before, shown = self.state(), self.picture()
        self.assertTrue(self.box_open(shown), "the last picture stays")
        for key in [Keys.RETURN, Keys.UP, "y"]:
            self.press(key)
        time.sleep(1.5)  # more than three tick periods
        after = self.state()
        self.assertEqual((after["pictures"], after["sent"]), (before["pictures"], before["sent"]))
        self.assertEqual(self.picture(), shown)
        self.assertTrue(self.js("return window.vanduPage.audio === null"))


class SoundTest(PageTest):
    autoplay = True
    add = [(WHOLE_SOUNDFONT, "/usr/share/sounds/sf2/TimGM6mb.sf2")]

    def note_ons(self, log):
        return [m for m in log if m["status"] == 0x90 and m["data2"] > 0]

    def test_entry_notes_and_fanfare_reach_the_synthesizer_in_time(self):
        self.click_start()
        self.assertTrue(self.state()["synth"], self.state()["failure"])
        self.press("a")
        self.until(lambda: len(self.note_ons(self.js("return window.vanduPage.midiApplied"))) >= 18,
                   "the fanfare's notes")
        rate = self.js("return window.vanduPage.sampleRate")
        applied = self.note_ons(self.js("return window.vanduPage.midiApplied"))
        sent = self.note_ons(self.js("return window.vanduPage.midiSent"))
        self.assertEqual([m["frame"] for m in applied], [m["frame"] for m in sent])
        entry, fanfare = applied[:6], applied[6:18]
        self.assertEqual({m["data1"] for m in entry + fanfare} <= set(range(60, 96)), True)
        # "U32 " six times, then twelve notes of 1/32: 62 ms each (2000 / 32,
        # in whole ms). A
        # browser's timer wakes up to a few ms late; the next note is not.
        for notes in [entry, fanfare]:
            gaps = [(b["frame"] - a["frame"]) * 1000 / rate for a, b in zip(notes, notes[1:])]
            for gap in gaps:
                self.assertAlmostEqual(gap, 62, delta=3, msg=gaps)
            first_to_last = (notes[-1]["frame"] - notes[0]["frame"]) * 1000 / rate
            self.assertAlmostEqual(first_to_last, 62 * (len(notes) - 1), delta=3)
        # The same messages, rendered offline by the page's own synthesizer
        # module: each note starts sounding at its frame.
        messages = [m for m in self.js("return window.vanduPage.midiApplied")
                    if fanfare[0]["frame"] <= m["frame"] <= fanfare[-1]["frame"] + rate // 4]
        self.driver.set_script_timeout(60)
        heard = self.driver.execute_async_script(
            OFFLINE_ONSETS, messages, [m["frame"] for m in fanfare], rate,
            self.js("return window.vanduPage.gain"), WHOLE_SOUNDFONT)
        self.assertIsInstance(heard, dict, heard)
        onsets = heard["onsets"]
        self.assertEqual(len(onsets), 12)
        # As loud as on the desktop, whose tunes peak at -11.3 to -5.1 dBFS.
        self.assertGreater(heard["peakDb"], -12)
        self.assertLess(heard["peakDb"], -4)
        # The page's soundfont, cut to the one piano, sounds as the whole one.
        self.assertLess(heard["differs"], 1e-6)
        for onset in onsets:
            self.assertIsNotNone(onset, onsets)
            # FluidSynth starts a note at its next 64-frame block: 1.5 ms at most.
            self.assertGreaterEqual(onset, 0.0, onsets)
            self.assertLessEqual(onset, 2.0, onsets)

    def sound_log(self):
        return self.js("""const p = window.vanduPage; return {sampleRate: p.sampleRate,
            latencyS: p.latencyS, midiSent: p.midiSent, midiApplied: p.midiApplied,
            rests: p.rests, wakes: p.wakes};""")

    def test_audio_rests_once_a_tune_has_died_away_and_wakes_for_the_next(self):
        self.click_start()
        self.assertTrue(self.state()["synth"], self.state()["failure"])
        # The entry notes play as the board is set up; then the game waits.
        self.until(lambda: self.js("return window.vanduPage.audio.state") == "suspended",
                   "the audio to be suspended after the entry notes")
        page = self.sound_log()
        rate, rest = page["sampleRate"], page["rests"][-1]
        entry = self.note_ons(page["midiApplied"])
        self.assertEqual(len(entry), 6)
        # After the last message, its release until the last voice has died
        # (about a second), and the died-away time under hearing; not the
        # reverberation's tail down to -96 dBFS, about two seconds.
        last = max(m["at"] for m in page["midiApplied"])
        self.assertGreaterEqual(rest["frame"] - last, 0.5 * rate, (rest, last))
        self.assertLess(rest["frame"] - last, 1.5 * rate, (rest, last))
        self.assertEqual(page["wakes"], [])
        # The fanfare resumes it, and every note sounds at its own frame, 62 ms apart.
        self.press("a")
        self.until(lambda: len(self.note_ons(self.js("return window.vanduPage.midiApplied"))) >= 18,
                   "the fanfare's notes")
        page = self.sound_log()
        self.assertEqual(self.js("return window.vanduPage.audio.state"), "running")
        wake = page["wakes"][0]
        self.assertIsNotNone(wake["clockMs"], wake)
        fanfare = self.note_ons(page["midiApplied"])[6:18]
        for m in fanfare:
            self.assertEqual(m["at"], m["frame"], "a note sounded late after the resume")
        gaps = [(b["frame"] - a["frame"]) * 1000 / rate for a, b in zip(fanfare, fanfare[1:])]
        for gap in gaps:
            self.assertAlmostEqual(gap, 62, delta=3, msg=gaps)
        # The first note was mapped after the clock was known again, its
        # moment still ahead: sent at its stamp, heard one latency later.
        first = self.note_ons(page["midiSent"])[6]
        self.assertGreater(first["ms"], wake["askedMs"] - 1)
        self.assertLess(wake["clockMs"] - first["ms"], page["latencyS"] * 1000)
        # And once the fanfare has died away, it rests again.
        self.until(lambda: len(self.js("return window.vanduPage.rests")) >= 2,
                   "the audio to rest after the fanfare")
        self.until(lambda: self.js("return window.vanduPage.audio.state") == "suspended",
                   "the audio to be suspended after the fanfare")


# Renders `messages` ([{frame, status, data1, data2}]) with the page's
# synthesizer module in an OfflineAudioContext, 0.1 s after the first; then
# again without the note-on at each frame of `onsets`. The two renderings are
# equal up to where that note starts to sound: for each, the ms from its frame.
# Last, once more with the soundfont `whole` in place of the page's.
OFFLINE_ONSETS = """
const [messages, onsets, rate, gain, whole, done] = arguments;
const base = messages[0].frame - Math.round(0.1 * rate);
const length = messages[messages.length - 1].frame - base + Math.round(0.3 * rate);
async function render(list, soundfont = 'soundfont.sf2') {
  const audio = new OfflineAudioContext(2, length, rate);
  for (const m of ['libfluidsynth-2.4.6.js', 'js-synthesizer.worklet.min.js',
                   'vandu-synth-worklet.js']) await audio.audioWorklet.addModule(m);
  const node = new AudioWorkletNode(audio, 'vandu-synth',
                                    {numberOfInputs: 0, outputChannelCount: [2]});
  node.connect(audio.destination);
  // The messages first: once the synthesizer, loaded after them, says it
  // is ready, every one of them is in its queue.
  for (const m of list) node.port.postMessage([m.frame - base, m.status, m.data1, m.data2]);
  const font = await (await fetch(soundfont)).arrayBuffer();
  await new Promise((resolve) => {
    node.port.onmessage = (e) => { if (e.data.type === 'ready') resolve(); };
    node.port.postMessage({type: 'load', soundfont: font, gain}, [font]);
  });
  const out = await audio.startRendering();
  return [out.getChannelData(0), out.getChannelData(1)];
}
(async () => {
  const [all, allRight] = await render(messages);
  let peak = 0;
  for (const channel of [all, allRight]) for (const x of channel) peak = Math.max(peak, Math.abs(x));
  const result = [];
  for (const frame of onsets) {
    const [without] = await render(messages.filter(
        (m) => !(m.frame === frame && m.status === 0x90 && m.data2 > 0)));
    let i = 0;
    while (i < length && Math.abs(all[i] - without[i]) < 1e-4) ++i;
    result.push(i < length ? (i - (frame - base)) * 1000 / rate : null);
  }
  // The page's piano against the same preset in the whole soundfont.
  const [fromWhole] = await render(messages, whole);
  let differs = 0;
  for (let i = 0; i < length; ++i) differs = Math.max(differs, Math.abs(all[i] - fromWhole[i]));
  done({onsets: result, peakDb: 20 * Math.log10(peak), differs});
})().catch((e) => done(String(e)));
"""


class NoSoundfontTest(PageTest):
    """A page whose soundfont is missing plays on silently: no MIDI device."""
    autoplay = True
    leave_out = ["soundfont.sf2"]

    def allowed_errors(self, errors):
        return [e for e in errors if "soundfont.sf2" not in e["message"]]

    def test_the_game_plays_without_sound(self):
        self.click_start()
        state = self.state()
        self.assertFalse(state["synth"])
        self.assertIn("soundfont.sf2", state["failure"])
        self.assertTrue(self.banner_shown(self.picture()))
        self.press("a")
        self.until(lambda: not self.banner_shown(self.picture()), "the banner to go")
        self.assertEqual(self.state()["sent"], 0)


def main():
    global SITE, SIM
    SITE, SIM = sys.argv[1], sys.argv[2].split()
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])


if __name__ == "__main__":
    main()
