#!/usr/bin/env python3
"""A new player's first hour against the test game server's game mode, in two parts with the server
and the player started again between them.

    check_first_hour.py SERVER MAKE_SAMPLE PLAYER SCENARIO WALK AGAIN WORK

Starts the server in the game mode (walk_harness.py: its state in WORK/game-state.db, the walks'
answers on purpose over it), writes the game sample, plays WALK headless (walk/walks/first-hour.walk: the role
Qiao created, the first chapter's battles won and one lost, each result's gains in the purse and the
bag, the energy spent until a fight is refused), stops the server and starts it again on its state,
then plays AGAIN with the same device (walk/walks/first-hour-again.walk: the remembered account finds the
purse, the bag and the stages as they were). The server plays walk/walks/first-hour-rules.json: the sample's
rules with a point of energy back every hour, and it is started again three hours later by its
clock, so that the energy the walks read is what the rules give for that time however fast they
play. Fails on a walk that fails, a line of the player's fault checks, and a request the server
left unanswered.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
import walk_parts  # noqa: E402

# The rules the server plays, and how long it is down between the two parts by its clock: three of
# the rules' hours a point of energy, on the same game day (a new state's clock starts at midnight and
# the day turns at 06:00).
RULES = os.path.join(HERE, "..", "walk", "walks", "first-hour-rules.json")
DOWN_SECONDS = 3 * 3600


def main():
    server_bin, make_sample, player, scenario, walk, again, work = [os.path.abspath(a) for a in sys.argv[1:8]]
    # The server goes and comes back on the state it kept; the device keeps its account.
    return walk_parts.check_parts(server_bin, make_sample, player, scenario, (walk, again), work, RULES, DOWN_SECONDS,
                                  label=lambda number: "part %d" % number,
                                  restart_failure=lambda number: "the test game server did not start again",
                                  passed="first hour: the new player's role, purse, bag and stages were kept through the "
                                         "server and the player started again",
                                  logs="the logs are player-1.log, player-2.log and server.log in " + work)

if __name__ == "__main__":
    sys.exit(main())
