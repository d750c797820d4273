#!/usr/bin/env python3
"""The game sample where a person used to meet a dead end, headless and then in a window, checked.

    check_dead_ends.py SERVER MAKE_SAMPLE PLAYER SCENARIO WALK WORK

Plays the dead-ends walk WALK twice through the harness of walk_harness.py, which owns the test game
server (SERVER on SCENARIO) and stops it where it stands and lets it go on when the walk asks: first
headless in WORK/headless, then in a window on a display of its own in WORK/window (xvfb-run, or the
display in DISPLAY; without either the window run is left out and said so). The headless run must do
every action of the walk and end with exit code 0; the window run plays it to the end of the elixir's
purchase (WINDOW_UNTIL: its input kinds as the window's own events) and must hold what the walk and the
checks ask up to there: a new account by taps, the sub-panel's shop and Buy on
the elixir, whose box asks how many with its price lines and "+" buttons, tapped at a person's pace,
and follows its bar when the bar is tapped or dragged (Screenshot-dead-elixir.png),
the purchase of three sent once (3,10 of goods 12, three) and answered, the gold down by 720 and the
notice "Bought." (Screenshot-dead-bought.png); then, the server silenced, the healing potion's
purchase sent and never answered, the screen blocked while it waits and after ten seconds the box that
says so in words (Screenshot-dead-timeout.png), whose button, the server going on again, brings the
login back (Screenshot-dead-login-again.png); then a role whose map entry never comes, whose loading
window gives way after ten seconds to the time-out's box in words (Screenshot-dead-map-entry.png), its
button back to the login. The two time-outs are the walk's own: the log holds them and no other; no log may hold "could not be loaded", "Freeing memory that no allocator owns" or an exception.
"""
import os
import re
import sys

sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
from check_game_run import count_pixels, crop, read_png  # noqa: E402
from check_rough_play import FORBIDDEN, box_failures  # noqa: E402
from walk_harness import check_walk_main, log_failures  # noqa: E402

# The two time-outs the walk causes (the unanswered purchase, the map entry that never comes), as the
# network manager logs them.
TIMEOUT = "NetManager: a request timed out; the connection is closed"
TIMEOUTS = 2


def run_failures(label, work, walk, code, log, until=None):
    """The run's failures; until: the run was played to the end of that step (WINDOW_UNTIL): the elixir
    bought, before any request of the walk's goes unanswered."""
    if until is not None:
        failures = log_failures(walk, code, log, FORBIDDEN, until)
        failures += purchase_failures(work, 1, "the elixir's")
        failures += box_failures("the amount box", os.path.join(work, "Screenshot-dead-elixir.png"))
        return ["the %s run: %s" % (label, f) for f in failures]
    # The time-outs are the walk's own, counted below.
    failures = log_failures(walk, code, log, [(text, what) for text, what in FORBIDDEN if text != "timed out"])
    timeouts = log.count("timed out")
    if log.count(TIMEOUT) != TIMEOUTS or timeouts != TIMEOUTS:
        failures.append("the log holds %d time-outs (%d of the walk's requests), not the walk's %d" % (timeouts, log.count(TIMEOUT), TIMEOUTS))
    # Two purchases of four bytes reached the server: the elixir's, whose three the walk saw answered
    # (the scenario takes only three elixirs for 720 gold), and the potion's, which the silenced server
    # took in only once it went on again, its connection closed by then.
    failures += purchase_failures(work, 2, "the elixir's and the potion's")
    failures += box_failures("the time-out's box", os.path.join(work, "Screenshot-dead-timeout.png"))
    failures += box_failures("the amount box", os.path.join(work, "Screenshot-dead-elixir.png"))
    failures += box_failures("the map entry's time-out box", os.path.join(work, "Screenshot-dead-map-entry.png"))
    # Each time-out's box holds its words: light text pixels across the box's middle line.
    for what, name in [("the time-out's box", "Screenshot-dead-timeout.png"), ("the map entry's time-out box", "Screenshot-dead-map-entry.png")]:
        shot = os.path.join(work, name)
        if os.path.isfile(shot):
            words = count_pixels(crop(read_png(shot), 320, 350, 705, 375), lambda r, g, b: r > 150 and g > 150 and b > 150)
            if words < 400:
                failures.append("%s shows no words (%d text pixels)" % (what, words))
    return ["the %s run: %s" % (label, f) for f in failures]


def purchase_failures(work, expected, whose):
    """The purchases of four bytes (3,10) the server took: EXPECTED of them, WHOSE."""
    with open(os.path.join(work, "server.log")) as f:
        purchases = len(re.findall(r"connection \d+: \(3,10\) 4 bytes", f.read()))
    if purchases != expected:
        return ["%d purchases (3,10) reached the server, not %s" % (purchases, whose)]
    return []


# The window run plays the walk to the end of this step: its taps, the amount slider's press, move and
# release go in as the window's own events. The headless run plays the whole walk (the unanswered
# request and the map entry that never comes are waits on the network manager's clock, the same
# in a window).
WINDOW_UNTIL = "shop-elixir"


def main():
    return check_walk_main(run_failures, "dead ends: %s bought the elixirs by the amount and ended the unanswered request and the map "
                           "entry that never came in words", WINDOW_UNTIL)


if __name__ == "__main__":
    sys.exit(main())
