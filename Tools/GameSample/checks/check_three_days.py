#!/usr/bin/env python3
"""A new player over three days of the server's clock, against the test game server's game mode, in
three parts with the server and the player started again between them:

    check_three_days.py SERVER MAKE_SAMPLE PLAYER SCENARIO WORK DAY1 DAY2 DAY3

Starts the server in the game mode (walk_harness.py: its state in WORK/game-state.db, SCENARIO the
faults it causes on purpose over it), writes the game sample and plays DAY1 headless (walk/walks/three-days-1.walk:
the role Qiao created, the first and the second chapter cleared stage by stage, a title worn, a
piece equipped, a ten draw whose list is then in the bag, a general given up, the day's sign-in).
Then the server is stopped and started again a day later by its clock (`--clock-ahead`) on its
state, and DAY2 is played with the same device (walk/walks/three-days-2.walk: the title and the
piece kept, the next day's sign-in); then once more a day later, DAY3 (walk/walks/three-days-3.walk:
the bag full, the day's sign-in refused in words). The server plays walk/walks/three-days-rules.json:
the sample's rules with a bag that the first two days fill. Between the parts the state is read
(sqlite3, read only): the title worn, the piece on its general and the sign-in days it must hold.
Fails on a walk that fails, a line of the player's fault checks, a request the server left
unanswered and a state that disagrees.
"""
import os
import sqlite3
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
import walk_harness  # noqa: E402
import walk_parts  # noqa: E402

RULES = os.path.join(HERE, "..", "walk", "walks", "three-days-rules.json")
# A day of the server's clock between the parts.
DAY_SECONDS = 24 * 3600


def state(work, sql):
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(work, walk_harness.STATE_FILE), uri=True)
    try:
        return db.execute(sql).fetchall()
    finally:
        db.close()


def state_failures(work, part):
    """What the state must hold once the part has ended: the title worn, Guan Yu's pieces and the
    sign-in days claimed so far (two: the third day's is refused)."""
    failures = []
    try:
        rows = state(work, "SELECT num FROM player_values WHERE key = 'tally.signin.days'")
        signed = rows[0][0] if rows else 0
        title = state(work, "SELECT num FROM player_values WHERE key = 'tasks.title'")
        held = state(work, "SELECT COUNT(*) FROM bag WHERE hex(substr(record, 25, 1)) = '01'")[0][0]
    except sqlite3.Error as e:
        return ["the state could not be read: %s" % e]
    if not title or title[0][0] != 1:
        failures.append("the state keeps title %s worn after day %d, not title 1" % (title[0][0] if title else None, part))
    # The holder byte of a bag's piece names the role that wears it: Guan Yu (role 1) wears two.
    if held != 2:
        failures.append("the state keeps %d pieces on Guan Yu after day %d, not 2" % (held, part))
    expected = min(part, 2)
    if signed != expected:
        failures.append("the state keeps %d sign-in days after day %d, not %d" % (signed, part, expected))
    return failures


def main():
    server_bin, make_sample, player, scenario, work = [os.path.abspath(a) for a in sys.argv[1:6]]
    walks = [os.path.abspath(a) for a in sys.argv[6:9]]
    # The server goes and comes back a day later by its clock; the device keeps its account.
    return walk_parts.check_parts(server_bin, make_sample, player, scenario, walks, work, RULES, DAY_SECONDS,
                                  label=lambda number: "day %d" % number,
                                  restart_failure=lambda number: "the test game server did not start again for day %d" % number,
                                  passed="three days: the chapters cleared, the title and the piece kept, the draw in the bag, "
                                         "the sign-in refused in words once the bag was full",
                                  logs="the logs are player-1.log to player-3.log and server.log in " + work,
                                  after_part=lambda number: state_failures(work, number))

if __name__ == "__main__":
    sys.exit(main())
