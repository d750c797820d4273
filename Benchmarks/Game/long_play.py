#!/usr/bin/env python3
"""A long session in one player: the player, headless on the software rasteriser (llvmpipe), against
the test game server in its game mode (a new player's state of its own, the sample's rules), plays
the start-up and the login of player-timings.walk and then PASSES passes of long-play-pass.walk (the
main window's frames, its feature windows opened and closed, a stage of the first chapter fought to
its result and home again).

    long_play.py BUILD [PASSES] [WORK] [--check]

BUILD holds zorvo-player, zorvo-make-game-sample and test-game-server (a release build for the
frame's time, see player_timings.py); PASSES defaults to 3; WORK (default BUILD/LongPlay) receives
the sample, the walk played, the logs. Where each pass ends (the main window settled again) the
walk counts the live objects (the engine's and the managed runtime's) and the player's resident memory
is read from /proc/PID/status (and as each step starts, for what each step adds); the frame's own time is that of the main window's 600 frames of each
pass (its wall time less the main thread's sleep to the next refresh, as player_timings.py takes it).
The player is given a quit time that covers every pass asked for (the run's own limit, 600 seconds
and 400 a pass); a run that played fewer passes than asked (the player quit, was ended at the limit
or the walk failed) ends with status 1 and the reason.
Growth is judged after a warm-up that ends when what fills once has filled: the later of WARM_UP
passes (the first battle's loading), the last of the passes that first meet a box (each stage's first
reset, the first energy purchase, the first level: a first box loads itself and its offer once, some
20 managed objects that the later ones reuse), and the pass where the message ring has settled (its
RING_SLOTS slots keep their payload arrays from message to message: the payloads grow by some 57 a pass
until the ring has gone round once, then by a few as the slots that last held an empty message take
one with a payload; settled is a pass that added at most RING_SETTLED). The other bounded stores are
counted out rather than waited for: the managed objects are judged less the ring's payload arrays,
the resident memory less what the allocators' block caches keep (freed large blocks kept for reuse, up
to 32 MB an allocator); the scene's prefab pool and the web streams' buffers fill in the first passes
(the engine's objects are flat from the first boxes on).
From where the warm-up ended to where the last pass ended, each measure's trend is the slope of a line
fitted through every pass's value, the median of the slopes between every two passes (it follows a
steady leak exactly and is not moved by one pass's step or by the few objects that what is alive where
a pass is counted varies by): the engine's and the managed objects may not trend upward by
OBJECTS_PER_PASS a pass (one object leaked a pass is twice that), resident memory by RSS_MB_PER_PASS a
pass. A run that leaves fewer than MIN_JUDGED passes after its warm-up is not judged and says so; one
that trends upward is reported as growth and ends with status 1. A pass after the first whose memory
or objects grew by more than 5% over what the first left is reported as growth too.

The passes play one day as a person plays it. Every pass wins one battle, of the first stage and the
second in turn; each has a number of attempts a day (its daily limit in
Tools/GameSample/Content/campaign.json) and a cost in energy, of which the new player starts with
what the game mode's rules give (Tools/GameSample/game-mode.json). The pass whose Fight finds too
little energy meets the box a person meets there, "Energy is low", and buys energy for gold (the pass
walk's lines marked "energy low"); the pass whose Fight finds the stage's attempts spent meets the
question "Reset the stages for 50 gold?" and taps Reset (the lines marked "day's attempts out"), and
the stage's attempts start again from there. The rules' resets and energy purchases of a day bound
the passes a run can play (40 with the sample's rules); a run asked for more ends at once and says
so. The run's rules (long-play-rules.json) are the sample's but for the energy that comes back with
time, which comes back no sooner than a run lasts, so that the passes whose Fight finds too little
energy are known before the run: a pass of a slow machine would otherwise meet the box a pass late.

--check plays the walk for what a content or rules change could break (ctest
LongPlayWalkPlaysPastTheDaysAttempts, on any build): each pass is only its battle and the main
window's count where it ends (without the main window's frames), for PASSES passes (past a pass that
buys energy and one that resets the day's attempts); the battles that only spend energy and attempts
are skipped (the battle's Skip: the server fights them out and counts them as won), and a pass whose
Fight meets a box plays its battle whole, as the first pass of the benchmark does (Auto switched on,
in the first of them). The run passes when every pass was played; nothing is measured or judged.
"""

