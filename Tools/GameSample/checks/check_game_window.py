#!/usr/bin/env python3
"""The game sample run twice on one device, in a window and then headless, checked.

    check_game_window.py SERVER MAKE_SAMPLE PLAYER SCENARIO WALK REMEMBERED_WALK WORK

Starts the test game server (SERVER) on the scenario, writes the game sample with MAKE_SAMPLE and
runs PLAYER twice in WORK with the same application home: first in a window on a display of its own
(xvfb-run; the display in DISPLAY when xvfb-run is missing; the check is skipped, exit code 77, when
there is neither), then headless. The first run is a new player's, as scripts/run --game makes it in a
window: it plays the sample's walk WALK up to the main window (WINDOW_UNTIL, the step that shows it),
its taps and keys sent as the window's mouse and key events at the elements' places, and must do every
action of those steps (Screenshot-main.png, read back from the window, must show the main window's
player panel) and end by itself with exit code 0. The steps after it are the headless run's of the
same walk (GameSampleRunGoesFromTheLoginWindowToTheMainWindow); the kinds of input they add (keys,
presses, releases and moves) are played in a window by the rough play's and the dead ends' walks. The second run, headless,
finds the account the first one was issued and plays REMEMBERED_WALK: its login window opens on the
remembered account, whose history list box the walk taps open (Screenshot-history.png must show the
open list over the form) and picks the account from; then it goes on to the main window and exits 0.
"""
import os
import shutil
import subprocess
import sys

sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
from check_game_run import count_pixels, crop, pixel_failures, read_png, start_server, walk_failures, write_sample  # noqa: E402
from walk_harness import scaled, state_arguments  # noqa: E402
import check_report  # noqa: E402

SKIP = 77
# The walk's step that brings the main window and saves Screenshot-main.png: the window run's last.
WINDOW_UNTIL = "main"


def display_prefix():
    """The command prefix that gives the player a display, or None when there is none."""
    if shutil.which("xvfb-run"):
        return ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24"]
    if os.environ.get("DISPLAY"):
        return []
    return None


def main():
    server_bin, make_sample, player, scenario, walk, remembered, work = sys.argv[1:8]
    prefix = display_prefix()
    if prefix is None:
        print("SKIPPED: no X display and no xvfb-run: the windowed run needs one of them")
        return SKIP
    failures = []
    logs = []
    server, server_log = start_server(server_bin, scenario, work, 1100)
    try:
        if not write_sample(make_sample, work):
            print("the test game server did not start")
            return 1
        env = dict(os.environ, ZORVO_APP_HOME=os.path.join(work, "home"))
        headless = dict(env)
        headless.pop("DISPLAY", None)
        # The first run in a window, the second headless.
        commands = [(prefix + [player, "-dataFolder", "Data", "-walk", walk, "-walkUntil", WINDOW_UNTIL] + state_arguments(work), env),
                    ([player, "-batchmode", "-dataFolder", "Data", "-audioFile", "Audio.wav", "-walk", remembered] + state_arguments(work), headless)]
        for run_number, (command, run_env) in enumerate(commands, 1):
            try:
                # The way in to the main window in a window, under a loaded machine, takes longer than
                # the remembered account's few steps.
                run = subprocess.run(command, cwd=work, env=run_env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     timeout=scaled(480 if run_number == 1 else 240))
                log, code = run.stdout.decode("utf-8", "replace"), run.returncode
            except subprocess.TimeoutExpired as timeout:
                log, code = (timeout.stdout or b"").decode("utf-8", "replace"), "a time-out"
            with open(os.path.join(work, "player-%d.log" % run_number), "w") as f:
                f.write(log)
            logs.append(log)
            if code != 0:
                failures.append("run %d ended with %s, not exit code 0" % (run_number, code))
            if run_number == 1:
                # Keep the first run's screenshots apart from the second's.
                for name in os.listdir(work):
                    if name.startswith("Screenshot") and name.endswith(".png"):
                        os.replace(os.path.join(work, name), os.path.join(work, "run1-" + name))
    finally:
        server.kill()
        server.wait()
        server_log.close()

    first, second = (logs + ["", ""])[:2]
    # The first run shows the game in a window of the player's own.
    if "Player: window " not in first:
        failures.append("the first run opened no window")
    if "Player: window " in second:
        failures.append("the second run was not headless")
    for line in walk_failures(first, walk, WINDOW_UNTIL):
        failures.append("the first run: " + line)
    for line in walk_failures(second, remembered):
        failures.append("the second run: " + line)
    # The first run's main window as its window showed it: the teal player panel.
    path = os.path.join(work, "run1-Screenshot-main.png")
    if not os.path.isfile(path):
        failures.append("the first run saved no Screenshot-main.png")
    else:
        image = read_png(path)
        teal = count_pixels(image, lambda r, g, b: 15 < r < 45 and 75 < g < 100 and 90 < b < 115)
        if teal < 6000:
            failures.append("the first run's window shows no player panel of the main window (%d panel pixels)" % teal)
        failures += pixel_failures("the first run's main window", image, [(250, 105, (19, 65, 78), "player panel"),
                                                                          (900, 420, (242, 216, 140), "side menu button")])
    # The open list: its white rows under the list box at the account input's right, where the form
    # shows only its brown panel while the list is closed.
    path = os.path.join(work, "Screenshot-history.png")
    if not os.path.isfile(path):
        failures.append("no Screenshot-history.png")
    else:
        image = read_png(path)
        rows = count_pixels(crop(image, 690, 215, 1000, 300), lambda r, g, b: r > 245 and g > 245 and b > 245)
        if rows < 5000:
            failures.append("the history screenshot shows no open list (%d list pixels)" % rows)
        failures += pixel_failures("the history screenshot", image, [(843, 260, (255, 255, 255), "open list"),
                                                                     (320, 400, (242, 216, 140), "form button")])
    return check_report.report(failures, "game sample: the first run played the walk in a window; the second, headless, opened "
                                         "the remembered account's history list and picked it; both ended with exit code 0",
                               "the whole logs are in " + os.path.join(work, "player-1.log") + " and player-2.log")


if __name__ == "__main__":
    sys.exit(main())
