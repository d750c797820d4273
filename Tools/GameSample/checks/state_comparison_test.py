#!/usr/bin/env python3
"""The comparison of the windows with the game server's state, played: a new player comes to the
main window against the game mode, which agrees with the state (no "State differs:" line); then a
row of the state is changed under the running game (the player's gold, as another program writing
the file would), and the player, whose main window still shows the gold it was told, says so:
"the window shows 12k, the state holds 20000" for the main window's gold. So are the formation's
power the server keeps (the main window's power against it), a row of a list,
changed under the task board (its line of the coins held, by the task the line names), and the
title worn, changed under the board's titles' tab (told of the tab and of the name plate over the
lord's head). The walks' checks fail on those lines
(check_game_run.SHARED_LOG_LINES).

    state_comparison_test.py SERVER MAKE_SAMPLE PLAYER SCENARIO WORK
"""
import os
import sqlite3
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(os.path.dirname(HERE), room) for room in ("checks", "walk", "explorer")]
import check_report  # noqa: E402
from check_game_run import shared_line_failures  # noqa: E402
from walk_harness import STATE_FILE, prepare, scaled, state_arguments  # noqa: E402

WALK = """step notices
  wait window 58 within 90
  tap 58/NoticeClose
  wait closed 58

step login
  wait window 101 within 60
  tap 101/StartQuickStart
  wait window 102

step create-role
  type 102/NameInput "Qiao"
  tap 102/CreateButton
  wait reply 1 72
  wait closed 4 within 60
  wait window 2
  wait closed 3
  check text 2/ResourceText2 "12k"
  wait seconds 4

step plant
  wait seconds 8
  check text 2/ResourceText2 "12k"

step plant-power
  wait seconds 8

step tasks
  tap 2/SubPanelButton
  tap 2/EntryTasks
  wait window 36
  wait seconds 4

step plant-coins
  wait seconds 8

step titles
  tap 36/Tab1Button
  check text 36/WornTitle "No title"
  wait seconds 4

step plant-title
  wait seconds 8
  check text 36/WornTitle "No title"
"""
PLANTED_GOLD = 20000
EXPECTED = ('State differs: window 2\'s part 2/AmountPanel/ResourceText2 (the lord\'s gold): the window shows "12k", '
            'the state holds "%d"' % PLANTED_GOLD)


# Then the formation's power the server keeps, as if it had worked out more than the window counts.
POWER_PLANTED_BY = 1000
EXPECTED_POWER = '(the formation\'s power): the window shows "%d", the state holds "%d"'


# Then, with the task board shown, the coins (a row of the board counts them: its line names the task)
# and, on its titles' tab, the title worn.
PLANTED_COINS = 22222
EXPECTED_ROW = ('(the task\'s count of Gather coins): the window shows "Hold 10000 coins (%s)", the state holds "%d"',
                PLANTED_COINS)
EXPECTED_TITLE = '(the title worn): the window shows "No title", the state holds "Rookie"'
# The name plate over the lord still wears none.
EXPECTED_HEAD = ('State differs: the scene\'s part 0/head/Title (the title over the lord\'s head): the window shows "", '
                 'the state holds "Rookie"')
# The rows each step changes, as another writer of the file would.
PLANTS = {
    "plant": ["UPDATE purses SET amount = %d WHERE kind = 1" % PLANTED_GOLD],
    "plant-power": ["UPDATE powers SET power = power + %d WHERE idx = -1" % POWER_PLANTED_BY],
    "plant-coins": ["UPDATE purses SET amount = %d WHERE kind = 3" % PLANTED_COINS],
    "plant-title": ["INSERT OR REPLACE INTO player_values(player, key, num) SELECT id, 'tasks.title', 1 FROM players"],
}


def plant(state, step, kept):
    """Changes the step's rows of the state file; what the rows held before goes into kept."""
    db = sqlite3.connect(state, timeout=10)
    try:
        with db:
            if step == "plant-power":
                kept["power"] = [row[0] for row in db.execute("SELECT power FROM powers WHERE idx = -1")]
            for statement in PLANTS[step]:
                db.execute(statement)
    finally:
        db.close()