import os
import re
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import player_timings  # noqa: E402  (the timings' finders, memory and main-thread sampling)

check_game_run = player_timings.check_game_run
sys.path.insert(0, os.path.join(HERE, "..", "..", "Tools", "GameSample", "checks"))
import sample_reach  # noqa: E402  (the content's reader)
sys.path.insert(0, os.path.join(HERE, "..", "..", "Tools", "GameSample", "walk"))
import walk_harness  # noqa: E402  (the test game server in its game mode)

CAMPAIGN = os.path.join(HERE, "..", "..", "Tools", "GameSample", "Content", "campaign.json")
TABLES = os.path.join(HERE, "..", "..", "Tools", "GameSample", "Content", "tables.json")
# The resource kind of the lord's experience in a stage's rewards.
LORD_EXP = 6
RULES = os.path.join(HERE, "..", "..", "Tools", "GameSample", "game-mode.json")
# The stages the passes fight in turn: the first chapter's first (Zhuo County) and second (Bandit
# Camp).
FOUGHT_STAGES = (101011, 101021)
# The pass walk's lines played only where the Fight finds the day's attempts spent, where it finds
# too little energy, in the passes that fight the first stage, and those of the battle fought out or
# (--check, a pass that only spends an attempt) skipped.
ATTEMPTS_OUT = re.compile(r"#\s*day's attempts out\s*$")
ENERGY_LOW = re.compile(r"#\s*energy low\s*$")
LEVEL_UP = re.compile(r"#\s*level up\s*$")
FIRST_STAGE = re.compile(r"#\s*first stage\s*$")
FIRST_PASS = re.compile(r"#\s*first pass\s*$")
FOUGHT = re.compile(r"#\s*fought\s*$")
SKIPPED = re.compile(r"#\s*skipped\s*$")
# The game mode's rules of the run: the sample's, with no energy coming back during a run.
RUN_RULES = os.path.join(HERE, "long-play-rules.json")
# The steps of a pass that --check plays, and the main step's lines it leaves out (its frames).
CHECK_STEPS = ("main", "battle")
CHECK_LEFT_OUT = re.compile(r"^\s*wait frames\b")
START_WALK = os.path.join(HERE, "player-timings.walk")
PASS_WALK = os.path.join(HERE, "long-play-pass.walk")
START_STEPS = ("bench-start", "bench-login")
MAIN_FRAMES = 600
GROWTH_LIMIT = 0.05
WARM_UP = 3
# The trend a pass that the passes after the warm-up may not reach: objects (a leak of one a pass is
# twice the limit; what is alive where a pass is counted varies by a few objects, a trend of about a
# tenth of an object a pass over 14 passes) and resident memory in MB.
OBJECTS_PER_PASS = 0.5
RSS_MB_PER_PASS = 0.25
# The passes after the warm-up that a trend needs.
MIN_JUDGED = 5
# The message ring's slots (the player's NetMessageQueue), and the payloads a pass may add to a ring
# that has settled.
RING_SLOTS = 1024
RING_SETTLED = 8
# The walk's count where a pass starts (the pass before it ended) and at the end.
COUNTED = re.compile(r"Walk: (p(\d+)-main|end): count objects \((\d+) engine objects, (\d+) managed objects, "
                     r"(\d+) of them the message ring's payloads(?:; (\d+) KB kept in the allocators' block caches)?\)")
# The player's line when its quit time has passed (the sample scene's).
QUIT_LINE = re.compile(r"^[0-9.]+ seconds have passed: quitting\.$")


def run_limit(passes):
    """The seconds a run of so many passes may take: the player's quit time and its end."""
    return 600 + 400 * passes


def passes_played(ends):
    """How many passes ended: the last pass whose end the counts reached."""
    return max((after for after, *_ in ends), default=0)


def shortfall(passes, ends, status, failed, quit_line, killed):
    """Why the run played fewer passes than asked (or did not end as the walk's end): a reason, or
    None when every pass was played."""
    played = passes_played(ends)
    if played >= passes and status == 0 and not failed:
        return None
    if failed:
        why = failed
    elif killed:
        why = "the player was ended at the run's limit of %d seconds" % run_limit(passes)
    elif quit_line:
        why = "the player quit: %s" % quit_line
    elif status != 0:
        why = "the player ended with status %d" % status
    else:
        why = "the player ended before the walk's end"
    return "%d of %d passes played: %s" % (min(played, passes), passes, why)


