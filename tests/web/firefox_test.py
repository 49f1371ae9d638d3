#!/usr/bin/python3
"""The page in Firefox ESR (Gecko), headless, driven over WebDriver BiDi,
which Firefox speaks itself (Debian has no geckodriver): a small client here
opens a session on the browser's own socket, runs scripts and sends keys and
clicks.

  firefox_test.py SITE SIM

Arguments as for page_test.py, whose tests these are: the start, the start
board cell by cell, keys, the question and both answers; after each, no
script error on the page (window.vanduMessages.errors).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

import websocket

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402
from page_test import PageTest, Server  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

FIREFOX = "/usr/bin/firefox-esr"
TIMEOUT_S = 60


def remote_value(v):
    """A BiDi remote value as Python."""
    kind, value = v["type"], v.get("value")
    if kind in ("array", "set"):
        return [remote_value(x) for x in value]
    if kind == "object":
        return {k if isinstance(k, str) else remote_value(k): remote_value(x) for k, x in value}
    if kind in ("undefined", "null"):
        return None
    return value


def local_value(x):
    """A Python value as a BiDi local value."""
    if x is None:
        return {"type": "null"}
    if isinstance(x, bool):
        return {"type": "boolean", "value": x}
    if isinstance(x, (int, float)):
        return {"type": "number", "value": x}
    if isinstance(x, str):
        return {"type": "string", "value": x}
    if isinstance(x, (list, tuple)):
        return {"type": "array", "value": [local_value(v) for v in x]}
    return {"type": "object", "value": [[k, local_value(v)] for k, v in x.items()]}


class Firefox:
    """Firefox with its WebDriver BiDi socket, and the few commands the tests use."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="vandu-firefox-")
        self.process = subprocess.Popen(
            [FIREFOX, "--headless", "--no-remote", "--profile", self.profile,
             "--remote-debugging-port", "0", "--width", "900", "--height", "600"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.socket = None
        try:
            self.connect()
        except Exception:
            self.quit()
            raise

    def connect(self):
        address = None
        for line in self.process.stderr:
            if "WebDriver BiDi listening on " in line:
                address = line.split("listening on ", 1)[1].strip()
                break
        if not address:
            raise RuntimeError("Firefox did not open its WebDriver BiDi socket")
        # What Firefox writes from now on is read and dropped, so it never blocks.
        threading.Thread(target=self.process.stderr.read, daemon=True).start()
        # No Origin header: the browser's socket refuses pages' origins.
        self.socket = websocket.create_connection(address + "/session", timeout=TIMEOUT_S,
                                                  suppress_origin=True)
        self.sent = 0
        self.command("session.new", capabilities={})
        self.context = self.command("browsingContext.getTree")["contexts"][0]["context"]

    def command(self, method, **params):
        self.sent += 1
        self.socket.send(json.dumps({"id": self.sent, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.sent:
                if message.get("type") == "error":
                    raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
                return message["result"]

    def get(self, url):
        self.command("browsingContext.navigate", context=self.context, url=url, wait="complete")

    @property
    def title(self):
        return self.execute_script("return document.title")

    def execute_script(self, script, *args):
        result = self.command(
            "script.callFunction", functionDeclaration=f"async function () {{ {script} }}",
            arguments=[local_value(a) for a in args], awaitPromise=True,
            target={"context": self.context})
        if result["type"] == "exception":
            raise RuntimeError(result["exceptionDetails"]["text"])
        return remote_value(result["result"])

    def actions(self, *sources):
        self.command("input.performActions", context=self.context, actions=list(sources))

    def quit(self):
        if self.socket:
            try:
                self.command("session.end")
            except Exception:  # noqa: BLE001 - ending anyway
                pass
            self.socket.close()
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=30)
        shutil.rmtree(self.profile, ignore_errors=True)


class FirefoxPageTest(PageTest):
    @classmethod
    def setUpClass(cls):
        cls.copy = None
        cls.server = Server(page_test.SITE)
        try:
            cls.driver = Firefox()
        except Exception:
            cls.server.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.stop()

    def tearDown(self):
        self.assertEqual(self.js("return window.vanduMessages.errors"), [], "script errors")
        self.assertIsNone(self.js("return window.vanduMessages.kind()"), "a message on the page")

    def keys(self, *steps):
        self.driver.actions({"type": "key", "id": "keyboard",
                             "actions": [{"type": kind, "value": key} for kind, key in steps]})

    def key_down(self, key):
        self.keys(("keyDown", key))

    def key_up(self, key):
        self.keys(("keyUp", key))

    def press(self, key):
        self.keys(("keyDown", key), ("keyUp", key))

    def click_start(self):
        box = self.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                      "return [r.x + r.width / 2, r.y + r.height / 2]")
        self.driver.actions({"type": "pointer", "id": "mouse", "actions": [
            {"type": "pointerMove", "x": int(box[0]), "y": int(box[1])},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]})
        self.until(lambda: self.state()["pictures"] > 0, "the first picture")


class FirefoxStartTest(FirefoxPageTest):
    start = page_test.StartTest
    test_page_before_the_first_gesture = start.test_page_before_the_first_gesture
    test_start_board_cell_by_cell = start.test_start_board_cell_by_cell
    test_banner_goes_with_the_first_key_and_held_up_climbs_the_shaft = \
        start.test_banner_goes_with_the_first_key_and_held_up_climbs_the_shaft
    test_the_keys_that_would_move_the_page_do_not = start.test_the_keys_that_would_move_the_page_do_not


class FirefoxGameOverTest(FirefoxPageTest):
    test_no_ends_the_program_and_nothing_changes_after = \
        page_test.GameOverTest.test_no_ends_the_program_and_nothing_changes_after

    def test_return_plays_again(self):
        self.game_over()
        self.press(Keys.RETURN)
        self.until(lambda: not self.box_open(), "the box to close")
        self.until(lambda: self.banner_shown(self.picture()), "a fresh board")
        self.assertEqual(self.man_row(self.picture()), 22)


def main():
    page_test.SITE, page_test.SIM = sys.argv[1], sys.argv[2].split()
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])


if __name__ == "__main__":
    main()
