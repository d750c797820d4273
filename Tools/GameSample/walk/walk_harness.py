#!/usr/bin/env python3
"""Plays a walk in the player as the harness that owns its test game server.

    walk_harness.py SERVER MAKE_SAMPLE PLAYER SCENARIO WALK WORK [--xvfb] [--until STEP] [--checks SAMPLE_FILE]

SCENARIO is the scenario whose answers win over the game mode (the walks' answers on purpose,
Tools/TestGameServer/Scenarios/game-sample-on-purpose.scenario); the game mode answers the rest.

A walk may ask the harness to do what the player cannot do itself (`harness REQUEST` in the walk,
docs/game-sample-walk.md): the player logs "Walk: harness request N: REQUEST" and waits for the file
harness-N.done in the folder it runs in, which the harness writes once it has done the request. The
requests are stop-server (the game server is killed, as a server that goes away), start-server
(it listens again on the same ports, its content folder as it was), silence-server (the server is
stopped where it stands, SIGSTOP: its connections stay open and nothing is read or answered, as a
server that hangs) and resume-server (it goes on from there, SIGCONT); where two players play side by
side (play_together), mark-NAME (the player has come so far) and await-NAME (done once a player has
marked NAME) keep them in step. When the walk's first request is
start-server, the player starts with the server down. Run as a program, it empties WORK, starts the
server there, writes the game sample, plays the walk headless (in a window under xvfb-run with
--xvfb) and prints the walk's lines; the player's log is WORK/player.log, the server's WORK/server.log.
With --checks the explorer's checks watch the walk (zorvo-player -exploreChecks, the explorer's
sample file for what they need of the sample).
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

# Two start notices in the downloaded text list: the login window gives way to window 58.
NOTICES = ["The pass opens at dawn.", "Double rewards this week."]
# A walk's request, and the explorer's (explore.py).
REQUEST = re.compile(r"^(?:Walk|Explore): harness request (\d+): (\S+)")


def scaled(seconds):
    """SECONDS times ZORVO_TIME_SCALE, a whole number of at least 1 (default 1): the walks' time
    limits for a slower build, such as a sanitizer's (scripts/sanitize sets it)."""
    text = os.environ.get("ZORVO_TIME_SCALE", "1")
    if not text.isdigit() or int(text) < 1:
        sys.exit("ZORVO_TIME_SCALE must be a whole number of at least 1, not %r" % text)
    return seconds * int(text)


# The game mode's rules for the sample and the scenario whose answers win over it (the walks' answers
# on purpose); the game mode's state lives in WORK/game-state.db. No scenario answers after the game
# mode: what it does not model it refuses in words, and the server's log says so.
GAME_RULES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game-mode.json")
ON_PURPOSE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "TestGameServer", "Scenarios",
                          "game-sample-on-purpose.scenario")
STATE_FILE = "game-state.db"


def state_arguments(work):
    """The player's flags that have it compare the windows with the game mode's state in WORK as a
    walk or the explorer plays (a window that disagrees logs "State differs:", which the checks fail on)."""
    return ["-exploreState", os.path.join(work, STATE_FILE)]


def game_mode_arguments(work, rules=GAME_RULES, over=ON_PURPOSE):
    """The server's flags of the game mode: the sample's rules (or RULES), the state in WORK, the answers
    on purpose (OVER, the sample's by default)."""
    return ["--game", rules, "--state", os.path.join(work, STATE_FILE), "--over", os.path.normpath(over or ON_PURPOSE)]