def fitted_growth(points):
    """The growth along the line fitted through (pass, value) points, from the first point's pass to
    the last's, and its slope per pass: the median of the slopes between every two points (a steady
    trend gives its own slope; a step at one pass moves it only when the step's pairs are the most);
    (0, 0) for fewer than two points."""
    slopes = sorted((y2 - y1) / (x2 - x1) for i, (x1, y1) in enumerate(points) for x2, y2 in points[i + 1:] if x2 != x1)
    if not slopes:
        return 0.0, 0.0
    middle = len(slopes) // 2
    slope = slopes[middle] if len(slopes) % 2 else (slopes[middle - 1] + slopes[middle]) / 2
    return slope * (points[-1][0] - points[0][0]), slope


def ring_settled(ends):
    """The first pass at whose end the message ring had settled (the pass added at most RING_SETTLED
    payloads to the ring, or left it within RING_SETTLED of its slots), or None."""
    by_pass = dict((e[0], e[5]) for e in ends)
    for after in sorted(by_pass):
        if after >= 1 and after - 1 in by_pass:
            if by_pass[after] - by_pass[after - 1] <= RING_SETTLED or by_pass[after] >= RING_SLOTS - RING_SETTLED:
                return after
    return None


def warm_up_end(plan, ends):
    """The last pass of the warm-up: the later of warm_up_passes(PLAN) and the pass where the ring
    settled; None while the ring had not settled by the last pass."""
    settled = ring_settled(ends)
    return None if settled is None else max(warm_up_passes(plan), settled)


def growth_after_warm_up(ends, warm_up=WARM_UP):
    """The trend of resident memory (MB, less what the allocators' block caches keep), of the engine's
    objects and of the managed objects other than the message ring's payload arrays from where pass
    WARM_UP ended to where the last pass ended: for each, (name, growth along the fitted line, its
    slope per pass, the last value less the first, whether the slope reached its limit); empty when
    fewer than MIN_JUDGED passes after the warm-up ended."""
    after = sorted((e for e in ends if e[0] >= warm_up), key=lambda e: e[0])
    if len(after) < MIN_JUDGED + 1:
        return []
    out = []
    measures = (("resident MB", lambda e: e[2] - (e[6] if len(e) > 6 else 0.0), RSS_MB_PER_PASS),
                ("engine objects", lambda e: e[3], OBJECTS_PER_PASS),
                ("managed objects", lambda e: e[4] - e[5], OBJECTS_PER_PASS))
    for name, value, limit in measures:
        points = [(e[0], value(e)) for e in after]
        growth, slope = fitted_growth(points)
        out.append((name, growth, slope, points[-1][1] - points[0][1], slope >= limit))
    return out


def steps_of(text):
    """The walk's steps as (name, lines), comments and all, in order."""
    steps, name, lines = [], None, []
    for line in text.splitlines():
        found = re.match(r"^step\s+(\S+)", line)
        if found:
            if name is not None:
                steps.append((name, lines))
            name, lines = found.group(1), []
        elif name is not None:
            lines.append(line)
    if name is not None:
        steps.append((name, lines))
    return steps


