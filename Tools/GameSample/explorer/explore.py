#!/usr/bin/env python3
"""Runs the game sample's explorer (zorvo-player -explore SEED, docs/game-sample-walk.md) as the
harness that owns its test game server, for one seed or many side by side, and merges what they
reached.

    explore.py SERVER MAKE_SAMPLE PLAYER SCENARIO WORK [--seeds LIST] [--minutes N] [--jobs N]
               [--rough] [--window-seeds LIST [--on-display]] [--slow-seeds LIST] [--min-share PERCENT] [--quiet]
    explore.py SERVER MAKE_SAMPLE PLAYER SCENARIO WORK --replay WALK [--xvfb]

LIST is seeds and ranges of them ("1-20", "3,7,12-14"), played in rounds of --jobs side by side,
each round leaning away from the controls the rounds before tapped. Each seed plays in WORK/seed-N (a window
seed in WORK/window-N, on a display of its own: xvfb-run, or the display in DISPLAY; with
--on-display on the display in DISPLAY, where a person watches it) with a server
and a game sample of its own, for N minutes of the player's clock (default 10). The harness answers
the explorer's requests to stop, start, silence and resume the server (--rough: the explorer makes
them at random moments), tells the explorer when the server received a request that no rule of the
scenario answers, and ends a player that goes silent for two minutes or plays far longer than asked.
The seeds of --slow-seeds play headless with slowed frames, each frame a long step of the player's
clock (SLOW_FRAME_RATE frames a second, as on a loaded device), so that a control that takes no tap
while an animation or a load runs is tapped in that moment and found.

Each run's report is its player.log's "Explore:" lines; a failed run leaves its replay walk
WORK/seed-N/explore-N.walk (the run's actions up to the fault), which --replay plays again. At the
end the windows every run reached, merged, with the share of the sample's windows, the controls
tapped and the failures with their seeds. Exit code 0 when no run failed and, with --min-share, the
runs together reached at least that share of the sample's windows.
"""
import concurrent.futures
import glob
import os
import re
import shutil
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
import check_game_run  # noqa: E402  (the lines of the game's own fault checks)
import sample_reach  # noqa: E402
from walk_harness import GameServer, answer, prepare, scaled, state_arguments, ON_PURPOSE, REQUEST  # noqa: E402

CONTENT = os.path.join(HERE, "..", "Content")
WALK = os.path.join(HERE, "..", "walk", "walks", "game-sample.walk")
# Every walk of the sample: where their taps lead is the explorer's first map.
WALKS = sorted(glob.glob(os.path.join(HERE, "..", "walk", "walks", "*.walk")))
# Windows the explorer leaves alone: the developer window.
NOT_EXPLORED = {999}
# What the functions that send a request do when they spend or claim: buying, claiming, drawing,
# upgrading, crafting, selling and the like (their names say it).
SPENDING = re.compile(r"Buy|Purchase|Claim|Draw|Enhance|Feed|Evolve|Compose|Craft|Sell|Upgrade|Advance|Transfer|Collect|"
                      r"Take|HandIn|Sweep|Break|Release|Renew|SendUse|Tickets|PlaceSet|Redraw|Exchange|Withdraw")
# What the functions that send a request do when they change what the server keeps for the player: a
# save, a setting, a name, a notice (their names say it). With those that spend or claim, a window's
# close is judged by them (it must send none with nothing changed).
CHANGING = re.compile(r"Save|Set[A-Z]|Settings|Permissions|Rename|Submit|Apply|Change|Edit|Equip|Replace|Swap|Remove|Delete|Learn|Reset")
UNANSWERED = re.compile(r"^server \d+ connection \d+: \((\d+),(\d+)\) (\d+) bytes, which no rule answers", re.M)
# The server's lines of a request the game mode does not answer from the state (walk_harness.py).
NOT_FROM_STATE = re.compile(r"^game mode: connection \d+ \((\d+),(\d+)\): (not modelled|the fallback's line|the game mode answers, the fallback's line)", re.M)


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        part = part.strip()
        if not part:
            continue
        low, _, high = part.partition("-")
        if not low.isdigit() or (high and not high.isdigit()):
            sys.exit("a seed list is whole numbers and ranges of them (1-20,31), not %r" % text)
        seeds += range(int(low), int(high or low) + 1)
    return seeds


