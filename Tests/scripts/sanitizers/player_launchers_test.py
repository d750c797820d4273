#!/usr/bin/env python3
"""Every test of the build that starts the player starts it so that a sanitizer build's player runs.

    player_launchers_test.py BUILD PLAYER PROBE

A sanitizer build's player refuses to start when what starts it preloads a library ahead of the
sanitizer's runtime (stdbuf does, for one), and the walk or benchmark check that starts it so then
fails only in that build. Here each test of BUILD whose command names PLAYER, or names BUILD itself
and runs a script that names the player's program (a benchmark's check finds it there), runs again
with PROBE in the player's place: a program linked with the address sanitizer's runtime as such a
player is, which notes each start and ends at once. The test's other programs are the build's own;
its work folders move to a temporary folder. Each such test must start the probe at least once (a
test that skips for want of a display excepted), and no start may be refused. What the rerun tests
then find of the probe's short run is left aside.

The test programs that start the player themselves (with its path built in) are not rerun: the
sanitizer builds run them as they run every test program.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# The address sanitizer's runtime, refused its place before main.
REFUSED = re.compile(rb"runtime does not come first in initial library list")
SKIPPED = 77
# Each rerun test's limit, before ZORVO_TIME_SCALE.
SECONDS = 300


def scale():
    text = os.environ.get("ZORVO_TIME_SCALE", "1")
    return int(text) if text.isdigit() and int(text) >= 1 else 1


def finds_player(command, player):
    """Whether a script the command runs names the player's program, to find it in a folder."""
    name = os.path.basename(player).encode()
    for word in command[1:]:
        if os.path.isfile(word):
            with open(word, "rb") as f:
                text = f.read()
            if not text.startswith(b"\x7fELF") and name in text:
                return True
    return False


def player_tests(build, player, probe):
    """The tests of the build whose command names the player, or names the build folder and runs a
    script that looks for the player there, but not the probe: (name, command) in ctest's order."""
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True, capture_output=True,
                             text=True).stdout
    found = []
    for test in json.loads(listing)["tests"]:
        command = test.get("command") or []
        if probe in command:
            continue
        if player in command or build in command and finds_player(command, player):
            found.append((test["name"], command))
    return found


def rerun_command(command, build, player, stand_in, work):
    """The command with the probe (stand_in's copy of the player's name) for the player, stand_in
    for the build folder, and every other path under the build folder but its programs under WORK."""
    out = command[:1]
    for word in command[1:]:
        if word == player:
            out.append(os.path.join(stand_in, os.path.basename(player)))
        elif word == build:
            out.append(stand_in)
        elif word.startswith(build + os.sep) and not (os.path.isfile(word) and os.access(word, os.X_OK)):
            out.append(os.path.join(work, os.path.relpath(word, build).replace(os.sep, "-")))
        else:
            out.append(word)
    return out


def make_stand_in(stand_in, tests, build, player, probe):
    """A folder holding the probe under the player's name and the build's other programs that the
    tests name, for a check that finds its programs in a build folder."""
    os.makedirs(stand_in)
    os.symlink(probe, os.path.join(stand_in, os.path.basename(player)))
    for _, command in tests:
        for word in command[1:]:
            if word.startswith(build + os.sep) and word != player and os.path.isfile(word) and os.access(word, os.X_OK):
                link = os.path.join(stand_in, os.path.basename(word))
                if not os.path.lexists(link):
                    os.symlink(word, link)


def refusals(output, work):
    """The lines that say a start was refused, in the test's output and in the logs under WORK."""
    found = [line for line in output.splitlines() if REFUSED.search(line)]
    for folder, _, files in os.walk(work):
        for name in files:
            if name.endswith(".log"):
                with open(os.path.join(folder, name), "rb") as f:
                    found += ["%s: %s" % (os.path.relpath(os.path.join(folder, name), work), line.decode("utf-8", "replace"))
                              for line in f.read().splitlines() if REFUSED.search(line)]
    return found


def rerun(name, command, build, player, stand_in, root):
    """Runs one test with the probe: its failures."""
    work = os.path.join(root, name)
    os.makedirs(work)
    starts = os.path.join(work, "probe-starts")
    env = dict(os.environ, ZORVO_PROBE_STARTS=starts)
    try:
        run = subprocess.run(rerun_command(command, build, player, stand_in, work), cwd=work, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=SECONDS * scale())
        output, code = run.stdout, run.returncode
    except subprocess.TimeoutExpired as expired:
        output, code = expired.stdout or b"", None
    failures = ["%s: a start refused: %s" % (name, line if isinstance(line, str) else line.decode("utf-8", "replace"))
                for line in refusals(output, work)]
    count = 0
    if os.path.isfile(starts):
        with open(starts) as f:
            count = len(f.read().splitlines())
    if code is None:
        failures.append("%s: did not end within %d s of starting the probe %d times" % (name, SECONDS * scale(), count))
    elif count == 0 and code != SKIPPED:
        tail = output.decode("utf-8", "replace").splitlines()[-5:]
        failures.append("%s: never started the player (ended with %d): %s" % (name, code, " | ".join(tail)))
    print("%s: the probe started %d times%s" % (name, count, " (skipped)" if code == SKIPPED and count == 0 else ""),
          flush=True)
    return failures


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build, player, probe = (os.path.abspath(a) for a in sys.argv[1:4])
    tests = player_tests(build, player, probe)
    if not tests:
        print("FAILED: no test of %s starts %s" % (build, player))
        return 1
    root = tempfile.mkdtemp(prefix="zorvo-player-launchers-")
    try:
        stand_in = os.path.join(root, "stand-in build")
        make_stand_in(stand_in, tests, build, player, probe)
        with ThreadPoolExecutor(max_workers=2) as pool:
            results = list(pool.map(lambda t: rerun(t[0], t[1], build, player, stand_in, root), tests))
        failures = [f for result in results for f in result]
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        return 1
    print("%d tests start the player, each so that a sanitizer build's player runs" % len(tests))
    return 0


if __name__ == "__main__":
    sys.exit(main())
