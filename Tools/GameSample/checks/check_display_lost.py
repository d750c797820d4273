#!/usr/bin/env python3
"""The game sample in a window whose X server is killed under it, at the login and on the main window.

    check_display_lost.py SERVER MAKE_SAMPLE PLAYER SCENARIO WORK

For each of the two places, an X server of the check's own (Xvfb on a free display), the test game
server (SERVER) on the scenario and the game sample (MAKE_SAMPLE) in WORK/PLACE; PLAYER runs in a
window on that display and plays the way there (the login window with the start notices closed; the
main window over the home scene after the quick start and the role's creation, as the player timings'
walk goes), staying once there (-walkStay). Then the X server is killed. The player must end within
ten seconds (scaled), with a status that is not 0 (and not a signal's), the windowed driver's one line
saying the display went (exactly once), and without Xlib's own end ("X connection to ... broken") or
memory freed past its allocator. Skipped (exit code 77) without Xvfb.
"""
import os
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
from check_game_run import start_server, write_sample  # noqa: E402
from walk_harness import scaled  # noqa: E402
import check_report  # noqa: E402

SKIP = 77
LINE = "WindowedDriver: the display :%d went: the connection to its X server was lost, and the player ends"
TIMINGS_WALK = os.path.join(HERE, "..", "..", "..", "Benchmarks", "Game", "player-timings.walk")


def timings_steps(names):
    """The steps of the player timings' walk with those names, whole, as walk text."""
    out, keep = [], False
    with open(TIMINGS_WALK) as f:
        for line in f:
            if line.startswith("step "):
                keep = line.split()[1] in names
            if keep:
                out.append(line.rstrip("\n"))
    return "\n".join(out) + "\n"


# The places, and the walk that takes the player there.
PLACES = [("login", timings_steps(("bench-start",)) + "  wait frames 30\n"),
          ("main", timings_steps(("bench-start", "bench-login")) + "  wait frames 30\n")]


def start_x_server():
    """Xvfb on a free display: (process, display number), or (None, 0) when none started."""
    read_end, write_end = os.pipe()
    try:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                  pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError:
        os.close(read_end)
        os.close(write_end)
        return None, 0
    os.close(write_end)
    text = b""
    while not text.endswith(b"\n") and len(text) < 16:
        c = os.read(read_end, 1)
        if not c:
            break
        text += c
    os.close(read_end)
    if not text.strip().isdigit():
        server.kill()
        server.wait()
        return None, 0
    return server, int(text)


def play_place(server_bin, make_sample, player, scenario, work, place, walk_text):
    """Plays to the place in a window, kills the X server there: the failures."""
    x_server, number = start_x_server()
    if x_server is None:
        return ["%s: Xvfb did not start" % place]
    failures = []
    server, server_log = start_server(server_bin, scenario, work, scaled(400))
    run = None
    try:
        if not write_sample(make_sample, work):
            return ["%s: the test game server named no content address" % place]
        walk = os.path.join(work, "to-%s.walk" % place)
        with open(walk, "w") as f:
            f.write(walk_text)
        env = dict(os.environ, ZORVO_APP_HOME=os.path.join(work, "home"), DISPLAY=":%d" % number)
        run = subprocess.Popen([player, "-dataFolder", "Data", "-walk", walk, "-walkStay"], cwd=work, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        lines = []
        arrived = threading.Event()

        def read():
            for raw in run.stdout:
                line = raw.decode("utf-8", "replace").rstrip("\n")
                lines.append(line)
                if line.startswith("Walk: done") or line.startswith("Walk: FAILED"):
                    arrived.set()
            arrived.set()
        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        if not arrived.wait(scaled(300)):
            failures.append("%s: the walk did not get there within %d s" % (place, scaled(300)))
        elif not any(line.startswith("Walk: done") for line in lines):
            failures.append("%s: %s" % (place, next((line for line in lines if line.startswith("Walk: FAILED")),
                                                    "the player ended before the walk got there")))
        else:
            time.sleep(1)
            killed_at = time.monotonic()
            x_server.send_signal(signal.SIGKILL)
            x_server.wait()
            try:
                code = run.wait(scaled(10))
                took = time.monotonic() - killed_at
                print("%s: the player ended %.1f s after its X server was killed, status %d" % (place, took, code))
                if code == 0:
                    failures.append("%s: the player ended with status 0 once its display had gone" % place)
                elif code < 0:
                    failures.append("%s: the player ended by signal %d once its display had gone" % (place, -code))
            except subprocess.TimeoutExpired:
                failures.append("%s: the player did not end within %d s of its display going" % (place, scaled(10)))
        if run.poll() is None:
            run.kill()
            run.wait()
        reader.join(5)
        log = "\n".join(lines)
        with open(os.path.join(work, "player.log"), "w") as f:
            f.write(log + "\n")
        said = [line for line in lines if line.strip() == LINE % number]
        if any(line.startswith("Walk: done") for line in lines) and len(said) != 1:
            failures.append("%s: the player said %d times that its display went (%r), not once" % (place, len(said), LINE % number))
        for text, what in (("X connection to", "Xlib ended the process"),
                           ("Freeing memory that no allocator owns", "memory was freed through the wrong allocator")):
            found = [line for line in lines if text in line]
            if found:
                failures.append("%s: %s: %s" % (place, what, found[0].strip()))
    finally:
        if run is not None and run.poll() is None:
            run.kill()
            run.wait()
        if x_server.poll() is None:
            x_server.kill()
            x_server.wait()
        server.kill()
        server.wait()
        server_log.close()
    return failures


def main():
    server_bin, make_sample, player, scenario, work = sys.argv[1:6]
    if subprocess.call(["sh", "-c", "command -v Xvfb >/dev/null 2>&1"]) != 0:
        print("SKIPPED: no Xvfb: the check kills an X server of its own")
        return SKIP
    failures = []
    for place, walk_text in PLACES:
        failures += play_place(server_bin, make_sample, player, scenario, os.path.join(work, place), place, walk_text)
    return check_report.report(failures, "the player ended with a failure and its line when its display went, at the login and on "
                                         "the main window")


if __name__ == "__main__":
    sys.exit(main())