def walk_opened(walk):
    """The windows the sample's walk opens by `open` (its stand-in for a control the sample's content
    does not have yet, docs/game-sample-walk.md): unless a control of a window a person can reach
    opens them too, they have no way in, and count in the share only once a run reached them."""
    opened = set()
    with open(walk, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if len(words) > 1 and words[0] == "open" and words[1].isdigit():
                opened.add(int(words[1]))
    return opened


def walk_leads(walk):
    """Where the sample's walk's taps lead: (window, control) for each tap of a control whose step
    then waits for a window, the control named as the explorer names it (WINDOW/NAME); and the taps
    that show more controls of their window, (control, control shown): a tap that the walk's next
    tap in the same window follows, where that one leads to a window or shows such a tap in turn."""
    leads, reveals, tapped, before = set(), set(), None, None
    with open(walk, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "tap" and len(words) > 1 and words[1][:1].isdigit() and words[1] != "at":
                parts = words[1].split("/")
                before = tapped
                names = [re.sub(r"\[\d+\]$", "", part) for part in parts]
                rows = [i for i in range(2, len(names)) if names[i].isdigit()]
                if rows:
                    # A row of a list, named as the explorer names it: WINDOW/LIST/ROW/NAME.
                    i = rows[0]
                    tapped = "/".join([names[0], names[i - 1], names[i]] + ([names[-1]] if i + 1 < len(names) else []))
                else:
                    tapped = names[0] if len(names) == 1 else names[0] + "/" + names[-1]
                if before and before != tapped and "/" in before and before.split("/")[0] == tapped.split("/")[0]:
                    reveals.add((before, tapped))
                continue
            if words[0] == "wait" and len(words) > 2 and words[1] == "window" and tapped:
                if words[2].isdigit() and not tapped.startswith(words[2] + "/") and tapped != words[2]:
                    leads.add((int(words[2]), tapped))
                continue
            # What does not act on the game (a picture, a new step), holds a control down while the
            # walk checks it, swipes a list on to rows beyond its edge or fills a form's box before
            # its button keeps the tap before it.
            if words[0] not in ("wait", "check", "press", "move", "release", "shot", "step", "type"):
                tapped = None
    # A tap that shows a control which leads to a window, or one that shows more such controls (a
    # form's side, its button, then the tabs of what it made), is a step on the way there.
    led = {control for _, control in leads}
    kept = set()
    while True:
        more = {(a, b) for a, b in reveals if (b in led or b in {k[0] for k in kept}) and (a, b) not in kept}
        if not more:
            break
        kept |= more
    return leads, kept


# A control named as a way back (the walks' Back, Close and Cancel buttons).
WAY_BACK = re.compile(r"Back|Close|Cancel")
# A button's call that names the window it opens (OnWindow14Entry, OpenWindow78, OnOpenWin78).
OPENING_CALL = re.compile(r"^(?:On)?(?:Open)?Win(?:dow)?(\d+)(?:Entry[A-Z]?)?$|^OnOpenWin(?:dow)?(\d+)$")


def content_leads(content):
    """Where the sample's buttons lead by their calls' own names: (window, control), the control
    named as the explorer names it (WINDOW/NAME, the window whose prefab holds it)."""
    found = set()
    for _, node, window in sample_reach.content_objects(content):
        name, calls = node.get("name"), node.get("calls")
        if window is None or not isinstance(name, str) or not isinstance(calls, list):
            continue
        for call in calls:
            match = OPENING_CALL.match(call.get("method", "")) if isinstance(call, dict) else None
            if match:
                found.add((int(next(g for g in match.groups() if g)), "%d/%s" % (window, name)))
    return found


def write_sample_file(path):
    """The sample's file for -exploreSample: its windows, those no control opens, and the requests
    that spend or claim, read from the content, the sample's walk, the code and the game mode's
    features, whose replies tell which of the code's handlers run (sample_reach.py).
    (windows, windows without a way in)."""
    sources = sample_reach.Sources(ROOT)
    methods, classes = sample_reach.content_methods(CONTENT)
    live = sample_reach.live_functions(sources, methods, sample_reach.game_mode_replies(ROOT), classes)
    requests, _ = sample_reach.requests(sources, live)
    windows = sorted(set(sample_reach.sample_windows(CONTENT)) - NOT_EXPLORED)
    # The walks' taps and the buttons' calls: the first steps of the explorer's map of the sample.
    leads, reveals = content_leads(CONTENT), set()
    for walk in WALKS:
        walk_leads_of, walk_reveals = walk_leads(walk)
        leads |= walk_leads_of
        reveals |= walk_reveals
    leads = {(w, control) for w, control in leads if w not in NOT_EXPLORED and int(control.split("/")[0]) not in NOT_EXPLORED}
    # A window the walk opens by hand has no way in for a person, unless a button of a window that
    # has one opens it (two windows that only open each other have none; a way back to the window the
    # walk came from is no way in).
    no_way_in = walk_opened(WALK) & set(windows)
    ways_in = {(w, control) for w, control in leads if not WAY_BACK.search(control.split("/")[-1])}
    while True:
        opened = {w for w, control in ways_in if w in no_way_in and int(control.split("/")[0]) not in no_way_in}
        if not opened:
            break
        no_way_in -= opened
    no_way_in = sorted(no_way_in)
    with open(path, "w") as f:
        f.write("# The game sample's windows, those no control of the sample opens, and the requests that spend\n"
                "# or claim and those that change what the server keeps, for the explorer.\n")
        for w in windows:
            f.write("window %d\n" % w)
        for w in no_way_in:
            f.write("no-way-in %d\n" % w)
        for w, control in sorted(leads):
            f.write("leads %d %s\n" % (w, control))
        for control, shown in sorted(reveals):
            f.write("reveals %s %s\n" % (control, shown))
        # A request that some function also sends for another purpose (a report, a query) may come
        # without a tap: only one that every sender sends to spend or claim counts.
        for request in sorted(requests):
            names = sorted({fn.name for fn in requests[request]})
            if all(SPENDING.search(name.split("::")[-1]) for name in names):
                f.write("spends %d,%d %s\n" % (request + (", ".join(names[:3]),)))
            elif all(CHANGING.search(name.split("::")[-1]) for name in names):
                f.write("changes %d,%d %s\n" % (request + (", ".join(names[:3]),)))
    return windows, no_way_in


def replay_from_log(log, seed, rough, why):
    """The replay walk of a run whose player ended without writing one (it crashed or went silent),
    from the actions' walk lines in its log."""
    out = ["# The explorer's run of seed %d%s, replayed from its log: %s" % (seed, ", rough" if rough else "", why)]
    action = None
    for line in log.splitlines():
        m = re.match(r"^Explore: (\d+): (.*)$", line)
        if m:
            action = m.group(1)
            out += ["", "# " + m.group(0)[9:], "step a" + action]
            continue
        m = re.match(r"^Explore:   walk (.*)$", line)
        if m and action is not None:
            out.append("  " + m.group(1))
    out += ["", "step end", "  wait seconds 5", ""]
    return "\n".join(out)


class Run:
    """One seed's run: its folder, log and result."""

    def __init__(self, seed, window):
        self.seed, self.window = seed, window
        self.slow = False
        self.folder = None
        self.log = ""
        self.failure = None
        self.windows, self.controls, self.actions = set(), {}, 0
        # The map the run found: (window, control) it led to, (window, control) it showed, (control,
        # control) a tap showed.
        self.led, self.seen, self.reveals = set(), set(), set()
        self.replay = None
        self.skipped = None


# The frames a second of a seed played with slowed frames (--slow-seeds).
SLOW_FRAME_RATE = 8


def play_seed(tools, scenario, work, seed, minutes, rough, window, sample_file, quiet, on_display=False, known=None, slow=False):
    server_bin, make_sample, player = tools
    run = Run(seed, window)
    run.slow = slow
    run.folder = os.path.join(work, ("window-%d" if window else "slow-%d" if slow else "seed-%d") % seed)
    # The player's clock runs slower than the wall's on a busy machine: the limits leave room for it.
    limit = scaled(int(minutes * 60 * 4) + 600)
    # The scenario is the sample's reach (what its windows send); the server answers from the state.
    server = prepare(server_bin, make_sample, None, None, run.folder, limit + 60, quit_after=limit)
    if server is None:
        run.failure = "the test game server did not start"
        return run
    env = dict(os.environ, ZORVO_APP_HOME=os.path.join(run.folder, "home"))
    arguments = ["-dataFolder", "Data", "-explore", str(seed), "-exploreMinutes", "%g" % minutes, "-exploreSample", sample_file]
    arguments += state_arguments(run.folder)
    if rough:
        arguments.append("-exploreRough")
    if slow:
        arguments += ["-captureFramerate", str(SLOW_FRAME_RATE)]
    if known:
        arguments += ["-exploreKnown", known]
    if window:
        from check_game_window import display_prefix  # noqa: E402
        prefix = [] if on_display and os.environ.get("DISPLAY") else display_prefix()
        if prefix is None:
            server.stop()
            run.skipped = "no X display and no xvfb-run: the window run is left out"
            return run
        command = prefix + [player] + arguments
    else:
        env.pop("DISPLAY", None)
        command = [player, "-batchmode", "-audioFile", "Audio.wav"] + arguments
    try:
        code, run.log = watch(command, run.folder, env, server, limit, quiet, seed)
    finally:
        server.stop()
    with open(os.path.join(run.folder, "player.log"), "w") as f:
        f.write(run.log)
    read_coverage(run)
    failed = re.search(r"^Explore: FAILED at action (\d+) \(seed \d+\): (.*)$", run.log, re.M)
    replay = os.path.join(run.folder, "explore-%d.walk" % seed)
    if failed:
        run.failure = "action %s: %s" % (failed.group(1), failed.group(2))
    elif not re.search(r"^Explore: done, ", run.log, re.M):
        run.failure = "the player ended (%s) before the explorer did" % code
        with open(replay, "w") as f:
            f.write(replay_from_log(run.log, seed, rough, run.failure))
    elif code != 0:
        run.failure = "the player ended with %s" % code
    if run.failure and os.path.isfile(replay):
        run.replay = replay
    return run


def watch(command, cwd, env, server, limit, quiet, seed):
    """Runs the player, answering its harness requests and telling it of requests the server had no
    rule for; ends it when it goes silent for two minutes or plays past the limit. (exit code or what
    ended it, log)."""
    player = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    ended = []
    last = [time.monotonic()]
    started = time.monotonic()
    silent = scaled(120)

    def guard():
        # The server's log, for requests nothing answers, and the player's silence.
        told = False
        log = os.path.join(cwd, "server.log")
        while player.poll() is None:
            time.sleep(0.5)
            if not told and os.path.isfile(log):
                with open(log, errors="replace") as f:
                    text = f.read()
                found, refused = UNANSWERED.search(text), NOT_FROM_STATE.search(text)
                if found or refused:
                    told = True
                    with open(os.path.join(cwd, "explore-fault.txt"), "w") as f:
                        if found:
                            f.write("the sample's scenario has no rule for request (%s,%s) (%s bytes), which the server leaves unanswered\n" %
                                    found.groups())
                        else:
                            f.write("the game mode does not answer request (%s,%s) from the state\n" % refused.groups()[:2])
            now = time.monotonic()
            if now - last[0] > silent or now - started > limit:
                ended.append("went silent for %d s" % silent if now - last[0] > silent else "played past %d s" % limit)
                player.kill()
                return
    thread = threading.Thread(target=guard, daemon=True)
    thread.start()
    lines = []
    for raw in player.stdout:
        line = raw.decode("utf-8", "replace")
        last[0] = time.monotonic()
        lines.append(line)
        if not quiet and line.startswith(("Explore:", "Harness:")) and not line.startswith("Explore:   walk "):
            sys.stdout.write(("[%d] " % seed) + line)
            sys.stdout.flush()
        asked = REQUEST.match(line)
        if asked:
            lines.append(answer(server, cwd, asked.group(1), asked.group(2)))
    code = player.wait()
    thread.join(5)
    return (ended[0] if ended else code), "".join(lines)


def read_coverage(run):
    path = os.path.join(run.folder, "explore-coverage.txt")
    if not os.path.isfile(path):
        return
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) == 2 and words[0] == "window":
                run.windows.add(int(words[1]))
            elif len(words) == 3 and words[0] == "control":
                run.controls[words[1]] = run.controls.get(words[1], 0) + int(words[2])
            elif len(words) == 2 and words[0] == "actions":
                run.actions = int(words[1])
            elif len(words) == 3 and words[0] == "reveals":
                run.reveals.add((words[1], words[2]))
            elif len(words) >= 3 and words[0] in ("led", "seen"):
                (run.led if words[0] == "led" else run.seen).add((int(words[1]), line.split(None, 2)[2].strip()))


def report(runs, sample_windows, no_way_in):
    """The merged table's lines and the share of the sample's windows reached, in percent (a window no
    control opens counts once reached)."""
    windows = set().union(*[r.windows for r in runs]) if runs else set()
    controls = {}
    for r in runs:
        for c, n in r.controls.items():
            controls[c] = controls.get(c, 0) + n
    reached = sorted(set(sample_windows) & windows)
    closed = sorted(set(no_way_in) - windows)
    # The windows the game keeps closed to a new player count once a run reached them too.
    kept = sorted(set(sample_reach.NEW_PLAYER_CLOSED) & set(sample_windows) - windows)
    counted = [w for w in sample_windows if w not in closed and w not in kept]
    share = 100.0 * len(reached) / len(counted) if counted else 0.0
    lines = ["%d runs, %d actions" % (len(runs), sum(r.actions for r in runs))]
    for r in runs:
        lines.append("  seed %d%s: %d actions, %d windows%s" % (r.seed, " (window)" if r.window else "", r.actions, len(r.windows),
                                                               ", FAILED: " + r.failure if r.failure else ""))
    lines.append("windows reached (%d): %s" % (len(windows), " ".join(str(w) for w in sorted(windows))))
    lines.append("share of the sample's windows: %d of %d (%.0f%%; of all %d: %.0f%%)" %
                 (len(reached), len(counted), share, len(sample_windows), 100.0 * len(reached) / max(1, len(sample_windows))))
    lines.append("windows not reached: %s" % (" ".join(str(w) for w in sorted(set(counted) - windows)) or "none"))
    lines.append("windows without a control that opens them (the sample's walk opens them), not reached: %s" %
                 (" ".join(str(w) for w in closed) or "none"))
    lines.append("windows the game keeps closed to a new player (sample_reach.NEW_PLAYER_CLOSED), not reached: %s" %
                 (" ".join(str(w) for w in kept) or "none"))
    lines.append("controls tapped: %d" % len(controls))
    for c in sorted(controls, key=lambda k: (int(k.split("/")[0]), k)):
        lines.append("  %s x%d" % (c, controls[c]))
    return lines, share


# What a replayed run's log may not hold, as the explorer's log check has it.
LOG_FAULTS = [("Exception", "an exception"), ("could not be loaded", "something could not be loaded"),
              ("Freeing memory that no allocator owns", "memory freed through an allocator that does not own it"),
              ("MessageBoxWindow: a box ", "a message box asked for and not shown"),
              ("has been pending for more than 30 seconds", "a wait that does not end")] + check_game_run.SHARED_LOG_LINES


def replay(tools, scenario, work, walk, xvfb):
    """Plays a replay walk through walk_harness.py (which answers its harness requests) and checks its
    log as the explorer would; the exit code."""
    server_bin, make_sample, player = tools
    # The explorer's checks watch the replay (the harness empties the work folder: the sample's file
    # stands beside it).
    sample_file = os.path.abspath(work).rstrip("/") + "-sample.txt"
    write_sample_file(sample_file)
    command = [sys.executable, os.path.join(HERE, "..", "walk", "walk_harness.py"), server_bin, make_sample, player, ON_PURPOSE, walk, work,
               "--checks", sample_file]
    if xvfb:
        command.append("--xvfb")
    code = subprocess.call(command)
    os.remove(sample_file)
    failures = [] if code == 0 else ["the walk failed (see %s)" % os.path.join(work, "player.log")]
    try:
        with open(os.path.join(work, "player.log"), errors="replace") as f:
            log = f.read()
    except OSError:
        log = ""
    checked = re.search(r"^Explore: FAILED on the walk: (.*)$", log, re.M)
    if checked:
        failures.append("the explorer's checks: " + checked.group(1))
    try:
        with open(os.path.join(work, "server.log"), errors="replace") as f:
            text = f.read()
            for m in UNANSWERED.finditer(text):
                failures.append("the sample's scenario has no rule for the request (%s,%s)" % (m.group(1), m.group(2)))
                break
            for m in NOT_FROM_STATE.finditer(text):
                failures.append("the game mode does not answer the request (%s,%s) from the state" % (m.group(1), m.group(2)))
                break
    except OSError:
        pass
    for text, what in LOG_FAULTS:
        lines = [line for line in log.splitlines() if text in line and not line.startswith(("Walk:", "Explore:"))]
        if lines:
            failures.append("%s: %s" % (what, lines[0].strip()))
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("the replay went through without a fault")
    return 1 if failures else 0


def main():
    args = sys.argv[1:]
    options = {"--seeds": "1", "--minutes": "10", "--jobs": "1", "--window-seeds": "", "--slow-seeds": "", "--min-share": None,
               "--replay": None}
    flags = {"--rough": False, "--quiet": False, "--xvfb": False, "--on-display": False}
    positional = []
    i = 0
    while i < len(args):
        if args[i] in options and i + 1 < len(args):
            options[args[i]] = args[i + 1]
            i += 2
        elif args[i] in flags:
            flags[args[i]] = True
            i += 1
        else:
            positional.append(args[i])
            i += 1
    if len(positional) != 5:
        print(__doc__)
        return 2
    server_bin, make_sample, player, scenario, work = [os.path.abspath(a) for a in positional]
    tools = (server_bin, make_sample, player)
    if options["--replay"]:
        return replay(tools, scenario, work, os.path.abspath(options["--replay"]), flags["--xvfb"])
    minutes = float(options["--minutes"])
    jobs = max(1, int(options["--jobs"]))
    seeds = ([(s, False, False) for s in parse_seeds(options["--seeds"])] + [(s, True, False) for s in parse_seeds(options["--window-seeds"])] +
             [(s, False, True) for s in parse_seeds(options["--slow-seeds"])])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    sample_file = os.path.join(work, "explore-sample.txt")
    sample_windows, no_way_in = write_sample_file(sample_file)
    quiet = flags["--quiet"] or len(seeds) > 1
    # The seeds play in rounds of --jobs side by side; each round leans away from the controls the
    # rounds before tapped (their merged coverage) and finds its way by the map they found (where
    # controls led, what windows showed), so that together they reach further.
    runs = []
    for start in range(0, len(seeds), jobs):
        known = None
        if runs:
            known = os.path.join(work, "explore-known-%d.txt" % (start // jobs))
            with open(known, "w") as f:
                for control in sorted({c for r in runs for c in r.controls}):
                    f.write("control %s 1\n" % control)
                for w in sorted({w for r in runs for w in r.windows}):
                    f.write("window %d\n" % w)
                for w, control in sorted({p for r in runs for p in r.led}):
                    f.write("led %d %s\n" % (w, control))
                for w, control in sorted({p for r in runs for p in r.seen}):
                    f.write("seen %d %s\n" % (w, control))
                for control, shown in sorted({p for r in runs for p in r.reveals}):
                    f.write("reveals %s %s\n" % (control, shown))
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            futures = [pool.submit(play_seed, tools, scenario, work, s, minutes, flags["--rough"], w, sample_file, quiet,
                                   flags["--on-display"], known, slow) for s, w, slow in seeds[start:start + jobs]]
            for future in concurrent.futures.as_completed(futures):
                run = future.result()
                if run.skipped:
                    print("seed %d: %s" % (run.seed, run.skipped))
                    continue
                runs.append(run)
                print("seed %d%s: %s (%d actions, %d windows; log %s)" % (run.seed, " in a window" if run.window else
                                                                          " with slowed frames" if run.slow else "",
                                                                          "FAILED: " + run.failure if run.failure else "done",
                                                                          run.actions, len(run.windows), os.path.join(run.folder, "player.log")))
                if run.replay:
                    print("  its replay walk: %s" % run.replay)
                sys.stdout.flush()
    runs.sort(key=lambda r: (r.window, r.seed))
    lines, share = report(runs, sample_windows, no_way_in)
    with open(os.path.join(work, "explore-report.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    # The table of controls stays in the report's file.
    for line in lines[:lines.index(next(l for l in lines if l.startswith("controls tapped")))+1]:
        print(line)
    print("the report: %s" % os.path.join(work, "explore-report.txt"))
    failed = [r for r in runs if r.failure]
    for r in failed:
        print("FAILED: seed %d%s: %s%s" % (r.seed, " (window)" if r.window else "", r.failure,
                                          "; replay: " + r.replay if r.replay else ""))
    if options["--min-share"] is not None and share < float(options["--min-share"]):
        print("FAILED: the runs reached %.0f%% of the sample's windows, fewer than %s%%" % (share, options["--min-share"]))
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
