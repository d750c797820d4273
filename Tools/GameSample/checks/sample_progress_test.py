#!/usr/bin/env python3
"""The progression check over planted campaigns and gates: it fails on a chapter that asks for its own
first stage won, on a prerequisite no stage sets, on a first chapter hidden by its map, on an entry
the new player cannot pass and on a level past the level table, reads the chapter gate from both
ways the code writes it, and passes the campaigns that open stage by stage.

Exit code 0 when every case holds.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_sample_progress  # noqa: E402
import check_report  # noqa: E402


def stage(key, prerequisite, won, second=0, third=0):
    return {"id": key, "flagId2": prerequisite, "flagId": won, "value16": second, "value18": third}


# Two chapters of part 1 at difficulty 1, each stage opened by the one before; difficulty 2's first
# stage opened by the first stage's third star.
CAMPAIGN = {s["id"]: s for s in [stage(101011, 1, 2, 3, 4), stage(101021, 2, 5, 6, 7), stage(102011, 5, 8, 9, 10),
                                 stage(102021, 8, 11, 12, 13), stage(101012, 4, 14, 15, 16)]}
START = [1, 2]


def gates(chapter_rule="IsStageUnlocked", entry=("CheckRowRequirement", 101011), page="IsStageOpened"):
    return {"entry": entry, "page": page, "chapter": {d: chapter_rule for d in (1, 2, 3)},
            "card": "IsStageUnlocked", "stage": "IsStageUnlocked"}


def main():
    failures = []

    def expect(what, got, keys):
        if sorted(k for k, _ in got) != sorted(keys):
            failures.append("%s: unreachable %s, expected %s" % (what, [k for k, _ in got], sorted(keys)))

    expect("stage by stage", check_sample_progress.unreachable_stages(CAMPAIGN, START, gates()), [])
    shut = check_sample_progress.unreachable_stages(CAMPAIGN, START, gates("CheckRowRequirement"))
    expect("a chapter asking for its first stage won", shut, [102011, 102021, 101012])
    if shut and "only a fight of that stage" not in shut[0][1]:
        failures.append("the chapter asking for its first stage won is not told as such: %s" % shut[0][1])
    broken = {**CAMPAIGN, 102021: stage(102021, 99, 11)}
    expect("a prerequisite no stage sets", check_sample_progress.unreachable_stages(broken, START, gates()), [102021])
    hidden = {**CAMPAIGN, 101011: stage(101011, 0, 2, 3, 4)}
    expect("a first chapter hidden by its map (no prerequisite counts as not set there)",
           check_sample_progress.unreachable_stages(hidden, START, gates()), sorted(CAMPAIGN))
    expect("an entry the new player cannot pass",
           check_sample_progress.unreachable_stages(CAMPAIGN, [1], gates()), sorted(CAMPAIGN))

    # The chapter gate as the code writes it: a test of difficulty 1 apart, and one for a span.
    cases = [
        ("difficulty == 1 ? Win36Ctrl::CheckRowRequirement(first)\n : (difficulty == 2 || difficulty == 3) && Win36Ctrl::IsStageUnlocked(first))\n ++n;",
         {1: "CheckRowRequirement", 2: "IsStageUnlocked", 3: "IsStageUnlocked"}),
        ("if (difficulty >= 1 && difficulty <= 3 && Win36Ctrl::IsStageUnlocked(first))\n ++n;",
         {1: "IsStageUnlocked", 2: "IsStageUnlocked", 3: "IsStageUnlocked"}),
        ("if (Opens(first))\n ++n;", None),
    ]
    for body, expected in cases:
        got = check_sample_progress.chapter_rules("{" + body + "}")
        if got != expected:
            failures.append("the chapter gate %r reads as %s, expected %s" % (body, got, expected))

    levels = list(range(1, 31))
    got = check_sample_progress.unreachable_levels([("link 1", 60), ("link 2", 30), ("unlock 3", 21)], levels)
    if [what for what, _, _ in got] != ["link 1"]:
        failures.append("level gates past the table's last level: %s, expected link 1" % got)

    # One feature named in window 114's links and in the group's lists opens alike in both, and a
    # row's line names no level it does not open at.
    hall = [("link row 1", "Group hall", 0, "Open to every member"), ("group list row 2", "Group hall", 0, "Open to every member"),
            ("link row 3", "War drum", 0, "Strike the drum"), ("group list row 4", "War drum", 0, None),
            ("link row 5", "Rankings", 30, "Opens at level 30")]
    cases = [
        ("one gate for each feature", hall, []),
        ("the link gated where the group's list shows it open", [hall[0][:2] + (25, "Opens at level 25")] + hall[1:],
         ["Group hall opens at level 25 in link row 1 and at every level in group list row 2"]),
        ("a line that names another level than its gate", hall[:4] + [("link row 5", "Rankings", 30, "Opens at level 60")],
         ['link row 5 (Rankings) says "Opens at level 60" but opens at level 30']),
        ("a line that names a level of a row open to all", hall[:4] + [("link row 5", "Rankings", 0, "Opens at level 30")],
         ['link row 5 (Rankings) says "Opens at level 30" but opens at every level']),
    ]
    for what, openings, expected in cases:
        got = check_sample_progress.opening_disagreements(openings)
        if got != expected:
            failures.append("%s: %s, expected %s" % (what, got, expected))

    return check_report.report(failures, "the progression check fails on every planted shut gate and passes the campaigns that "
                                         "open by play")


if __name__ == "__main__":
    sys.exit(main())