# The server log's lines of a request that no model of the state answered: a fixed answer of a
# scenario after the game mode, the game mode's refusal of what it does not model, and a frame nothing
# took. A whole walk's log holds none of them.
SERVER_LOG_FAULTS = [(re.compile(r"^game mode: connection \d+ \(\d+,\d+\): the fallback's line \d+ answers.*", re.M),
                      "a request answered by a scenario's fixed lines"),
                     (re.compile(r"^game mode: connection \d+ \(\d+,\d+\): the game mode answers, the fallback's line \d+ adds.*", re.M),
                      "a scenario's fixed lines added to the game mode's answer"),
                     (re.compile(r"^game mode: connection \d+ \(\d+,\d+\): not modelled.*", re.M),
                      "a request the game mode does not model"),
                     (re.compile(r"^server \d+ connection \d+: \(\d+,\d+\) \d+ bytes, which no rule answers.*", re.M),
                      "a request nothing answered")]


def server_log_failures(text):
    """What the server's log TEXT says was not answered from the state: for each kind, how many lines
    and the first."""
    failures = []
    for pattern, what in SERVER_LOG_FAULTS:
        lines = [m.group(0) for m in pattern.finditer(text)]
        if lines:
            failures.append("%s (%d lines): %s" % (what, len(lines), lines[0]))
    return failures


class GameServer:
    """The test game server in the game mode, OVER the scenario whose answers win over it (None: the
    sample's answers on purpose), with its resource folder WORK/Content, logging to WORK/server.log;
    once it has listened, a restart takes the same ports and the state it kept (WORK/game-state.db)."""

    def __init__(self, server_bin, over, work, seconds, rules=GAME_RULES):
        self.server_bin, self.over, self.work, self.seconds = server_bin, over, work, scaled(seconds)
        self.rules = rules
        self.port = 0
        self.http_port = 0
        self.process = None
        self.log = None

    def start(self, clock_ahead=0):
        """Starts the server and waits until it listens; false when it did not. CLOCK_AHEAD seconds
        move the state's clock on first, as if the server had been down so long."""
        path = os.path.join(self.work, "server.log")
        self.log = open(path, "a")
        offset = self.log.tell()
        command = [self.server_bin, "--port", str(self.port)] + game_mode_arguments(self.work, self.rules, self.over) + [
                   "--content", os.path.join(self.work, "Content"), "--seconds", str(self.seconds)]
        if clock_ahead:
            command += ["--clock-ahead", str(clock_ahead)]
        if self.http_port:
            command += ["--http-port", str(self.http_port)]
        for notice in NOTICES:
            command += ["--notice", notice]
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT)
        for _ in range(200):
            with open(path) as f:
                f.seek(offset)
                text = f.read()
            game = re.search(r"^server 1 listening on 127\.0\.0\.1:(\d+)", text, re.M)
            content = re.search(r"^content at http://127\.0\.0\.1:(\d+)/", text, re.M)
            if game and content:
                self.port, self.http_port = int(game.group(1)), int(content.group(1))
                return True
            if self.process.poll() is not None:
                return False
            time.sleep(0.05)
        return False

    def signal(self, number):
        """Sends the running server a signal; false when none runs."""
        if self.process is None or self.process.poll() is not None:
            return False
        self.process.send_signal(number)
        return True

    def stop(self):
        if self.process is not None:
            # A stopped server is let go on first, so that it can be killed and waited for.
            self.signal(signal.SIGCONT)
            self.process.kill()
            self.process.wait()
            self.process = None
        if self.log is not None:
            self.log.close()
            self.log = None


