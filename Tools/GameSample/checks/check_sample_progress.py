#!/usr/bin/env python3
"""Every stage of the game sample's campaign, and every feature a level opens, can be reached by a new
player by play, checked without playing:

    check_sample_progress.py ROOT CONTENT GAME_MODE

A new player starts with the game mode's stage flags ("newPlayer/stageFlags"). Play is modelled as
the game's own gates let a person act, each read from the game's code where the code decides it:

- the campaign's entry (the main screen's and the jumps' gate) asks its rule of the first stage;
- a chapter's page shows on the map when its first stage is opened (its prerequisite flag set);
- a touched page lays out its stage cards when the rule the map uses for the difficulty holds for
  the chapter's first stage (Win42View::OpenChapter); a card, and the stage window, open a stage
  whose prerequisite is met; the server fights a stage whose prerequisite is met, and a won battle
  sets the stage's three star flags.

Played over and over until nothing more opens, every stage row must have been fought; a stage that
never is fails, with the gate that held it shut. Every level a link row or an unlock row asks for
lies within the levels the level table has. A feature that rows of the link lists and of the
group's lists name alike (their names' words) opens alike in all of them (the group's lists lock no
row), and no row's line words a level it does not open at.

Exit code 0 when all holds.
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_reach  # noqa: E402

# What each rule of the stage controller asks of a stage row, given the player's stage flags.
RULES = {
    # The stage is won: its first star flag is set.
    "CheckRowRequirement": lambda row, flags: row.get("flagId", 0) in flags,
    # The stage is open: it has no prerequisite, or its prerequisite flag is set.
    "IsStageUnlocked": lambda row, flags: row.get("flagId2", 0) == 0 or row.get("flagId2", 0) in flags,
    # The chapter map shows it: its prerequisite flag is set (none counts as not set).
    "IsStageOpened": lambda row, flags: row.get("flagId2", 0) != 0 and row.get("flagId2", 0) in flags,
}
RULE_NAMES = {
    "CheckRowRequirement": "won already (its first star flag)",
    "IsStageUnlocked": "open (its prerequisite flag)",
    "IsStageOpened": "opened on the map (its prerequisite flag, none counting as not set)",
}
DIFFICULTIES = (1, 2, 3)
RULE_CALL = r"(?:Win36Ctrl|ConfigTables)::(CheckRowRequirement|IsStageUnlocked|IsStageOpened)\s*\("


def function(sources, name):
    found = [f for f in sources.functions if f.name == name]
    return found[0] if found else None


def chapter_rules(body):
    """{difficulty: rule name} of the chapter map's test of a chapter's first stage, read from the
    statement of Win42View::OpenChapter that tests the difficulty; None when no such statement."""
    text = sample_reach.blank_strings(body)
    for statement in re.split(r"[;{}]", text):
        if "difficulty" not in statement or not re.search(RULE_CALL, statement):
            continue
        rules = {}
        # difficulty == N ? A(...) : rest
        m = re.search(r"difficulty\s*==\s*(\d+)\s*\?\s*" + RULE_CALL + r"(.*?)\)\s*:(.*)", statement, re.S)
        if m:
            rules[int(m.group(1))] = m.group(2)
            statement = m.group(4)
        call = re.search(RULE_CALL, statement)
        if call:
            tested = [int(d) for d in re.findall(r"difficulty\s*==\s*(\d+)", statement)]
            span = re.search(r"difficulty\s*>=\s*(\d+)\s*&&\s*difficulty\s*<=\s*(\d+)", statement)
            if span:
                tested += list(range(int(span.group(1)), int(span.group(2)) + 1))
            for d in tested:
                rules.setdefault(d, call.group(1))
        if rules:
            return rules
    return None


def first_rule(body, what=RULE_CALL):
    m = re.search(what, sample_reach.blank_strings(body or ""))
    return m.group(1) if m else None


def code_gates(sources):
    """The gates of the game's code: {"entry": (rule, key), "page": rule, "chapter": {difficulty: rule},
    "card": rule, "stage": rule}, and the gates it could not read."""
    gates, unread = {}, []
    entry = function(sources, "MainWindowView::OnWindow42Entry")
    if entry:
        m = re.search(r"Win36Ctrl::(CheckRowRequirement|IsStageUnlocked)\s*\(\s*([\w:]+)\s*\)", entry.body)
        key = sources.resolve(m.group(2), entry.path) if m else None
        if m and key:
            gates["entry"] = (m.group(1), key)
    if "entry" not in gates:
        unread.append("the campaign's entry (MainWindowView::OnWindow42Entry)")
    reads = [("page", "Win42View::FillPage"), ("card", "Win42View::OpenStage"), ("stage", "Win45View::LoadStage")]
    for what, name in reads:
        f = function(sources, name)
        rule = first_rule(f.body) if f else None
        if rule:
            gates[what] = rule
        else:
            unread.append("the %s gate (%s)" % (what, name))
    f = function(sources, "Win42View::OpenChapter")
    rules = chapter_rules(f.body) if f else None
    if rules:
        gates["chapter"] = rules
    else:
        unread.append("the chapter gate (Win42View::OpenChapter)")
    return gates, unread


def stage_key(part, chapter, stage, difficulty):
    return part * 100000 + chapter * 1000 + stage * 10 + difficulty


def chapters(stages):
    """{(part, chapter, difficulty): [stage keys in order]}: the cards of a chapter's page, as the map
    lays them out (stage numbers from 1 while rows go on)."""
    found = {}
    for key in stages:
        part, chapter, difficulty = key // 100000, key // 1000 % 100, key % 10
        if (part, chapter, difficulty) in found:
            continue
        keys, s = [], 1
        while stage_key(part, chapter, s, difficulty) in stages:
            keys.append(stage_key(part, chapter, s, difficulty))
            s += 1
        if keys:
            found[(part, chapter, difficulty)] = keys
    return found


def unreachable_stages(stages, start_flags, gates):
    """The stages a new player never fights: [(key, why)], by playing every gate that opens until
    nothing more does. `stages` {key: stage row}, `gates` as code_gates gives."""
    flags = set(start_flags)
    pages = chapters(stages)
    fought = set()
    entry_rule, entry_key = gates["entry"]

    def why_shut(key):
        row = stages[key]
        if entry_key not in stages or not RULES[entry_rule](stages[entry_key], flags):
            return "the campaign's entry asks whether stage %d is %s, which it never is" % (entry_key, RULE_NAMES[entry_rule])
        part, chapter, difficulty = key // 100000, key // 1000 % 100, key % 10
        keys = pages.get((part, chapter, difficulty), [])
        first = keys[0] if keys else None
        if first is None:
            return "its chapter's page has no first stage (stage number 1 of difficulty %d)" % difficulty
        if not RULES[gates["page"]](stages[first], flags):
            return ("its chapter's page shows once stage %d is %s, which it never is" %
                    (first, RULE_NAMES[gates["page"]]))
        rule = gates["chapter"].get(difficulty)
        if rule is None:
            return "the chapter map lays out no stage cards at difficulty %d" % difficulty
        if not RULES[rule](stages[first], flags):
            return ("its chapter's page lays out its stages once stage %d is %s (Win42View::OpenChapter asks %s), "
                    "which only a fight of that stage would make it" % (first, RULE_NAMES[rule], rule)
                    if rule == "CheckRowRequirement" and first not in fought else
                    "its chapter's page lays out its stages once stage %d is %s, which it never is" % (first, RULE_NAMES[rule]))
        for what in ("card", "stage"):
            if not RULES[gates[what]](row, flags):
                return "its %s opens once it is %s, which it never is" % (
                    "card" if what == "card" else "stage window", RULE_NAMES[gates[what]])
        if not RULES["IsStageUnlocked"](row, flags):
            return "the server fights it once its prerequisite flag %d is set, which no won stage sets" % row.get("flagId2", 0)
        return None

    while True:
        opened = [k for k in sorted(stages) if k not in fought and why_shut(k) is None]
        if not opened:
            break
        for k in opened:
            fought.add(k)
            row = stages[k]
            flags.update(f for f in (row.get("flagId", 0), row.get("value16", 0), row.get("value18", 0)) if f)
    return [(k, why_shut(k)) for k in sorted(stages) if k not in fought]


def level_gates(files):
    """[(what, level)] of every level a link row or an unlock row asks the lord for."""
    import check_sample_words  # noqa: E402
    found = []
    for row in check_sample_words.tables(files, "Win79Row"):
        if row.get("baseLevel", 0) > 0:
            found.append(("link row %s" % row.get("id"), row["baseLevel"]))
    for row in check_sample_words.tables(files, "UnlockRow"):
        if row.get("level", 0) > 0:
            found.append(("unlock row %s" % row.get("id"), row["level"]))
    return found


def unreachable_levels(gates, levels):
    """The level gates above the highest level the level table has: [(what, level, top)]."""
    top = max(levels) if levels else 0
    return [(what, level, top) for what, level in gates if level > top]


# The feature rows of the lists that lead to a feature: window 114's links (kind 2), locked below the
# row's level, and the group window's two lists (kinds 3 and 4), which show every row open.
LINK_KIND = 2
GROUP_KINDS = (3, 4)


def feature_openings(files):
    """[(row, name, gate, words)] of every link and group list row: the words of its name (value 6's
    text), the level it opens at (0: none; the group's lists lock none) and the words of its line
    (value 8's text, None for none)."""
    import check_sample_words  # noqa: E402
    texts = {r["id"]: r.get("text", "") for r in check_sample_words.tables(files, "TextRow") if "id" in r}
    found = []
    for row in check_sample_words.tables(files, "Win79Row"):
        kind = row.get("value4", 0)
        values = row.get("values", [])
        if kind != LINK_KIND and kind not in GROUP_KINDS or len(values) < 9 or not texts.get(values[6]):
            continue
        gate = row.get("baseLevel", 0) if kind == LINK_KIND else 0
        found.append(("%s row %s" % ("link" if kind == LINK_KIND else "group list", row.get("id")), texts[values[6]],
                      gate if gate > 1 else 0, texts.get(values[8]) if values[8] else None))
    return found


def opening_disagreements(openings):
    """Where the rows that name one feature disagree on its opening: rows of one name that open at other
    levels, and a row whose line names a level it does not open at."""
    found = []
    first = {}
    for what, name, gate, words in openings:
        levels = [int(n) for n in re.findall(r"\blevel (\d+)", words or "", re.I)]
        if levels and levels != [gate]:
            found.append("%s (%s) says \"%s\" but opens at %s" % (what, name, words, "level %d" % gate if gate else "every level"))
        if name not in first:
            first[name] = (what, gate)
            continue
        other, other_gate = first[name]
        if gate != other_gate:
            found.append("%s opens at %s in %s and at %s in %s" % (name, "level %d" % other_gate if other_gate else "every level",
                                                                   other, "level %d" % gate if gate else "every level", what))
    return found


def failures(root, content, game_mode):
    import check_sample_words  # noqa: E402
    files = check_sample_words.load(content)
    sources = sample_reach.Sources(root)
    gates, unread = code_gates(sources)
    found = ["the check cannot read %s from the game's code" % what for what in unread]
    if unread:
        return found
    stages = {r["id"]: r for r in check_sample_words.tables(files, "StageRow") if "id" in r}
    names = {r["id"]: r.get("text", "") for r in check_sample_words.tables(files, "TextRow") if "id" in r}
    mode = sample_reach.read_json(game_mode)
    start = mode.get("newPlayer", {}).get("stageFlags", [])
    for key, why in unreachable_stages(stages, start, gates):
        found.append("stage %d (%s, difficulty %d) cannot be reached by play: %s" %
                     (key, names.get(stages[key].get("nameTextId"), "no name"), key % 10, why))
    levels = [r["level"] for r in check_sample_words.tables(files, "LevelRow") if "level" in r]
    for what, level, top in unreachable_levels(level_gates(files), levels):
        found.append("%s opens at level %d, past the level table's last level %d" % (what, level, top))
    found.extend(opening_disagreements(feature_openings(files)))
    return found


def main():
    return sample_reach.check_main(__doc__, 3, failures,
                                   "every stage and every level-gated feature of the sample opens to a new player by play")


if __name__ == "__main__":
    sys.exit(main())