def start_server(server_bin, work, seconds):
    """Empties WORK and starts the test game server there in its game mode, on the run's rules
    (RUN_RULES), the walks' answers on purpose over it: the process and its log."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    server = walk_harness.GameServer(server_bin, player_timings.SCENARIO, work, seconds, rules=RUN_RULES)
    server.start()
    return server.process, server.log


class DayPlan:
    """What each pass of a day's play meets, as the game mode's rules and the content count it: the
    stage it fights (the two in turn), whether its Fight finds the stage's attempts of the day spent
    (Reset buys them back, at most the rules' resets of a day a stage) and whether it finds too little
    energy (one purchase of the day's buys it; the run's rules bring none back with time)."""

    def __init__(self, campaign=CAMPAIGN, rules=RULES, tables=TABLES):
        stages, groups, self.thresholds = {}, {}, {}
        for path in (campaign, tables):
            data = sample_reach.read_json(path) if os.path.exists(path) else []
            for part in data if isinstance(data, list) else [data]:
                for row in part.get("tables", {}).get("StageRow", ()):
                    if row.get("id") in FOUGHT_STAGES:
                        stages[row["id"]] = (int(row.get("value11", 0)), int(row.get("value5", 0)), row.get("value8", 0))
                for row in part.get("tables", {}).get("RewardGroupRow", ()):
                    groups[row.get("id")] = sum(int(e.get("amount", 0)) for e in row.get("entries", ()) if e.get("itemId") == LORD_EXP)
                for row in part.get("tables", {}).get("LevelRow", ()):
                    self.thresholds[int(row.get("level", 0))] = int(row.get("threshold1", 0))
        self.attempts = [stages.get(s, (0, 0, 0))[0] for s in FOUGHT_STAGES]
        self.cost = [stages.get(s, (0, 0, 0))[1] for s in FOUGHT_STAGES]
        self.exp = [groups.get(stages.get(s, (0, 0, 0))[2], 0) for s in FOUGHT_STAGES]
        values = sample_reach.read_json(rules)
        lord = next((role for role in values.get("newPlayer", {}).get("roles", ()) if role.get("index") == 0), {})
        self.level, self.lord_exp = int(lord.get("level", 1)), int(lord.get("exp", 0))
        energy = values.get("energy", {})
        self.energy = int(values.get("newPlayer", {}).get("purses", {}).get("45", 0))
        self.gain = int(energy.get("purchaseGain", 60))
        self.purchases = int(energy.get("purchasesPerDay", 5))
        self.resets = int(values.get("campaign", {}).get("resetsPerDay", 3))

    def stage(self, number):
        """The index in FOUGHT_STAGES of the stage pass NUMBER fights."""
        return (number - 1) % len(FOUGHT_STAGES)

    def passes(self, count):
        """For each pass 1-COUNT: (stage index, attempts out, energy low, level up: the win takes the lord
        to a new level); raises ValueError when a day's attempts, resets or energy purchases cannot pay
        for so many passes."""
        out = []
        fights = [0] * len(FOUGHT_STAGES)
        energy, bought = self.energy, 0
        level, exp = self.level, self.lord_exp
        for number in range(1, count + 1):
            k = self.stage(number)
            limit = self.attempts[k]
            spent = limit > 0 and fights[k] > 0 and fights[k] % limit == 0
            if spent and fights[k] // limit > self.resets:
                raise ValueError("pass %d: stage %d's attempts of the day and its %d resets are spent"
                                 % (number, FOUGHT_STAGES[k], self.resets))
            low = energy < self.cost[k]
            if low:
                bought += 1
                if bought > self.purchases:
                    raise ValueError("pass %d: the day's %d energy purchases are spent" % (number, self.purchases))
                energy += self.gain
            energy -= self.cost[k]
            fights[k] += 1
            exp += self.exp[k]
            up = False
            while self.thresholds.get(level, 0) > 0 and exp >= self.thresholds[level] and level + 1 in self.thresholds:
                exp -= self.thresholds[level]
                level, up = level + 1, True
            out.append((k, spent, low, up))
        return out

    def most_passes(self):
        """The most passes a day's play pays for."""
        count = 0
        while True:
            try:
                self.passes(count + 1)
            except ValueError:
                return count
            count += 1


def warm_up_passes(plan):
    """The passes whose growth is not judged: WARM_UP, or up to the last of the passes that first
    meet a box of their own (each stage's first reset, the first energy purchase: each loads its box
    and its offer once, some 20 managed objects that the later ones reuse) when that comes later and
    leaves at least two passes to judge."""
    firsts = []
    for what in range(4):
        seen = [n for n, (k, spent, low, up) in enumerate(plan, 1) if (up if what == 3 else low if what == 2 else spent and k == what)]
        if seen:
            firsts.append(seen[0])
    first = max(firsts, default=0)
    return first if WARM_UP < first <= len(plan) - 2 else WARM_UP


def long_walk(plan, check=False):
    """The walk played: the timings' start and login, the passes of PLAN (DayPlan.passes: the first
    stage's lines in the passes that fight it, the energy purchase's where the Fight finds too little,
    the reset's where it finds the day's attempts spent; with CHECK only each pass's battle and the
    main window's count), and the objects counted after the last."""
    with open(START_WALK) as f:
        start = [s for s in steps_of(f.read()) if s[0] in START_STEPS]
    with open(PASS_WALK) as f:
        one = steps_of(f.read())
    if check:
        one = [(name, [line for line in lines if name != "main" or not CHECK_LEFT_OUT.match(line)])
               for name, lines in one if name in CHECK_STEPS]
    out = []
    for name, lines in start:
        out += ["step " + name] + lines
    for number, (stage, out_of_attempts, energy_low, level_up) in enumerate(plan, 1):
        # --check fights out the battles of the passes that meet a box, the first of them switching
        # Auto on.
        met = out_of_attempts or energy_low
        fought = not check or met
        first = number == 1 if not check else met and not any(a or e for _, a, e, _ in plan[:number - 1])

        def kept(line):
            if FIRST_PASS.search(line):
                return first
            if ATTEMPTS_OUT.search(line):
                return out_of_attempts
            if ENERGY_LOW.search(line):
                return energy_low
            if LEVEL_UP.search(line):
                return level_up
            if FIRST_STAGE.search(line):
                return stage == 0
            if FOUGHT.search(line):
                return fought
            if SKIPPED.search(line):
                return not fought
            return True
        for name, lines in one:
            out.append("step p%d-%s" % (number, name))
            out += [line for line in lines if kept(line)]
    out += ["step end", "  wait window 2", "  wait frames 60", "  count objects"]
    return "\n".join(out) + "\n"


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    check = len(args) < len(sys.argv) - 1
    if len(args) not in (1, 2, 3):
        sys.exit(__doc__)
    build = os.path.abspath(args[0])
    passes = int(args[1]) if len(args) > 1 else 3
    work = os.path.abspath(args[2]) if len(args) > 2 else os.path.join(build, "LongPlay")
    day = DayPlan()
    try:
        plan = day.passes(passes)
    except ValueError as e:
        sys.exit("long_play: a day's play pays for %d passes, not %d (%s)" % (day.most_passes(), passes, e))
    if check and not (any(p[1] for p in plan) and any(p[2] for p in plan)):
        sys.exit("long_play: --check plays past the day's attempts and the energy: %d passes do not" % passes)
    server_bin, make_sample, player = (player_timings.find(build, n)
                                       for n in ("test-game-server", "zorvo-make-game-sample", "zorvo-player"))
    limit = run_limit(passes)
    server, server_log = start_server(server_bin, work, limit + 60)
    walk = os.path.join(work, "long-play.walk")
    # One sample where each pass ends: (pass, seconds, resident MB, engine objects, managed objects,
    # of them the message ring's payload arrays, MB kept in the allocators' block caches).
    ends = []
    # The main window's frames of each pass: pass -> (start seconds, end seconds).
    spans = {}
    # The resident memory as each step starts: (step, MB).
    steps = []
    try:
        # The player's own quit time is the run's limit: it plays every pass asked for.
        if not check_game_run.write_sample(make_sample, work, limit):
            sys.exit("long_play: the test game server named no content address (see %s/server.log)" % work)
        with open(walk, "w") as f:
            f.write(long_walk(plan, check))
        env = dict(os.environ, ZORVO_APP_HOME=os.path.join(work, "home"))
        env.pop("DISPLAY", None)
        # The sound is mixed as in any run but kept nowhere: thirty passes' mix would be a file of some
        # 650 MB.
        # The check measures no frame: it draws only the frames its checks read, as the walks do.
        run, states, killer, launched = player_timings.launch_player(player, work, walk, env, limit, os.devnull, every_frame=not check)
        failed = None
        quit_line = None
        with open(os.path.join(work, "player.log"), "w") as log:
            for line in run.stdout:
                now = time.monotonic() - launched
                line = line.rstrip("\n")
                log.write("%9.3f %s\n" % (now, line))
                counted = COUNTED.match(line)
                if counted:
                    after = int(counted.group(2)) - 1 if counted.group(2) else passes
                    ends.append((after, now, player_timings.memory(run.pid)[0], int(counted.group(3)), int(counted.group(4)),
                                 int(counted.group(5)), int(counted.group(6) or 0) / 1024.0))
                    if counted.group(2):
                        spans[int(counted.group(2))] = [now, None]
                started = re.match(r"Walk: step (\S+)$", line)
                if started:
                    steps.append((started.group(1), player_timings.memory(run.pid)[0]))
                framed = re.match(r"Walk: p(\d+)-main: wait frames %d$" % MAIN_FRAMES, line)
                if framed and int(framed.group(1)) in spans:
                    spans[int(framed.group(1))][1] = now
                if line.startswith("Walk: FAILED"):
                    failed = line
                if QUIT_LINE.match(line):
                    quit_line = line
        status = player_timings.finish_player(run, states, killer)
        killed = status < 0 and time.monotonic() - launched >= limit
    finally:
        player_timings.stop_server(server, server_log)

    missing = shortfall(passes, ends, status, failed, quit_line, killed)
    if missing:
        print("long_play: %s (see %s/player.log)" % (missing, work), file=sys.stderr)
        return 1
    if check:
        print("long play's walk: %d passes played, the day's attempts bought back at passes %s, energy bought at passes %s" %
              (passes, ", ".join(str(n) for n, p in enumerate(plan, 1) if p[1]),
               ", ".join(str(n) for n, p in enumerate(plan, 1) if p[2])))
        return 0

    print("long play: %d passes in one player, headless on llvmpipe, 1024 x 768, against the test game server's game mode" % passes)
    print("  %-22s %9s %10s %9s %11s %9s %15s %6s %8s" % ("", "at", "resident", "growth", "engine obj", "growth", "managed obj  growth",
                                                         "ring", "cached"))
    first = next((e for e in ends if e[0] == 1), None)
    grown = []
    for after, at, rss, engine, managed, payloads, cached in ends:
        label = "before the first pass" if after == 0 else "after pass %d" % after

        def growth(value, base):
            return (value - base) / base if base else 0.0
        g = [growth(rss, first[2]), growth(engine, first[3]), growth(managed, first[4])] if first and after > 1 else None
        print("  %-22s %8.0fs %8.1f MB %9s %11d %9s %11d %7s %6d %5.1f MB" %
              (label, at, rss, "%+.1f%%" % (100 * g[0]) if g else "", engine, "%+.1f%%" % (100 * g[1]) if g else "",
               managed, "%+.1f%%" % (100 * g[2]) if g else "", payloads, cached))
        if g and max(g) > GROWTH_LIMIT:
            grown.append(label)
    for number in sorted(spans):
        t0, t1 = spans[number]
        if t1 is None:
            continue
        wall = (t1 - t0) * 1000 / MAIN_FRAMES
        share = states.shares(t0, t1)
        print("  pass %d main-window frame %6.1f ms own time (wall %.1f ms a frame; the main thread working %.0f%%,"
              " waiting %.0f%%, sleeping to the refresh %.0f%%)" %
              (number, wall * (1 - share.get("pacing", 0.0)), wall, 100 * share.get("working", 0.0),
               100 * share.get("waiting", 0.0), 100 * share.get("pacing", 0.0)))
    # Where a pass's memory goes: each step's growth (to the start of the step after it), for every
    # pass.
    growth_by_step = {}
    for (name, rss), (_, next_rss) in zip(steps, steps[1:]):
        found = re.match(r"p(\d+)-(.*)", name)
        if found:
            growth_by_step.setdefault(found.group(2), {})[int(found.group(1))] = next_rss - rss
    if growth_by_step:
        print("  resident memory each step added, pass by pass (MB):")
        for name, by_pass in growth_by_step.items():
            print("    %-10s %s" % (name, "  ".join("%+6.1f" % by_pass[n] for n in sorted(by_pass))))
    warm_up = warm_up_end(plan, ends)
    steady = growth_after_warm_up(ends, warm_up) if warm_up is not None else []
    if warm_up is None:
        print("  growth not judged: the message ring was still filling where the last pass ended")
    elif not steady:
        print("  growth not judged: the warm-up lasts to pass %d (the first boxes to pass %d, the message ring settled"
              " at pass %d), which leaves fewer than %d passes" % (warm_up, warm_up_passes(plan), ring_settled(ends), MIN_JUDGED))
    else:
        print("  trend after the warm-up, from where pass %d ended to where pass %d ended (the first boxes met by pass %d,"
              " the message ring settled at pass %d; a line fitted through each pass's value, the median slope;"
              " resident memory less the block caches, the managed objects less the ring's payload arrays):" %
              (warm_up, passes, warm_up_passes(plan), ring_settled(ends)))
        for name, growth, slope, change, over in steady:
            limit = RSS_MB_PER_PASS if name == "resident MB" else OBJECTS_PER_PASS
            print("    %-16s %+.3f a pass (limit %.2f; %+.2f along the line; last less first %+.1f)" %
                  (name, slope, limit, growth, change))
            if over:
                grown.append("%s after the warm-up (%+.3f a pass)" % (name, slope))
    if grown:
        print("long_play: grown: %s" % ", ".join(grown))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
