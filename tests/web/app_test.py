#!/usr/bin/python3
"""The page as a web app, in headless Chromium: installable, playable offline
after one visit, replaced whole by a rebuilt site; gamepads; and the line
that says what went wrong.

  app_test.py SITE SIM

Arguments as for page_test.py, whose server, browser and picture helpers
these tests use.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402
from page_test import PageTest, Server, browser  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

STAMP = os.path.join(page_test.ROOT, "platform", "web", "site_stamp.py")
WORKER_SOURCE = os.path.join(page_test.ROOT, "platform", "web", "page", "sw.js")


def site_files(folder):
    return sorted(n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n)))


def sha256_of(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


# Every response in the page's caches: {cache: {path: sha256 hex}}.
CACHED = """
const done = arguments[arguments.length - 1];
(async () => {
  const out = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    out[name] = {};
    for (const request of await cache.keys()) {
      const body = await (await cache.match(request)).arrayBuffer();
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
      out[name][new URL(request.url).pathname] =
          Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
    }
  }
  return out;
})().then(done, (e) => done(String(e)));
"""


class WebAppTest(PageTest):
    """Each test in a fresh browser and from a server of its own, which it may stop."""

    @classmethod
    def setUpClass(cls):
        pass

    @classmethod
    def tearDownClass(cls):
        pass

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vandu-web-app-")
        self.site = os.path.join(self.folder, "site")
        shutil.copytree(page_test.SITE, self.site)
        self.server = Server(self.site)
        self.driver = browser(autoplay=False)
        self.addCleanup(shutil.rmtree, self.folder)
        self.addCleanup(self.driver.quit)
        self.addCleanup(lambda: self.server.process.poll() is None and self.server.stop())
        self.load()

    def load(self):
        self.driver.get(self.server.url)
        self.until(lambda: self.js("return !!(window.vanduPage && window.Module)"), "page script")

    def worker_in_charge(self):
        self.until(lambda: self.js("return !!navigator.serviceWorker.controller"),
                   "the service worker to take charge of the page")

    def cached(self):
        self.driver.set_script_timeout(30)
        caches = self.driver.execute_async_script(CACHED)
        self.assertIsInstance(caches, dict, caches)
        return caches

    def climbs(self):
        """Up held climbs the centre shaft: the game runs."""
        self.key_down(Keys.UP)
        try:
            self.until(lambda: (self.man_row(self.picture()) or 22) < 20, "the man climbing")
        finally:
            self.key_up(Keys.UP)

    def test_installable_with_its_manifest_and_icons(self):
        errors = self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(errors, {"installabilityErrors": []})
        manifest = self.js("""return fetch(document.querySelector('link[rel=manifest]').href)
            .then(r => r.json())""")
        self.assertEqual((manifest["display"], manifest["orientation"]), ("fullscreen", "any"))
        self.assertEqual((manifest["theme_color"], manifest["background_color"]),
                         ("#000000", "#000000"))
        self.driver.set_script_timeout(30)
        sizes = self.driver.execute_async_script("""
            const [icons, done] = arguments;
            Promise.all(icons.map((icon) => new Promise((resolve) => {
              const image = new Image();
              image.onload = () => resolve([icon.purpose, image.naturalWidth, image.naturalHeight]);
              image.onerror = () => resolve([icon.purpose, 0, 0]);
              image.src = icon.src;
            }))).then(done);""", manifest["icons"])
        self.assertEqual(sorted(map(tuple, sizes)),
                         [("any", 192, 192), ("any", 512, 512), ("maskable", 512, 512)])

    def test_plays_offline_after_one_visit(self):
        self.worker_in_charge()
        # Everything the site has is cached once the worker is in charge.
        caches = self.cached()
        self.assertEqual(len(caches), 1, caches)
        (files,) = caches.values()
        expected = {"/" + n: sha256_of(os.path.join(self.site, n)) for n in site_files(self.site)
                    if n != "sw.js"}
        expected["/"] = expected["/index.html"]
        self.assertEqual(files, expected)
        self.server.stop()
        self.driver.execute_cdp_cmd("Network.clearBrowserCache", {})
        self.load()
        self.assertEqual(self.driver.title, "VANDU")
        self.click_start()
        self.assertTrue(self.state()["synth"], self.state()["failure"])
        self.climbs()

    def test_a_rebuilt_site_replaces_the_whole_cache(self):
        self.worker_in_charge()
        (old,) = self.cached().keys()
        # The site rebuilt with one file changed, and stamped again.
        with open(os.path.join(self.site, "vandu-page.js"), "a", encoding="utf-8") as f:
            f.write("\nwindow.vanduRebuilt = true;\n")
        shutil.copy(WORKER_SOURCE, os.path.join(self.site, "sw.js"))
        subprocess.run([sys.executable, STAMP, self.site], check=True, capture_output=True,
                       timeout=60)
        # The next visit finds the new build, caches it and reloads from it.
        self.load()
        self.until(lambda: self.js("return window.vanduRebuilt === true"),
                   "the page to come from the rebuilt site")
        caches = self.cached()
        self.assertEqual(len(caches), 1, caches)
        (new, files), = caches.items()
        self.assertNotEqual(new, old)
        for path, digest in files.items():
            name = "index.html" if path == "/" else path[1:]
            self.assertEqual(digest, sha256_of(os.path.join(self.site, name)), path)
        self.assertEqual(len(files), len(site_files(self.site)))  # less sw.js, plus "/"
        self.click_start()
        self.climbs()


# A standard gamepad that the test plugs in, presses and unplugs; every
# reading of the pads is counted, and so are the page's listeners for pads
# (while one listens, the browser polls its devices).
PAD_STUB = """
window.testPad = {
  pad: {id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
        timestamp: 0, axes: [0, 0, 0, 0],
        buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))},
  plugged: false,
  readings: 0,
  listeners: 0,
  plug(plugged) {
    this.plugged = this.pad.connected = plugged;
    const e = new Event(plugged ? 'gamepadconnected' : 'gamepaddisconnected');
    e.gamepad = this.pad;
    window.dispatchEvent(e);
  },
  press(button, pressed) {
    Object.assign(this.pad.buttons[button], {pressed, touched: pressed, value: pressed ? 1 : 0});
  },
};
Navigator.prototype.getGamepads = function () {
  ++window.testPad.readings;
  return window.testPad.plugged ? [window.testPad.pad] : [];
};
for (const [name, step] of [['addEventListener', 1], ['removeEventListener', -1]]) {
  const real = window[name];
  window[name] = function (type, ...rest) {
    if (type === 'gamepadconnected') window.testPad.listeners += step;
    return real.call(this, type, ...rest);
  };
}
"""


class GamepadTest(PageTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PAD_STUB})

    def pad(self, what):
        return self.js(f"return window.testPad.{what}")

    def test_a_standard_pad_moves_the_man_and_is_read_only_while_plugged_in(self):
        self.assertEqual(self.pad("listeners"), 1, "the page listens for pads from the start")
        self.click_start()
        self.assertTrue(self.state()["synth"], self.state()["failure"])
        # The entry notes have died away: the resting page neither listens nor reads.
        self.until(lambda: self.js("return window.vanduPage.resting"), "the audio to rest")
        self.assertEqual(self.pad("listeners"), 0)
        self.assertEqual(self.pad("readings"), 0)
        # A click wakes it; a pad plugged in then is read every frame.
        ActionChains(self.driver).click(self.driver.find_element(By.ID, "canvas")).perform()
        self.assertEqual(self.pad("listeners"), 1)
        self.js("window.testPad.plug(true)")
        self.until(lambda: self.pad("readings") > 10, "the pad to be read")
        self.js("window.testPad.press(12, true)")  # the d-pad's up
        try:
            self.until(lambda: not self.banner_shown(self.picture()), "the banner to go")
            self.until(lambda: (self.man_row(self.picture()) or 22) < 20, "the man climbing")
        finally:
            self.js("window.testPad.press(12, false)")
        # Released, the man stops.
        stopped = self.man_row(self.picture())
        ticks = self.js("return window.vanduPage.tickLateMs.length")
        self.until(lambda: self.js("return window.vanduPage.tickLateMs.length") >= ticks + 3,
                   "three more ticks")
        self.assertEqual(self.man_row(self.picture()), stopped)
        # The stick to the left digs left.
        self.js("window.testPad.pad.axes[0] = -1")
        try:
            self.until(lambda: self.cell_wrong(self.picture(), stopped * 40 + 19, page_test.MAN) == 0,
                       "the man one cell to the left")
        finally:
            self.js("window.testPad.pad.axes[0] = 0")
        # A connected pad keeps the page listening through rests; unplugged, it is read no more.
        self.until(lambda: self.js("return window.vanduPage.resting"), "the audio to rest")
        self.assertEqual(self.pad("listeners"), 1)
        self.js("window.testPad.plug(false)")
        time.sleep(0.2)
        unplugged = self.pad("readings")
        time.sleep(1)
        self.assertLessEqual(self.pad("readings") - unplugged, 1, "no reading without a pad")
        self.assertEqual(self.pad("listeners"), 0, "resting, with no pad: not listening")


class MessageTest(unittest.TestCase):
    """The line under the board, for each way the page can fail."""

    @classmethod
    def setUpClass(cls):
        cls.driver = browser(autoplay=True)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    js = PageTest.js
    until = PageTest.until
    picture = PageTest.picture
    green_in = staticmethod(PageTest.green_in)

    def message(self):
        return self.js("const m = document.getElementById('message');"
                       "return m.hidden ? null : m.textContent")

    def served(self, leave_out):
        folder = page_test.site_copy(leave_out)
        server = Server(folder)
        self.addCleanup(shutil.rmtree, folder)
        self.addCleanup(server.stop)
        return server

    def test_each_failure_says_what_went_wrong(self):
        # (files left out, what the line names, whether the game still starts)
        for leave_out, says, plays in [
                (["vandu.wasm"], ["vandu.wasm", "could not be loaded"], False),
                (["vandu.js"], ["vandu.js"], False),
                (["soundfont.sf2"], ["No sound", "soundfont.sf2", "plays silently"], True),
                (["vandu-synth-worklet.js"], ["No sound", "plays silently"], True)]:
            with self.subTest(leave_out=leave_out):
                server = self.served(leave_out)
                self.driver.get(server.url)
                self.until(lambda: self.js("return !!window.vanduPage"), "page script")
                ActionChains(self.driver).click(self.driver.find_element(By.ID, "canvas")).perform()
                self.until(self.message, "the message")
                for words in says:
                    self.assertIn(words, self.message())
                if plays:
                    self.until(lambda: self.js("return window.vanduPage.pictures > 0"), "the game")
                else:
                    self.assertEqual(self.green_in(self.picture(), page_test.Box(0, 0, 640, 400)), 0,
                                     "no start line on a page that cannot start")

    def test_a_page_opened_from_a_file_says_to_serve_it(self):
        self.driver.get("file://" + os.path.abspath(os.path.join(page_test.SITE, "index.html")))
        self.until(self.message, "the message")
        self.assertIn("scripts/serve-web.sh", self.message())
        self.assertIn("http://127.0.0.1:8000/", self.message())
        self.assertEqual(self.green_in(self.picture(), page_test.Box(0, 0, 640, 400)), 0, "no start line")

    def test_the_board_fits_a_short_window_and_the_licences_are_text(self):
        server = self.served([])
        self.driver.get(server.url)
        self.until(lambda: self.js("return !!window.vanduPage"), "page script")
        for w, h in [(900, 300), (500, 700)]:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": w, "height": h, "deviceScaleFactor": 1, "mobile": False})
            self.js("window.dispatchEvent(new Event('resize'))")
            box = self.js("""const c = document.getElementById('canvas').getBoundingClientRect();
                const hint = document.getElementById('hint').getBoundingClientRect();
                return {top: c.top, left: c.left, right: c.right, width: c.width,
                        height: c.height, hint: hint.bottom, w: innerWidth, h: innerHeight};""")
            self.assertLess(box["height"], 400, (w, h))
            self.assertAlmostEqual(box["width"] / box["height"], 1.6, places=2)
            self.assertGreaterEqual(box["top"], 0)
            self.assertGreaterEqual(box["left"], 0)
            self.assertLessEqual(box["right"], box["w"])
            self.assertLessEqual(box["hint"], box["h"], "the hint line is seen too")
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        licences = self.js("""return fetch(document.querySelector('#hint a').href)
            .then(r => [r.headers.get('content-type'), r.url])""")
        self.assertEqual(licences[0], "text/plain; charset=utf-8")
        self.assertTrue(licences[1].endswith("/LICENSES.txt"))


class InsecureOriginTest(unittest.TestCase):
    """Served over plain HTTP under a name that is not localhost (mapped to
    127.0.0.1 inside the browser): no sound, and the page says why."""

    until = PageTest.until

    def test_no_sound_and_the_page_says_why(self):
        server = Server(page_test.SITE)
        self.addCleanup(server.stop)
        driver = browser(autoplay=True, args=["--host-resolver-rules=MAP vandu.test 127.0.0.1"])
        self.addCleanup(driver.quit)
        driver.get(f"http://vandu.test:{server.port}/")
        self.until(lambda: driver.execute_script("return !!window.vanduPage"), "page script")
        self.assertFalse(driver.execute_script("return window.isSecureContext"))
        message = driver.execute_script("return document.getElementById('message').textContent")
        self.assertIn("HTTPS", message)
        self.assertIn("vandu.test", message)
        ActionChains(driver).click(driver.find_element(By.ID, "canvas")).perform()
        self.until(lambda: driver.execute_script("return window.vanduPage.pictures > 0"), "the game")
        self.assertIsNotNone(driver.execute_script("return window.vanduPage.synthFailure"))
        self.assertEqual(message,
                         driver.execute_script("return document.getElementById('message').textContent"))


def main():
    page_test.SITE, page_test.SIM = sys.argv[1], sys.argv[2].split()
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])


if __name__ == "__main__":
    main()
