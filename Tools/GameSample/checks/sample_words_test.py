#!/usr/bin/env python3
"""The content check's lord rule (check_sample_words.lord_faults) over planted content: a pool's or
slot's role, a featured step's role, a role card and a reward that name a lord a new role is made
as (or any role the game names after the player) each fail, and content that names only generals
to gain passes; a cell's selection light over its icon fails, under it passes; an item the game mode
opens or uses up that the bag does not let a person use fails; a window's see-through box fails, and so
does a see-through shade over the window's own controls; a button across its panel's edge fails; a
lord's row of another path's category fails, and so does a stage whose look names no EffectRow and a
level whose bar fills by another number than the lord levels up at, and a chapter whose harder
stages are not its normal ones; the role creation's words of a path that do not name the category
it makes the player fail; a count whose noun reads wrong for one fails."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_sample_words  # noqa: E402
import check_report  # noqa: E402

RULES = {"newPlayer": {"lords": [[1, 2, 3], [4, 5, 6]]}, "draw": {"prizes": [{"item": 7301, "amount": 1}]}}


def content(steps=(310,), items=(), rewards=(), featured=(205, 310)):
    return {"draw.json": [{"tables": {
        "FeatureStepRow": [{"id": 1, "group": 1, "step": 0}] + [{"id": 2 + i, "group": 1, "step": s} for i, s in enumerate(steps)],
        "ItemRow": list(items)}}],
        "stages.json": [{"tables": {"StageRow": [{"id": 9, "rewards": list(rewards)}]}}],
        "tasks.json": [{"tables": {"FeatureSettingRow": [{"id": 17, "stepListId": 500}],
                                   "StepRecordRow": [{"id": 500, "items": [{"c": 501 + i, "d": d} for i, d in enumerate(featured)]}]}}]}


def main():
    cases = [
        ("only generals to gain", content(), {}, 0),
        ("a pool's lord", content(steps=(310, 1)), {}, 1),
        ("a woman lord in a slot", content(steps=(6,)), {}, 1),
        ("a player character beyond the lords", content(steps=(9,)), {}, 1),
        ("a step featuring a lord", content(featured=(205, 2)), {}, 1),
        ("a role card of a lord", content(items=[{"id": 9001, "kind": 154, "mainAttrs": [{"attr": 1, "value": 2}]}]), {}, 1),
        ("a card of a general", content(items=[{"id": 9001, "kind": 116, "mainAttrs": [{"attr": 1, "value": 205}]}]), {}, 0),
        ("a stage's reward of a lord", content(rewards=[{"kind": 15, "id": 15, "amount": 4}]), {}, 1),
        ("a prize of a lord in the rules", content(), {"draw": {"prizes": [{"item": 15, "amount": 3}]}}, 1),
        ("a prize of a general in the rules", content(), {"draw": {"prizes": [{"item": 15, "amount": 310}]}}, 0),
    ]
    failures = []
    for what, files, rules, expected in cases:
        got = check_sample_words.lord_faults(files, dict(RULES, **rules))
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    if check_sample_words.lord_faults(content(), {}) == []:
        failures.append("rules without lords pass")
    # A lord's row of another path's category fails; each of its own passes.
    def lords(*categories):
        return {"tables.json": [{"tables": {"RoleRow": [{"id": 1 + i, "category": c} for i, c in enumerate(categories)]}}]}
    for what, files, expected in [("the lords of their paths", lords(1, 2, 3, 1, 2, 3), 0),
                                  ("a Wisdom lord of Valour's category", lords(1, 2, 3, 1, 1, 3), 1)]:
        got = check_sample_words.lord_faults(files, RULES)
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    # A path's words that do not name its category fail; naming it, in any case, passes.
    named_paths = {20539: "Valour: a warrior who leads.", 20538: "Wisdom: a strategist.", 20540: "Virtue: a ranger.",
                   20190: "Warrior", 20191: "Strategist", 20192: "Ranger"}
    for what, texts, expected in [("paths naming their categories", named_paths, 0),
                                  ("Virtue without its category", {**named_paths, 20540: "Virtue: a lord the people follow."}, 1),
                                  ("a category without a name", {k: v for k, v in named_paths.items() if k != 20191}, 1)]:
        got = check_sample_words.path_word_faults(texts)
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    # A stage whose look names no EffectRow fails; one naming a look passes.
    def stages(*looks):
        return {"battle.json": [{"tables": {"EffectRow": [{"id": 960}]}}],
                "campaign.json": [{"tables": {"StageRow": [{"id": 101011 + 10 * i, "value7": v} for i, v in enumerate(looks)]}}]}
    for what, files, expected in [("a stage with its look", stages(960), 0), ("a stage without a look", stages(960, None), 1),
                                  ("a stage's look that is no EffectRow", stages(961), 1)]:
        got = check_sample_words.stage_faults(files)
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    # A level whose bar fills by another number than the lord levels up at fails; the same passes.
    def levels(*pairs):
        return {"tables.json": [{"tables": {"LevelRow": [{"level": 20 + i, "threshold1": t, "expToNext": e}
                                                         for i, (t, e) in enumerate(pairs)]}}]}
    for what, files, expected in [("the bar and the level-up by one number", levels((5000, 5000), (5250, 5250)), 0),
                                  ("a bar full before the level-up", levels((5000, 2000), (5250, 5250)), 1),
                                  ("a level without its bar's number", levels((5000, None)), 1)]:
        got = check_sample_words.level_faults(files)
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    # A chapter whose harder difficulty lacks one of its normal stages fails; the same stages pass.
    def chapter(*keys):
        return {"campaign.json": [{"tables": {"StageRow": [{"id": k} for k in keys]}}]}
    for what, files, expected in [("every difficulty with the normal stages", chapter(101011, 101021, 101012, 101022), 0),
                                  ("a hard chapter one stage short", chapter(101011, 101021, 101012), 1),
                                  ("two difficulties short", chapter(101011, 101021, 101012, 101013), 2),
                                  ("a chapter with normal stages only", chapter(102011, 102021), 0)]:
        got = check_sample_words.chapter_faults(files)
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    # A chosen cell's see-through light over its icon fails; under it, or a lock over it, passes.
    def cell(*children):
        return {"bag.json": [{"templates": {"Cell": {"node": {"name": "Button", "children": list(children)}}}}]}
    icon = {"use": "Panel", "name": "Icon", "rect": [0, 6, 54, 54]}
    light = {"use": "Panel", "name": "Select", "rect": [0, 0, 92, 92], "color": [1, 0.86, 0.45, 0.35]}
    lock = {"use": "Panel", "name": "Lock", "rect": [0, 0, 92, 92], "color": [0, 0, 0, 0.6]}
    for what, files, expected in [("a light over the icon", cell(icon, light), 1), ("a light under the icon", cell(light, icon), 0),
                                  ("a lock over the icon", cell(icon, lock), 0)]:
        got = check_sample_words.marks_over_icons(files)
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    # An item the game mode opens (a chest naming a reward group) or uses up (units a use) fails
    # unless the bag lets a person use it.
    chest = {"mainAttrs": [{"attr": 0, "value": 8301}]}
    for what, row, expected in [
            ("a pack with its use", dict(chest, kind=194, flags=16), 0),
            ("a pack without its use button", dict(chest, kind=194), 1),
            ("a chest of a kind the bag does not open", dict(chest, kind=160, flags=16), 1),
            ("a chest of a kind the game mode does not open", dict(chest, kind=152, flags=16), 1),
            ("a tonic used up with its use", {"kind": 155, "unitsPerUse": 1, "flags": 16}, 0),
            ("a tonic used up the bag refuses", {"kind": 155, "unitsPerUse": 1, "flags": 16 | 2048}, 1),
            ("an item used up that the bag sends elsewhere", {"kind": 161, "unitsPerUse": 1, "flags": 16}, 1),
            ("a good nothing uses", {"kind": 160, "mainAttrs": [{"attr": 0, "value": 9999}]}, 0)]:
        got = check_sample_words.unusable_uses({505: row}, {8301})
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    # A window's box over another window hides it: a see-through box fails, however small against the
    # screen's half; an opaque one, a small strip and a colourless holder pass.
    def window(*panels):
        return {"ui.json": [{"gameObjects": [{"name": "Wn116", "children": list(panels)}]}]}
    for what, files, expected in [
            ("a see-through box", window({"use": "Panel", "name": "Box", "rect": [0, 0, 560, 400], "color": [0.2, 0.2, 0.3, 0.95]}), 1),
            ("an opaque box", window({"use": "Panel", "name": "Box", "rect": [0, 0, 560, 400], "color": [0.2, 0.2, 0.3, 1]}), 0),
            ("a see-through strip", window({"use": "Panel", "name": "Strip", "rect": [0, 0, 300, 30], "color": [0, 0, 0, 0.8]}), 0),
            ("a colourless holder", window({"use": "Panel", "name": "Holder", "rect": [0, 0, 1024, 70], "color": [0, 0, 0, 0]}), 0)]:
        got = check_sample_words.see_through_panels(files)
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    # A see-through shade of a window over its own controls: the Close shows dimmed through it and
    # takes no tap, unless the shade takes the tap itself, the control is drawn after it, or the two
    # are pages of one place.
    close = {"use": "Button", "name": "CloseButton", "rect": [360, 240, 70, 32]}
    main = {"use": "Panel", "name": "Main", "rect": [0, 0, 820, 540], "color": [0.2, 0.1, 0.2, 1], "children": [close]}

    def shade(alpha=0.55, rect="stretch", **more):
        return dict({"use": "Panel", "name": "TipPanel", "rect": rect, "color": [0, 0, 0, alpha], "active": False}, **more)
    taps = {"components": [{"Button": {"m_TargetGraphic": "."}}]}
    for what, files, expected in [
            ("a shade over the window's Close", window(main, shade()), 1),
            ("a banner across the Close, drawn after it", window(close, shade(0.8, [0, 240, 1024, 70])), 1),
            ("a shade that takes the tap", window(main, shade(**taps)), 0),
            ("the Close drawn after the shade", window(shade(), close), 0),
            ("an opaque page over it", window(main, shade(1)), 0),
            ("a faint touch area", window(main, shade(0.02)), 0),
            ("a shade beside the Close", window(main, shade(0.55, [0, -200, 400, 100])), 0),
            ("two see-through pages of one place", window(dict(main, color=[0.3, 0.2, 0.1, 0.92]), shade(0.92, [0, 10, 820, 520])), 0),
            ("a control over the whole window", window({"use": "Button", "name": "TapAnywhere", "rect": "stretch"}, shade()), 0),
            ("a row template the list copies", window(dict(close, name="RowTemplate"), shade()), 0)]:
        got = check_sample_words.shades_over_own_controls(files)
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    # A panel's button crossing its edge fails; inside it, or hanging wholly beside it, passes.
    def panel(*buttons):
        return {"tasks.json": [{"name": "WornPanel", "use": "Panel", "rect": [-300, 70, 300, 340], "children": list(buttons)}]}
    for what, rect, expected in [("a button across the bottom edge", [0, -160, 160, 44], 1), ("a button inside", [0, -135, 160, 44], 0),
                                 ("a button across the side", [140, 0, 60, 40], 1), ("a tab hanging wholly above", [0, 190, 100, 40], 0),
                                 ("a button on the rim", [0, -150, 160, 44], 0)]:
        got = check_sample_words.controls_across_panel_edges(panel({"use": "Button", "name": "WearButton", "rect": rect}))
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    # A count before a counted noun without the word rule fails, in either placeholder kind and with
    # an adjective between; the rule, a count of another noun and a text that says why it is never
    # one pass.
    for what, text, expected in [("a count of days", "%112&0% days", 1), ("a count of gifts after a word", "{2} more gifts left", 1),
                                 ("the rule", "{0} {0|day|days}", 0), ("a name that acts", "{0} asks to join", 0),
                                 ("a count of coins", "{0} coins", 0), ("a text never of one", None, 0)]:
        texts = {110048: "Goal: {0} strikes"} if text is None else {5: text}
        got = check_sample_words.count_noun_faults(texts)
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    # Each step asks for four materials of the bag or copies of the general, but the first, where
    # every role starts, which asks for none and has its name.
    four = [{"value": 9112, "tag": 1}, {"value": 9113, "tag": 1}, {"value": 0xFFFF, "tag": 2}, {"value": 7302, "tag": 1}]
    for what, rows, expected in [
            ("the first step named, asking nothing, and a step of four", [{"id": 1, "nameTextId": 69510}, {"id": 2, "tags": four}], 0),
            ("the first step asking for materials", [{"id": 1, "nameTextId": 69510, "tags": four}], 1),
            ("the first step without a name", [{"id": 1}], 1),
            ("a later step asking for nothing", [{"id": 2, "nameTextId": 94001}], 1),
            ("a step asking for an item the bag does not hold", [{"id": 3, "tags": four[:3] + [{"value": 4444, "tag": 1}]}], 1)]:
        got = check_sample_words.step_material_faults({"tables.json": [{"tables": {"StepRow": rows}}]}, {9112: {}, 9113: {}, 7302: {}})
        if len(got) != expected:
            failures.append("%s: %s" % (what, got or "passes"))
    return check_report.report(failures, "the content check fails on every planted lord, light over an icon, item the bag cannot "
                                         "use, see-through box, shade over its window's own controls, button across its panel's "
                                         "edge, count whose noun reads wrong for one and step asking for the wrong materials, and passes the rest")


if __name__ == "__main__":
    sys.exit(main())
