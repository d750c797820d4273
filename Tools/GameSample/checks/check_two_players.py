#!/usr/bin/env python3
"""Two players against one test game server in its game mode, side by side, then both and the
server started again.

    check_two_players.py SERVER MAKE_SAMPLE PLAYER SCENARIO WALK_A WALK_B AGAIN_A AGAIN_B WORK

Starts the server in the game mode (walk_harness.py: its state in WORK/game-state.db), writes a game
sample for each player (WORK, and WORK/b), each with a home of its own, and plays WALK_A and WALK_B
headless at once (walk/walks/two-players-a.walk and two-players-b.walk: Qiao's World line read by
Wen, Qiao's voice line (Qiao's microphone: a tone the sound layer's file capture plays in) played by
Wen, its clip fetched from the server's HTTP side, Wen's application by Qiao's name accepted by Qiao, Wen's letter read by Qiao, Wen's private line
read by Qiao, Qiao's ring listed and bought by Wen with Qiao's coins rising at once, each told at
once, Qiao's group joined by application, Wen's application from the notice board accepted on Qiao's
open Applicants page and told to Wen at once), the harness's marks keeping them in step. Then it reads
the state (sqlite3, read only): the two friends both ways, the World line, the private line and the
letter kept, Qiao's voice clip kept and the very bytes of it in Wen's voice cache, both purses and the ring in Wen's bag, the group's two members. Then the server and both
players are started again, and Qiao plays AGAIN_A, Wen AGAIN_B (two-players-again-a.walk and -b.walk:
the remembered account finds its friend, its coins, its bag and its group as they were). Fails on a
walk that fails or a state that disagrees.
"""
import glob
import math
import os
import shutil
import sqlite3
import struct
import sys

sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
import walk_harness  # noqa: E402
from check_game_run import write_sample  # noqa: E402
import check_report  # noqa: E402


def write_microphone(path):
    """Ten seconds of a 440 Hz tone at 8000 Hz, as 32-bit floats: what Qiao's microphone hears (the
    sound layer's file capture reads the samples in as they come)."""
    with open(path, "wb") as f:
        f.write(b"".join(struct.pack("<f", 0.5 * math.sin(2 * math.pi * 440 * i / 8000)) for i in range(80000)))