def told_in(lines):
    return [line.strip() for line in lines if line.startswith("State differs: ")]


def main():
    server_bin, make_sample, player, scenario, work = [os.path.abspath(a) for a in sys.argv[1:6]]
    walk = os.path.join(work + "-walk", "planted-state.walk")
    os.makedirs(os.path.dirname(walk), exist_ok=True)
    with open(walk, "w") as f:
        f.write(WALK)
    server = prepare(server_bin, make_sample, scenario, None, work, 600)
    if server is None:
        print("FAILED: the test game server did not start")
        return 1
    env = dict(os.environ, ZORVO_APP_HOME=os.path.join(work, "home"))
    env.pop("DISPLAY", None)
    command = [player, "-batchmode", "-dataFolder", "Data", "-audioFile", "Audio.wav", "-walk", walk] + state_arguments(work)
    lines, before, steps, kept = [], [], {}, {}
    try:
        run = subprocess.Popen(command, cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        timer = threading.Timer(scaled(400), run.kill)
        timer.start()
        try:
            for raw in run.stdout:
                line = raw.decode("utf-8", "replace")
                lines.append(line)
                step = line.strip()[len("Walk: step "):] if line.startswith("Walk: step ") else None
                if step:
                    steps[step] = len(lines)
                if step in PLANTS:
                    if step == "plant":
                        before = list(lines)
                    plant(os.path.join(work, STATE_FILE), step, kept)
            code = run.wait()
        finally:
            timer.cancel()
    finally:
        server.stop()
    log = "".join(lines)
    with open(os.path.join(work, "player.log"), "w") as f:
        f.write(log)
    failures = []
    if code != 0 or "Walk: done" not in log:
        failures.append("the walk did not play to its end (exit code %s)" % code)
    if not before:
        failures.append("the walk never came to its step plant")
    told = told_in(before)
    if told:
        failures.append("the windows disagreed with the state before it was changed: %s" % told[0])
    after = told_in(lines[len(before):steps.get("plant-power", len(lines))])
    if after != [EXPECTED]:
        failures.append("the changed gold was told as %s, not [%r]" % (after, EXPECTED))
    # The main window's power, which the server worked out as the window did until the change.
    power = told_in(lines[steps.get("plant-power", len(lines)):steps.get("tasks", len(lines))])
    if len(kept.get("power", [])) != 1:
        failures.append("the state kept no formation's power to change: %s" % kept.get("power"))
    elif not any(line.startswith("State differs: window 2's part ") and line.endswith(
            EXPECTED_POWER % (kept["power"][0], kept["power"][0] + POWER_PLANTED_BY)) for line in power):
        failures.append("the changed power was told as %s, not as ...%r" % (
            power, EXPECTED_POWER % (kept["power"][0], kept["power"][0] + POWER_PLANTED_BY)))
    # The board's line of the coins: its count is what the window was told before the change.
    coins = told_in(lines[steps.get("plant-coins", len(lines)):steps.get("titles", len(lines))])
    if not any(line.startswith("State differs: window 36's part ") and line.endswith(
            EXPECTED_ROW[0] % (line.split("coins (")[-1].split(")")[0], EXPECTED_ROW[1])) for line in coins):
        failures.append("the changed coins were not told on the task board's line: %s" % coins)
    title = told_in(lines[steps.get("plant-title", len(lines)):])
    if not any(line.startswith("State differs: window 36's part ") and line.endswith(EXPECTED_TITLE) for line in title):
        failures.append("the changed title was told as %s, not as ...%r" % (title, EXPECTED_TITLE))
    if EXPECTED_HEAD not in title:
        failures.append("the changed title was not told over the lord's head: %s" % title)
    if not shared_line_failures(log):
        failures.append("the walks' log check passes the log that holds the disagreement")
    return check_report.report(failures, "the windows agree with the state until a row of it changes, then the main window's gold and power are told as differing",
                               "the player's log is " + os.path.join(work, "player.log"))


if __name__ == "__main__":
    sys.exit(main())