def first_request(walk):
    """The walk's first harness request, or None."""
    with open(walk, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if len(words) >= 2 and words[0] == "harness":
                return words[1]
    return None


class Marks:
    """The marks of players played side by side: a walk's mark-NAME sets NAME, its await-NAME waits
    for it."""

    def __init__(self):
        self.names = set()
        self.ended = False  # a player has ended: what it would mark never comes
        self.changed = threading.Condition()

    def mark(self, name):
        with self.changed:
            self.names.add(name)
            self.changed.notify_all()
        return True

    def end(self):
        with self.changed:
            self.ended = True
            self.changed.notify_all()

    def wait(self, name, seconds):
        with self.changed:
            self.changed.wait_for(lambda: name in self.names or self.ended, timeout=seconds)
            return name in self.names


def answer(server, cwd, number, request, marks=None):
    """Does a harness request of the player running in CWD and, once done, writes its file there;
    the log line that says so."""
    if marks is not None and request.startswith("mark-"):
        done = marks.mark(request[len("mark-"):])
    elif marks is not None and request.startswith("await-"):
        done = marks.wait(request[len("await-"):], scaled(300))
    elif request == "stop-server":
        server.stop()
        done = True
    elif request == "start-server":
        done = server.start()
    elif request == "silence-server":
        done = server.signal(signal.SIGSTOP)
    elif request == "resume-server":
        done = server.signal(signal.SIGCONT)
    else:
        done = False
    if done:
        open(os.path.join(cwd, "harness-%s.done" % number), "w").close()
    return "Harness: %s %s\n" % (request, "done" if done else "not done")


def play(command, cwd, env, server, timeout, marks=None):
    """Runs the player and answers the walk's harness requests (MARKS: those of players played side by
    side), its windows compared with the server's state: (exit code or "a time-out", log)."""
    if "-exploreState" not in command:
        command = command + state_arguments(server.work)
    player = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    killed = []

    def kill():
        killed.append(True)
        player.kill()
    timer = threading.Timer(scaled(timeout), kill)
    timer.start()
    lines = []
    try:
        for raw in player.stdout:
            line = raw.decode("utf-8", "replace")
            lines.append(line)
            asked = REQUEST.match(line)
            if not asked:
                continue
            lines.append(answer(server, cwd, asked.group(1), asked.group(2), marks))
        code = player.wait()
    finally:
        timer.cancel()
    return ("a time-out" if killed else code), "".join(lines)


def play_together(runs, server, timeout):
    """Plays players side by side against one SERVER, each run (command, cwd, env), their marks shared:
    a list of (exit code or "a time-out", log) in the runs' order."""
    marks = Marks()
    results = [None] * len(runs)

    def one(i, command, cwd, env):
        try:
            results[i] = play(command, cwd, env, server, timeout, marks)
        finally:
            marks.end()
    threads = [threading.Thread(target=one, args=(i,) + tuple(run)) for i, run in enumerate(runs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def prepare(server_bin, make_sample, scenario, walk, work, seconds, quit_after=None, rules=GAME_RULES):
    """Empties WORK, starts the server there (the game mode on RULES) and writes the game sample (whose
    headless player quits after QUIT_AFTER seconds, write_sample's default without); the server is left
    down when the walk (None: no walk) starts by asking for it. The server, or None when it did not start."""
    sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
    from check_game_run import write_sample  # noqa: E402
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    server = GameServer(server_bin, scenario, work, seconds, rules)
    if not server.start() or not write_sample(make_sample, work, quit_after):
        server.stop()
        return None
    if walk is not None and first_request(walk) == "start-server":
        server.stop()
    return server


def log_failures(walk, code, log, forbidden, until=None):
    """What every checked run must hold: exit code 0, every action of the walk done in order (up to the
    end of step UNTIL when the run was played that far, -walkUntil), and no line of the log holding one
    of the forbidden (text, what it means) pairs."""
    sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
    from check_game_run import walk_failures  # noqa: E402
    failures = []
    if code != 0:
        failures.append("ended with %s, not exit code 0" % code)
    failures += walk_failures(log, walk, until)
    for text, what in forbidden:
        lines = [line for line in log.splitlines() if text in line]
        if lines:
            failures.append("%s: %s" % (what, lines[0].strip()))
    return failures


def play_headless_and_window(server_bin, make_sample, player, scenario, walk, work, run_failures, window_until=None):
    """Plays the walk through the harness first headless in WORK/headless, then in a window on a display
    of its own in WORK/window (xvfb-run, or the display in DISPLAY; without either the window run is
    left out and said so), each with a server and a sample of its own, and checks each run with
    run_failures(label, folder, walk, exit code, log, until). The headless run plays the whole walk
    (until None); the window run plays it to the end of step WINDOW_UNTIL when one is given (the steps
    that put every kind of the walk's input in as the window's own events; the rest is the headless
    run's) and its until is that step. The labels of the runs played and the failures, which are
    printed (with where the logs are)."""
    sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
    from check_game_window import display_prefix  # noqa: E402
    failures = []
    prefix = display_prefix()
    runs = [("headless", None)] + ([("window", prefix)] if prefix is not None else [])
    if prefix is None:
        print("no X display and no xvfb-run: the window run is left out")
    for label, display in runs:
        folder = os.path.join(work, label)
        server = prepare(server_bin, make_sample, scenario, walk, folder, 900)
        if server is None:
            failures.append("the %s run: the test game server did not start" % label)
            continue
        env = dict(os.environ, ZORVO_APP_HOME=os.path.join(folder, "home"))
        if display is None:
            env.pop("DISPLAY", None)
            command = [player, "-batchmode", "-dataFolder", "Data", "-audioFile", "Audio.wav", "-walk", walk]
        else:
            command = display + [player, "-dataFolder", "Data", "-walk", walk]
        until = window_until if display is not None else None
        if until is not None:
            command += ["-walkUntil", until]
        try:
            code, log = play(command, folder, env, server, 600)
        finally:
            server.stop()
        with open(os.path.join(folder, "player.log"), "w") as f:
            f.write(log)
        if display is not None and "Player: window " not in log:
            failures.append("the window run opened no window")
        failures += run_failures(label, folder, walk, code, log, until)
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        print("the logs are player.log and server.log in " + os.path.join(work, "headless") + " and " + os.path.join(work, "window"))
    return [label for label, _ in runs], failures


def check_walk_main(run_failures, done, window_until=None):
    """A checker's main: SERVER MAKE_SAMPLE PLAYER SCENARIO WALK WORK from the command line, the walk
    played headless and in a window (to the end of step WINDOW_UNTIL when given) and checked by
    run_failures; on success the done text is printed with the runs' labels in its place of %s. The
    exit code."""
    args = [os.path.abspath(a) for a in sys.argv[1:7]]
    labels, failures = play_headless_and_window(*args, run_failures, window_until)
    if failures:
        return 1
    print(done % " and ".join(labels))
    return 0


def main():
    args = sys.argv[1:]
    xvfb = "--xvfb" in args
    if xvfb:
        args.remove("--xvfb")
    until = []
    if "--until" in args:
        at = args.index("--until")
        until = ["-walkUntil", args[at + 1]]
        del args[at:at + 2]
    # The explorer's checks watch the walk, with the sample's file for what they need of the sample.
    if "--checks" in args:
        at = args.index("--checks")
        until += ["-exploreChecks", "-exploreSample", os.path.abspath(args[at + 1])]
        del args[at:at + 2]
    server_bin, make_sample, player, scenario, walk, work = [os.path.abspath(a) for a in args[:6]]
    server = prepare(server_bin, make_sample, scenario, walk, work, 900)
    if server is None:
        print("the test game server did not start")
        return 1
    env = dict(os.environ, ZORVO_APP_HOME=os.path.join(work, "home"))
    if xvfb:
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", player, "-dataFolder", "Data", "-walk", walk]
    else:
        env.pop("DISPLAY", None)
        command = [player, "-batchmode", "-dataFolder", "Data", "-audioFile", "Audio.wav", "-walk", walk]
    try:
        code, log = play(command + until, work, env, server, 900)
    finally:
        server.stop()
    with open(os.path.join(work, "player.log"), "w") as f:
        f.write(log)
    for line in log.splitlines():
        if line.startswith(("Start-up:", "Walk:", "Harness:", "Explore: FAILED")):
            print(line)
    return 0 if code == 0 and re.search(r"^Walk: (done|stopped after step)", log, re.M) else 1


if __name__ == "__main__":
    sys.exit(main())
