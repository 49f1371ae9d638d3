#!/usr/bin/env python3
"""The suites' shared module on the real parts: an X session with openbox
that comes up and goes away with its processes, the start board read from
the real vandu-sim, and the box convention.

  screen_tests_test.py VANDU_SIM
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen_tests import BANNER, Box, XSession, count_in, start_pictures  # noqa: E402

SIM = None


class BoxTest(unittest.TestCase):
    def test_a_box_holds_its_left_and_top_edges_but_not_its_right_and_bottom(self):
        box = Box(96, 32, 320, 16)
        self.assertEqual((box.right, box.bottom), (416, 48))
        cases = [((96, 32), True), ((415, 47), True), ((416, 40), False), ((100, 48), False),
                 ((95, 40), False), ((100, 31), False)]
        for (x, y), inside in cases:
            self.assertEqual(box.contains(x, y), inside, (x, y))
        self.assertEqual(len(list(box.points())), 320 * 16)
        self.assertEqual(box, BANNER)

    def test_count_in_counts_what_is_wanted_inside_the_box_only(self):
        def pixel(x, y):
            return (0, 255, 0) if x % 2 == 0 else (0, 0, 0)
        self.assertEqual(count_in(pixel, Box(0, 0, 4, 3), lambda rgb: rgb == (0, 255, 0)), 6)


class StartPicturesTest(unittest.TestCase):
    def test_the_start_board_from_the_pictures_dump(self):
        board = start_pictures(SIM)
        self.assertEqual(len(board), 920)  # rows 2..24 of 40 cells
        self.assertEqual(min(board), 80)
        self.assertEqual(board[900], 80)  # the man in his base
        self.assertIsNone(board[860])  # the centre shaft is empty
        self.assertEqual(sum(1 for c in range(160, 200) if board[c] == 140), 6)  # six snakes


class XSessionTest(unittest.TestCase):
    def test_comes_up_with_a_window_manager_and_goes_with_its_processes(self):
        session = XSession(640, 480)
        try:
            self.assertIn(b"window id", session.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]))
            self.assertIn(b"640x480", session.run(["xdpyinfo"]))
            pids = [session.xvfb.pid, session.wm.pid]
        finally:
            session.end()
        # Ended and reaped: neither is left running or a zombie.
        self.assertIsNotNone(session.xvfb.returncode)
        self.assertIsNotNone(session.wm.returncode)
        self.assertFalse([p for p in pids if os.path.exists(f"/proc/{p}")])

    def test_without_a_window_manager_the_display_alone(self):
        session = XSession(window_manager=False)
        try:
            self.assertIsNone(session.wm)
            self.assertNotIn(b"window id",
                             session.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False))
        finally:
            session.end()
        self.assertIsNotNone(session.xvfb.returncode)

    def test_a_configuration_of_its_own_reaches_openbox(self):
        with open("/etc/xdg/openbox/rc.xml", encoding="utf-8") as f:
            config = f.read()
        session = XSession(wm_config=config)
        try:
            with open(f"/proc/{session.wm.pid}/cmdline", encoding="utf-8") as f:
                self.assertIn(session.config.name, f.read())
        finally:
            session.end()


if __name__ == "__main__":
    SIM = [sys.argv[1]]
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[2:])
