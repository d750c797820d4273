#!/usr/bin/env python3
"""The holds check over planted seeds: it fails on a general who holds two places, on a general at
work whose record is not marked so (and on a mark with no hold), on a timed slot whose item the bag
does not hold, on a seed the state does not hold, and on the sample's rules with the overlapping seed
and the slot's item outside the bag they once had, played through the server; it passes the holds
play makes.

    sample_holds_test.py SERVER RULES

Exit code 0 when every case holds.
"""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_sample_holds  # noqa: E402
import sample_reach  # noqa: E402


def state(flags, formations, posts=None, slots=None, slot_items=None, bag=None):
    return {"flags": flags, "formations": formations, "posts": posts or {}, "slots": slots or {},
            "slotItems": slot_items or {}, "bag": bag or {}}


# The lord in two formations with Wei Yan and Zhang Fei in the second, Zhou Cang on post 1, Wang Ping
# on post 2, Guan Yu in slot 1.
SOUND = state({0: 0, 1: 2, 2: 0, 3: 0, 4: 4, 5: 4}, {0: [0], 1: [0, 3, 2]}, {1: 4, 2: 5}, {1: 1})

CASES = [
    ("the holds play makes", SOUND, []),
    ("a formation and a post", state({0: 0, 1: 0, 2: 4}, {1: [0, 1, 2]}, {2: 2}),
     ["general 2 holds 2 places: a formation, post 2"]),
    ("a post and a timed slot", state({0: 0, 1: 2}, {0: [0]}, {1: 1}, {1: 1}),
     ["general 1 holds 2 places: post 1, timed slot 1", "general 1 in post 1 is not marked"]),
    ("two posts", state({0: 0, 4: 4}, {0: [0]}, {1: 4, 3: 4}), ["general 4 holds 2 places: post 1, post 3"]),
    ("a formation and a timed slot", state({0: 0, 1: 2}, {1: [0, 1]}, {}, {2: 1}),
     ["general 1 holds 2 places: a formation, timed slot 2"]),
    ("a post's general not marked", state({0: 0, 4: 0}, {0: [0]}, {1: 4}), ["general 4 in post 1 is not marked", "busy 0, not 4"]),
    ("a timed slot's general marked as a post's", state({0: 0, 3: 4}, {0: [0]}, {}, {1: 3}),
     ["general 3 in timed slot 1 is not marked", "busy 4, not 2"]),
    ("a mark with no hold", state({0: 0, 3: 2}, {0: [0]}), ["general 3 is marked at work (busy 2) but holds no post or timed slot"]),
    ("a timed slot's item in the bag", state({0: 0, 1: 2}, {0: [0]}, {}, {1: 1}, {1: 5103}, {5103: 1}), []),
    ("a timed slot's item outside the bag", state({0: 0, 1: 2}, {0: [0]}, {}, {1: 1}, {1: 5103}, {3101: 1}),
     ["timed slot 1 runs with item 5103, which the bag does not hold"]),
]

RULES = {"posts": {"start": [{"post": 1, "role": 4}, {"post": 2, "role": 5}]}, "timedSlots": {"slots": [{"role": 1}, {}]}}
SEED_CASES = [
    ("every seed held", RULES, SOUND, []),
    ("a post's seed left out", RULES, state(SOUND["flags"], SOUND["formations"], {1: 4}, {1: 3}),
     ["the seed of post 2 names general 5; the new player's state holds no stage there"]),
    ("a timed slot's seed left out", RULES, state(SOUND["flags"], SOUND["formations"], SOUND["posts"], {}),
     ["the seed of timed slot 1 names general 1; the new player's state holds none there"]),
    ("a timed slot's seed naming an item outside the bag",
     {**RULES, "timedSlots": {"slots": [{"role": 1, "item": 5103}, {}]}, "newPlayer": {"bag": [{"item": 3101, "quantity": 1}]}}, SOUND,
     ["the seed of timed slot 1 names item 5103, which the new player's bag (\"newPlayer/bag\") does not hold"]),
]


def played(server, rules_path, change):
    """The check's findings on the server's new player made with the sample's rules as `change` leaves
    them (written to a file of the test's own)."""
    rules = sample_reach.read_json(rules_path)
    rules["content"] = os.path.join(os.path.dirname(os.path.abspath(rules_path)), rules["content"])
    change(rules)
    with tempfile.TemporaryDirectory() as folder:
        planted = os.path.join(folder, "planted.json")
        with open(planted, "w", encoding="utf-8") as f:
            json.dump(rules, f)
        return check_sample_holds.failures(server, planted)


def expect(failures, what, found, wanted):
    if not wanted and found:
        failures.append("%s: expected to pass, found %s" % (what, found))
    for words in wanted:
        if not any(words in line for line in found):
            failures.append("%s: no finding says %r: %s" % (what, words, found))


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    server, rules_path = sys.argv[1:3]
    failures = []
    for what, planted, wanted in CASES:
        expect(failures, what, check_sample_holds.hold_failures(planted), wanted)
    for what, rules, planted, wanted in SEED_CASES:
        expect(failures, what, check_sample_holds.seed_failures(rules, planted), wanted)

    # The sample's rules as they were: Guan Yu (general 1) on post 1 and in timed slot 1, Zhang Fei
    # (general 2) on post 2, both standing in the second formation. The server seeds the slot first and
    # leaves Guan Yu's post out; Zhang Fei holds a formation and a post.
    def overlapping(rules):
        rules["posts"]["start"] = [{"post": 1, "stage": 2, "role": 1, "minutes": 45}, {"post": 2, "stage": 1, "role": 2, "minutes": -30}]
        rules["timedSlots"]["slots"][0]["role"] = 1
        rules["newPlayer"]["formations"][1]["places"] = [[0, 4], [1, 3], [2, 5]]

    expect(failures, "the overlapping seed", played(server, rules_path, overlapping),
           ["general 2 holds 2 places: a formation, post 2", "general 1 holds 2 places: a formation, timed slot 1",
            "the seed of post 1 names general 1; the new player's state holds no stage there"])

    # And as they were after: the phoenix standard that timed slot 1 runs with only in the welcome
    # mail, not in the bag. The server leaves the slot empty, as a start would refuse it.
    def standard_in_the_mail(rules):
        item = rules["timedSlots"]["slots"][0]["item"]
        rules["newPlayer"]["bag"] = [entry for entry in rules["newPlayer"]["bag"] if entry["item"] != item]

    expect(failures, "the slot's item outside the bag", played(server, rules_path, standard_in_the_mail),
           ["the seed of timed slot 1 names item 5103, which the new player's bag (\"newPlayer/bag\") does not hold",
            "the seed of timed slot 1 names general 1; the new player's state holds none there"])
    expect(failures, "the sample's rules", check_sample_holds.failures(server, rules_path), [])

    for line in failures:
        print(line)
    if failures:
        return 1
    print("the holds check fails on every planted overlap, unmarked general and seed left out, and passes the sample")
    return 0


if __name__ == "__main__":
    sys.exit(main())
