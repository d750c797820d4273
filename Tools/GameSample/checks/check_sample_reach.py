#!/usr/bin/env python3
"""The game sample has what its code can reach, found without playing (sample_reach.py):

    check_sample_reach.py ROOT CONTENT

- every window the live code can open has its prefab in the sample's content (CONTENT);
- every window named closed to a new player (sample_reach.NEW_PLAYER_CLOSED) is a window of the sample
  that the live code opens;
- every request the live code can send is one a feature of the test game server's game mode
  registers (its files under Tools/TestGameServer/Game, which answer the sample's requests from the
  state), the two requests the game never waits for and those of NOT_YET_MODELLED excepted (one of
  these that a feature registers now fails until it leaves the list); a send whose request cannot
  be told from the code fails too. The reply handlers are live by the frames the game mode sends;
- every text a live box or notice shows by a fixed id has its text row in the content, and so has
  every text an answer's code reaches (a function of its codes' texts, a table of them, the shared
  words of a refusal without a text of its own): those missing are listed as a table;
- every text a table row of the content names (a ...TextId field, the unnamed fields of
  RAW_TEXT_FIELDS, a family's mapped text of MAPPED_TEXTS), every text the code works out an id of
  (CODE_TEXT_RANGES) has its text row, and every row the code asks for by a fixed id
  (ROWS_THE_CODE_NAMES) is in the content.

A window id that the code reads from a table, a script or a reply is reported unless its site is
one of DATA_WINDOWS, which names where its ids come from. Exit code 0 when all holds.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_reach  # noqa: E402

# The requests the game never waits for (the pending-request tracker leaves them out): the logout,
# after which the connection closes, and the echo of the server's keep-alive.
UNTRACKED = {(1, 9), (1, 51)}

# Requests the sample's code can send that no feature of the game mode models yet (the server refuses
# each in words, "That is not available on this server."), with the function that sends it.
NOT_YET_MODELLED = {
    (1, 73): "FacebookLoginCtrl::OnBindResult", (2, 27): "SendTeleportRequest",
    (8, 2): "ChatCtrl::RequestVoicePermission",
    (18, 29): "GatherTrigger::Complete",
}

# Window openings whose ids are data, and which data: no fixed id to check in the code.
DATA_WINDOWS = {
    "BattleActionStep::OpenWindow": "the window of an effect sequence's step (the effect tables)",
    "EventStepHandlers::StepOpenFeature": "the feature window of an event script's step (the event scripts)",
    "EventStepHandlers::StepShowDialog": "the window of an event script's dialogue step (the event scripts)",
    "JumpTo": "the window of a jump of kind 1 (the tasks' and activities' jump fields)",
}


# Windows the live code names that no path of the sample reaches, and why: the code that opens them
# stays live only by the name it shares with other functions.
NOT_REACHED = {
    79: "opened by Win79Ctrl.TryShow for the main window's feature-79 entry, which the sample's main window has no "
        "button for, and for the reply (11,1), which the sample's server never sends; the window itself is not built",
}


# Texts the game names from a field of a table row, as the base of the field's value: the role's type
# (GameUtil.GetRoleTypeName, types 0-8) and its category (GameUtil.GetCategoryName).
ROW_TEXTS = [("RoleRow", "type", 20463, range(0, 9), "GetRoleTypeName"),
             ("RoleRow", "category", 20189, range(1, 1000), "GetCategoryName")]


# Text ids a table row holds in the fields its layout leaves unnamed, and what shows each (a field
# named ...TextId holds one wherever it is).
RAW_TEXT_FIELDS = {"Win106Row": {"value3": "window 106's ranking name", "value4": "its description",
                                 "value7": "its score line", "value8": "its second value line"}}
# A field named so that is the base its family's texts are counted from, not a text.
TEXT_BASES = {("EnumTextRow", "baseTextId")}

# Texts a row names through a family of mapped texts (the EnumTextRow of the family: its base text
# plus the field's value, ConfigTables::GetMappedText): (table, field, family, what shows it).
MAPPED_TEXTS = [("Win106Row", "value2", 7, "window 106's group header")]

# Texts the code names by an id it works out, and what shows them: each must have its text row.
CODE_TEXT_RANGES = [
    (range(21049, 21054), "window 73's tip panel's first line (DrawWindow::PickTipText)"),
    (range(20112, 20117), "window 73's tip panel's second line, the first's id less 937 (DrawWindow::ShowTipPanel)"),
    (range(20094, 20099), "window 73's pool names (DrawWindow::PoolNameText)"),
    ([20080, 20360, 20361, 980085, 21654], "a role's status in window 16's rows (Win16View::StatusTextId)"),
    ([21176, 21177], "an item detail's power label of kinds 1 and 2 (ItemDetailPanel::SetPowerLabel)"),
]

# Rows the code asks for by a fixed id, which the content must have (a missing one is all zero, its
# texts text 0 and its mapped texts the family's base): (table, id, what asks for it).
ROWS_THE_CODE_NAMES = [
    ("Win106Row", 51, "window 130's Rankings (Win130View::OnOpenWindow106)"),
    ("Win106Row", 52, "window 125's Rankings (Win125View::OnOpenWindow106)"),
]


def content_rows(content, table):
    rows = []
    for _, node, _ in sample_reach.content_objects(content):
        if isinstance(node.get(table), list):
            rows.extend(r for r in node[table] if isinstance(r, dict))
    return rows


def row_text_failures(content, texts):
    """The texts a table row of the content names (ROW_TEXTS, a ...TextId field, RAW_TEXT_FIELDS,
    MAPPED_TEXTS) that have no text row."""
    found = []
    for _, node, _ in sample_reach.content_objects(content):
        for table, field, base, values, shows in ROW_TEXTS:
            for row in node.get(table, []) if isinstance(node.get(table), list) else []:
                value = row.get(field) if isinstance(row, dict) else None
                if isinstance(value, int) and value in values and base + value not in texts:
                    found.append("%s %s's %s %d names text %d (%s), which has no text row" %
                                 (table, row.get("id"), field, value, base + value, shows))
        for table, rows in node.items():
            if not table.endswith("Row") or table == "TextRow" or not isinstance(rows, list):
                continue
            raw = RAW_TEXT_FIELDS.get(table, {})
            for row in (r for r in rows if isinstance(r, dict)):
                for field, value in row.items():
                    named = field.lower().endswith("textid") and (table, field) not in TEXT_BASES
                    if (named or field in raw) and isinstance(value, int) and value and value not in texts:
                        found.append("%s %s's %s names text %d (%s), which has no text row" %
                                     (table, row.get("id"), field, value, raw.get(field, "a text id")))
    bases = {r.get("family"): r.get("baseTextId", 0) for r in content_rows(content, "EnumTextRow")}
    for table, field, family, shows in MAPPED_TEXTS:
        for row in content_rows(content, table):
            text = bases.get(family, 0) + row.get(field, 0)
            if family not in bases or text not in texts:
                found.append("%s %s's %s %d names mapped text %d of family %d (%s), which has no text row" %
                             (table, row.get("id"), field, row.get(field, 0), text, family, shows))
    return found


def code_range_failures(texts):
    """The texts of CODE_TEXT_RANGES that have no text row."""
    return ["text %d (%s) has no text row" % (text, shows) for ids, shows in CODE_TEXT_RANGES for text in ids if text not in texts]


def named_row_failures(content):
    """The rows of ROWS_THE_CODE_NAMES that the content lacks."""
    return ["%s %d, which %s asks for, is not in the content: its texts would be missing" % (table, key, asks)
            for table, key, asks in ROWS_THE_CODE_NAMES if not any(r.get("id") == key for r in content_rows(content, table))]


def closed_window_failures(closed, opened, have):
    """The windows named closed to a new player ({window: why}) that are no window of the sample
    (`have`) or that no live code opens (`opened`): a name that no longer holds."""
    return ["window %d is named closed to a new player (%s), but %s" %
            (window, why, "the sample has no prefab of it" if window not in have else "no live code opens it")
            for window, why in sorted(closed.items()) if window not in have or window not in opened]


def request_failures(requests, modelled):
    """A request the live code sends ({pair: sending functions}) that the game mode does not model
    (modelled: the pairs its features register), and one of NOT_YET_MODELLED that it models now."""
    found = []
    for request in sorted(requests):
        if request in UNTRACKED:
            continue
        senders = ", ".join(sorted({f.name for f in requests[request]})[:3])
        if request in modelled and request in NOT_YET_MODELLED:
            found.append("request (%d,%d) (%s) is modelled by the game mode now: take it off NOT_YET_MODELLED" % (request + (senders,)))
        elif request not in modelled and request not in NOT_YET_MODELLED:
            found.append("request (%d,%d) (%s) is modelled by no feature of the game mode (Tools/TestGameServer/Game)" %
                         (request + (senders,)))
    return found


def failures(root, content):
    sources = sample_reach.Sources(root)
    methods, classes = sample_reach.content_methods(content)
    modelled, replies = sample_reach.game_mode_pairs(root)
    live = sample_reach.live_functions(sources, methods, replies, classes)
    found = []

    windows, unresolved = sample_reach.windows(sources, live)
    have = sample_reach.sample_windows(content)
    found += closed_window_failures(sample_reach.NEW_PLAYER_CLOSED, windows, have)
    for window in sorted(windows):
        if window not in have and window not in NOT_REACHED:
            where = ", ".join(sorted({f.name for f in windows[window]}))
            found.append("window %d can be opened (%s) but the sample has no prefab Wn%03d" % (window, where, window))
    for site in unresolved:
        if site.function.simple not in DATA_WINDOWS and site.function.name not in DATA_WINDOWS:
            found.append("%s (%s) opens a window whose id cannot be told: %s" % (site.function.name, site.function.path, site.text))

    requests, unresolved = sample_reach.requests(sources, live)
    for site in unresolved:
        found.append("%s (%s) sends a request whose main or sub cannot be told: %s" % (site.function.name, site.function.path, site.text))
    found += request_failures(requests, modelled)

    how = {}
    texts, _ = sample_reach.box_texts(sources, live, how)
    rows = sample_reach.sample_texts(content)
    found += row_text_failures(content, rows) + named_row_failures(content) + code_range_failures(rows)
    missing = []
    for text in sorted(texts):
        if text not in rows:
            where = ", ".join(sorted({f.name for f in texts[text]})[:3])
            missing.append((text, where, how.get(text, "")))
    if missing:
        # The table of the texts missing: what shows each and, for an answer's code, which code.
        found.append("%d texts shown in a box or notice have no text row:\n" % len(missing) + "\n".join(
            "    %-8d %-60s %s" % (text, where, what) for text, where, what in missing))
    return found, len(windows), len(requests), len(texts)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    root, content = (os.path.abspath(a) for a in sys.argv[1:3])
    found, windows, requests, texts = failures(root, content)
    for failure in found:
        print("FAILED: " + failure)
    if found:
        return 1
    print("the sample has the %d windows, answers the %d requests and has the %d box texts its code can reach" %
          (windows, requests, texts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
