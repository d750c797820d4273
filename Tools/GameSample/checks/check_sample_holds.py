#!/usr/bin/env python3
"""A new player's generals stand each in one place, as play puts them, checked on the player the test
game server's game mode makes:

    check_sample_holds.py SERVER RULES

In play a general holds one place at a time: a formation (any of them), a border post's stage or a
timed slot. The windows that send a general out list only the free ones, and the game marks the
general's record when it goes (the record's busy byte: a post's general 4, a timed slot's 2), which
is what the generals' list, the formation and window 28 read of him. A new player's holds are the
rules' seeds ("newPlayer/formations", "posts/start", "timedSlots/slots"), which play never made, so
this check starts SERVER (the test game server) in its game mode with RULES on a state of its own,
makes a player and reads the state the seeders wrote. It fails on

- a general who holds two places (a formation and a post, a post and a timed slot, two posts, ...);
- a general on a post or in a timed slot whose record is not marked so, or a mark with no such hold;
- a seed of the rules that the new player's state does not hold (a seeder that left it out);
- a timed slot that runs with an item the bag does not hold (a start takes only an item the bag
  holds, and window 28 shows such a slot as "No item"), or a slot's seed naming one.

Exit code 0 when all holds.
"""
import os
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_sample_kinds  # noqa: E402
import sample_reach  # noqa: E402

# The marks the game puts on a general's record when a person sends him out (the post's start, the
# timed slot's start); a general in a formation keeps his record's byte (the game marks the current
# formation's generals on its own side).
MARKS = {"post": 4, "timed slot": 2}
POSTS = 5
TIMED_SLOTS = 2
NO_ROLE = 255


def seeded_state(server, rules):
    """The state of a new player the server in its game mode makes with `rules`: {"flags": {role index:
    busy byte}, "formations": {formation: [role indexes]}, "posts": {post 1-5: role}, "slots": {slot 1-2:
    role}, "slotItems": {slot 1-2: item id}, "bag": {item id: places holding it}}, or a string saying
    why there is none."""
    with tempfile.TemporaryDirectory() as folder:
        state = os.path.join(folder, "state.db")
        try:
            with check_sample_kinds.new_player(server, rules, state, "Holds") as (_, made):
                if not made:
                    return "the server made no player"
        except RuntimeError:
            return "the server did not start"
        return read_state(state)


def read_state(path):
    db = sqlite3.connect(path)
    try:
        row = db.execute("SELECT id FROM players WHERE name = 'Holds'").fetchone()
        if row is None:
            return "the state holds no new player"
        player = row[0]
        flags = {idx: (record[2] if record is not None and len(record) > 2 else 0)
                 for idx, record in db.execute("SELECT idx, record FROM roles WHERE player = ?", (player,))}
        formations = {}
        for idx, record in db.execute("SELECT idx, record FROM formations WHERE player = ?", (player,)):
            # The item's bag slot (4 bytes), then six places of role and grid place.
            formations[idx] = [record[i] for i in range(4, len(record) - 1, 2) if record[i] != NO_ROLE]
        posts = {slot + 1: role for slot, stage, role in
                 db.execute("SELECT slot, stage, role FROM posts WHERE player = ?", (player,)) if stage > 0}
        slots = {}
        for key, num in db.execute("SELECT key, num FROM player_values WHERE player = ? AND key LIKE 'timedSlot.%.role'", (player,)):
            slot = int(key.split(".")[1])
            if num is not None and num >= 0 and num in flags:
                slots[slot] = num
        slot_items = {}
        for key, num in db.execute("SELECT key, num FROM player_values WHERE player = ? AND key LIKE 'timedSlot.%.item'", (player,)):
            slot = int(key.split(".")[1])
            if slot in slots and num is not None and num > 0:
                slot_items[slot] = num
        # The places that hold each item (a formation item's count byte is its level, not a count).
        bag = {}
        for (item,) in db.execute("SELECT item FROM bag WHERE player = ?", (player,)):
            bag[item] = bag.get(item, 0) + 1
        return {"flags": flags, "formations": formations, "posts": posts, "slots": slots, "slotItems": slot_items, "bag": bag}
    finally:
        db.close()


def hold_failures(state):
    """Each general's places and marks as the state holds them."""
    found = []
    places = {}
    for formation, roles in sorted(state["formations"].items()):
        for role in roles:
            # Formations share their generals (the lord stands in each): one place between them.
            places.setdefault(role, [])
            if "a formation" not in places[role]:
                places[role].append("a formation")
    for post, role in sorted(state["posts"].items()):
        places.setdefault(role, []).append("post %d" % post)
    for slot, role in sorted(state["slots"].items()):
        places.setdefault(role, []).append("timed slot %d" % slot)
    for role, held in sorted(places.items()):
        if len(held) > 1:
            found.append("general %d holds %d places: %s; play sends out only a free general" % (role, len(held), ", ".join(held)))
    for kind, holders in (("post", state["posts"]), ("timed slot", state["slots"])):
        for where, role in sorted(holders.items()):
            flag = state["flags"].get(role, 0)
            if flag != MARKS[kind]:
                found.append("general %d in %s %d is not marked as the game marks him there: busy %d, not %d" %
                             (role, kind, where, flag, MARKS[kind]))
    held = {role: kind for kind, holders in (("post", state["posts"]), ("timed slot", state["slots"])) for role in holders.values()}
    for role, flag in sorted(state["flags"].items()):
        if flag in MARKS.values() and role not in held:
            found.append("general %d is marked at work (busy %d) but holds no post or timed slot" % (role, flag))
    bag = state.get("bag", {})
    for slot, item in sorted(state.get("slotItems", {}).items()):
        if bag.get(item, 0) <= 0:
            found.append("timed slot %d runs with item %d, which the bag does not hold; a start takes only an item the bag holds" % (slot, item))
    return found


def seed_failures(rules, state):
    """Each seed of the rules held by the new player's state as the rules name it."""
    found = []
    for seed in rules.get("posts", {}).get("start", []):
        post, role = seed.get("post"), seed.get("role")
        if state["posts"].get(post) != role:
            found.append("the seed of post %s names general %s; the new player's state holds %s there" %
                         (post, role, state["posts"].get(post, "no stage")))
    seeded_bag = set(entry.get("item") for entry in rules.get("newPlayer", {}).get("bag", []))
    for slot, seed in enumerate(rules.get("timedSlots", {}).get("slots", []), 1):
        if isinstance(seed, dict) and "role" in seed and state["slots"].get(slot) != seed["role"]:
            found.append("the seed of timed slot %d names general %s; the new player's state holds %s there" %
                         (slot, seed["role"], state["slots"].get(slot, "none")))
        if isinstance(seed, dict) and seed.get("item", 0) > 0 and seed["item"] not in seeded_bag:
            found.append("the seed of timed slot %d names item %d, which the new player's bag (\"newPlayer/bag\") does not hold" %
                         (slot, seed["item"]))
    return found


def failures(server, rules_path):
    state = seeded_state(server, rules_path)
    if isinstance(state, str):
        return [state]
    return hold_failures(state) + seed_failures(sample_reach.read_json(rules_path), state)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    found = failures(sys.argv[1], sys.argv[2])
    for line in found:
        print(line)
    if found:
        return 1
    print("a new player's generals stand each in one place, each at work marked so")
    return 0


if __name__ == "__main__":
    sys.exit(main())