def microphone_env(work):
    """A player whose default microphone plays the tone file in."""
    tone = os.path.join(work, "microphone.f32")
    if not os.path.exists(tone):
        write_microphone(tone)
    return {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILEIN": tone}


def voice_failures(db, ids, second):
    """Qiao's voice clip is kept, and Wen's voice cache holds its very bytes (fetched over HTTP)."""
    clips = [bytes(row[0]) for row in db.execute("SELECT clip FROM voice_clips WHERE player = ?", (ids["Qiao"],))]
    if len(clips) != 1:
        return ["the state keeps %d voice clips of Qiao's, not the one said" % len(clips)]
    cached = glob.glob(os.path.join(second, "home", "**", "*_%d.spx" % ids["Qiao"]), recursive=True)
    if len(cached) != 1:
        return ["Wen's voice cache holds %d files of Qiao's voice, not the one played" % len(cached)]
    with open(cached[0], "rb") as f:
        if f.read() != clips[0]:
            return ["Wen's cached voice %s is not the clip the state keeps" % cached[0]]
    return []


def state_failures(work, second):
    """What the state must hold after the first part."""
    failures = []
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(work, walk_harness.STATE_FILE), uri=True)
    try:
        ids = dict(db.execute("SELECT name, id FROM players WHERE name IN ('Qiao', 'Wen')").fetchall())
        if set(ids) != {"Qiao", "Wen"}:
            return ["the state holds the players %s, not Qiao and Wen" % sorted(ids)]
        for a, b in (("Qiao", "Wen"), ("Wen", "Qiao")):
            kind = db.execute("SELECT kind FROM friends WHERE player = ? AND other = ?", (ids[a], ids[b])).fetchone()
            if kind != (3,):
                failures.append("the state's friends: %s has %s as %s, not a friend (3)" % (a, b, kind))
        if not db.execute("SELECT 1 FROM chat_lines WHERE channel = 1 AND sender = ?", (ids["Qiao"],)).fetchone():
            failures.append("the state keeps no World line of Qiao's")
        failures += voice_failures(db, ids, second)
        if not db.execute("SELECT 1 FROM mail_letters WHERE player = ? AND sender = ?", (ids["Qiao"], ids["Wen"])).fetchone():
            failures.append("the state keeps no letter of Wen's to Qiao")
        if not db.execute("SELECT 1 FROM chat_lines WHERE channel = 4 AND sender = ? AND receiver = ?", (ids["Wen"], ids["Qiao"])).fetchone():
            failures.append("the state keeps no private line of Wen's to Qiao")
        # Coins (purse kind 3): Qiao's 50000 less the listing's fee of 400 and with the ring's 5000,
        # Wen's less the 5000; the ring (item 3114) twice in Wen's bag, Qiao's listing gone.
        for name, coins in (("Qiao", 54600), ("Wen", 45000)):
            held = db.execute("SELECT amount FROM purses WHERE player = ? AND kind = 3", (ids[name],)).fetchone()
            if held != (coins,):
                failures.append("the state's coins of %s are %s, not %d" % (name, held, coins))
        rings = db.execute("SELECT coalesce(sum(quantity), 0) FROM bag WHERE player = ? AND item = 3114", (ids["Wen"],)).fetchone()[0]
        if rings != 2:
            failures.append("Wen's bag holds %d Jade rings in the state, not its own and the one bought" % rings)
        if db.execute("SELECT 1 FROM market_listings WHERE seller = ?", (ids["Qiao"],)).fetchone():
            failures.append("the state still lists a listing of Qiao's after the sale")
        # The Tigers: Qiao leads them (rank 0), Wen was taken in as a member (rank 3), and no
        # application of Wen's is left waiting.
        ranks = dict(db.execute("SELECT m.player, m.rank FROM group_members m JOIN groups g ON g.id = m.group_id "
                                "WHERE g.name = 'Tigers'").fetchall())
        if ranks != {ids["Qiao"]: 0, ids["Wen"]: 3}:
            failures.append("the state's Tigers hold the members and ranks %s, not Qiao leading and Wen a member" % ranks)
        if db.execute("SELECT 1 FROM group_applicants WHERE player = ?", (ids["Wen"],)).fetchone():
            failures.append("the state keeps Wen's application after Qiao took Wen in")
    finally:
        db.close()
    return failures


def main():
    server_bin, make_sample, player, scenario, walk_a, walk_b, again_a, again_b, work = [os.path.abspath(a) for a in sys.argv[1:10]]
    server = walk_harness.prepare(server_bin, make_sample, scenario, None, work, 900)
    if server is None:
        print("FAILED: the test game server did not start")
        return 1
    second = os.path.join(work, "b")
    os.makedirs(second)
    shutil.copy(os.path.join(work, "server.log"), os.path.join(second, "server.log"))
    failures = []
    if not write_sample(make_sample, second):
        failures.append("the second player's sample was not written")
    folders = [work, second]

    def runs(walks):
        out = []
        for folder, walk in zip(folders, walks):
            env = dict(os.environ, ZORVO_APP_HOME=os.path.join(folder, "home"))
            env.pop("DISPLAY", None)
            if folder == work:
                env.update(microphone_env(work))
            out.append(([player, "-batchmode", "-dataFolder", "Data", "-audioFile", "Audio.wav", "-walk", walk], folder, env))
        return out

    try:
        for part, walks in (("first", [walk_a, walk_b]), ("again", [again_a, again_b])):
            if failures:
                break
            if part == "again":
                failures += state_failures(work, second)
                server.stop()
                if not server.start():
                    failures.append("the test game server did not start again")
                    break
            results = walk_harness.play_together(runs(walks), server, 600)
            for label, folder, walk, (code, log) in zip(("A", "B"), folders, walks, results):
                with open(os.path.join(folder, "player-%s.log" % part), "w") as f:
                    f.write(log)
                failures += ["%s, the %s part: %s" % (label, part, failure) for failure in walk_harness.log_failures(walk, code, log, [])]
    finally:
        server.stop()
    return check_report.report(failures, "two players reached each other against one server, and all of it was there after both "
                                         "and the server started again",
                               "the logs are player-first.log, player-again.log and server.log in %s and %s" % (work, second))


if __name__ == "__main__":
    sys.exit(main())
