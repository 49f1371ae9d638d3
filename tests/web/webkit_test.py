#!/usr/bin/python3
"""The page in WebKitGTK, the engine family of Safari (which every browser
on an iPhone uses): Debian's WebKitWebDriver driving its MiniBrowser in an
X server (Xvfb, tests/common/screen_tests.py) that this file starts and ends
by its PID.

  webkit_test.py SITE SIM

Arguments as for page_test.py, whose tests these are: the start, the start
board cell by cell, keys, the question and both of its answers; after each,
no script error on the page. WebKit's driver has no console log to read, so
the page's own record of errors is read (window.vanduMessages.errors).
"""
import os
import sys
import unittest
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import page_test  # noqa: E402
from screen_tests import XSession  # noqa: E402
from page_test import PageTest, Server  # noqa: E402
from selenium import webdriver  # noqa: E402

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
DRIVER = "/usr/bin/WebKitWebDriver"


def webkit(display):
    options = webdriver.WebKitGTKOptions()
    options.binary_location = MINIBROWSER
    options.add_argument("--automation")
    os.environ["DISPLAY"] = display.env["DISPLAY"]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)  # Selenium 4.8's own arguments
        # The browser's own chatter (no session bus here) out of the test's output.
        driver = webdriver.WebKitGTK(executable_path=DRIVER, options=options,
                                     service_log_path=os.devnull)
    driver.set_window_size(900, 600)
    return driver


class WebKitPageTest(PageTest):
    @classmethod
    def setUpClass(cls):
        cls.copy = None
        cls.display = XSession(window_manager=False)
        cls.server = Server(page_test.SITE)
        try:
            cls.driver = webkit(cls.display)
        except Exception:
            cls.server.stop()
            cls.display.end()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.stop()
        cls.display.end()

    def tearDown(self):
        self.assertEqual(self.js("return window.vanduMessages.errors"), [], "script errors")
        self.assertIsNone(self.js("return window.vanduMessages.kind()"),
                          self.js("return document.getElementById('message').textContent"))


class WebKitStartTest(WebKitPageTest):
    start = page_test.StartTest
    test_page_before_the_first_gesture = start.test_page_before_the_first_gesture
    test_start_board_cell_by_cell = start.test_start_board_cell_by_cell
    test_banner_goes_with_the_first_key_and_held_up_climbs_the_shaft = \
        start.test_banner_goes_with_the_first_key_and_held_up_climbs_the_shaft
    test_the_keys_that_would_move_the_page_do_not = start.test_the_keys_that_would_move_the_page_do_not


class WebKitGameOverTest(WebKitPageTest):
    over = page_test.GameOverTest
    yes_button_centre = over.yes_button_centre
    test_return_plays_again_with_the_best_score = over.test_return_plays_again_with_the_best_score
    test_no_ends_the_program_and_nothing_changes_after = \
        over.test_no_ends_the_program_and_nothing_changes_after


def main():
    page_test.SITE, page_test.SIM = sys.argv[1], sys.argv[2].split()
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])


if __name__ == "__main__":
    main()
