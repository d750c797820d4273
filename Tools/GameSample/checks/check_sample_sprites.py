#!/usr/bin/env python3
"""Every sprite the game's code asks the UI atlas for by name is in the sample's atlas, read from the
sources and the content without playing:

    check_sample_sprites.py ROOT CONTENT

The sprite table the windows draw from holds the sprites of the UI atlas (uiatlas.json's atlas
asset); a name it lacks draws as a white square. In the functions that may run (sample_reach's
reading of the code), a name is

- a string given to a call that asks for a sprite (a function whose name holds "Sprite", the head
  display's title background), directly or through a string constant (kName = "..." or a table of
  them), written in a function that makes sprite names (its name holds "Sprite"), or a string
  constant named for a sprite (kFrameSprite) that a function uses;
- a fixed name (badge_cell_new), which the atlas must hold;
- a family (icon_{0}, "role_type_" + a number, a prefix whose names the window lists), of which
  the atlas must hold at least one member: the numbers come from tables and replies.

Names the code asks for only to learn whether a sprite is there (it falls back to another it names)
are fixed names too: the fallback is for other content. The names missing are listed as a table.
Exit code 0 when all holds.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_reach  # noqa: E402
from check_sample_words import walk  # noqa: E402

LITERAL = r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"'
# A constant that holds a string or a table of strings.
STRING_CONSTANT = re.compile(r"\b(k\w+)\s*(?:\[[^\]]*\])*\s*=\s*(\{[^;]*?\}|" + LITERAL + r")\s*;")
# The calls whose arguments name a sprite.
SPRITE_CALL = re.compile(r"\b(\w*Sprite\w*|SetTitleBackground)\s*\(")
# A setter's arguments also name the object the sprite goes on (a child found by its name): the
# calls that find it are passed over.
SETTER = re.compile(r"^(?:[Ss]et_?\w*Sprite\w*|\w*OverrideSprite)$")
CHILD_CALL = re.compile(r"\b\w*(?:Child|Find)\w*\s*(?:<[^<>()]*>)?\s*\(")
# Functions that make sprite names without "Sprite" in their names.
NAME_MAKERS = {"GetPortraitName", "GetIconName", "UnitIcon", "UnitMarker", "MarkName"}
# The shape of a sprite's name: letters, digits and underscores, with a number's place ({0}, {0:D5}).
NAME = re.compile(r"[A-Za-z][A-Za-z0-9_]*(?:\{\d(?::D\d)?\}[A-Za-z0-9_]*)*")


def atlas_sprites(content):
    """The names the UI atlas's asset lists that the content also draws (a ui-sprite of its own), and
    the names it draws or lists but not both."""
    doc = sample_reach.read_json(os.path.join(content, "uiatlas.json"))
    made = {n["with"].get("name") for n in walk(doc) if n.get("make") == "ui-sprite" and isinstance(n.get("with"), dict)}
    listed = {s for n in walk(doc) if isinstance(n.get("SpriteAtlasAsset"), dict) for s in n["SpriteAtlasAsset"].get("sprites", [])}
    return made & listed, made - listed, listed - made


def string_constants(sources):
    """{constant name: [(path, [its strings])]} of the sources."""
    constants = {}
    for path, text in sources.files.items():
        for m in STRING_CONSTANT.finditer(text):
            strings = re.findall(LITERAL, m.group(2))
            if strings:
                constants.setdefault(m.group(1), []).append((path, strings))
    return constants


def resolve(constants, sources, name, path):
    """The strings a constant stands for where a file names it: its own file's, its pair's (.h/.cpp),
    an included file's, or the one definition there is."""
    candidates = constants.get(name, [])
    stem = os.path.splitext(path)[0]
    near = sources.includes.get(path, set()) | sources.includes.get(stem + ".h", set())
    for test in (lambda p: p == path, lambda p: os.path.splitext(p)[0] == stem, lambda p: p in near):
        chosen = [s for p, s in candidates if test(p)]
        if chosen:
            return chosen[0]
    return candidates[0][1] if len(candidates) == 1 else []


def without_child_calls(text):
    """The text with the calls that find a child by its name blanked."""
    plain = sample_reach.blank_strings(text)
    for m in reversed(list(CHILD_CALL.finditer(plain))):
        end = sample_reach.matching(plain, m.end() - 1, "(", ")")
        text = text[:m.start()] + " " * (end - m.start()) + text[end:]
    return text


def named_sprites(sources, live):
    """{name: {functions that name it}} of every sprite name the live code asks for."""
    constants = string_constants(sources)
    found = {}
    for f in live:
        pieces = []
        if "Sprite" in f.simple or f.simple in NAME_MAKERS:
            pieces.append(f.body)
        plain = sample_reach.blank_strings(f.body)
        for m in SPRITE_CALL.finditer(plain):
            end = sample_reach.matching(plain, m.end() - 1, "(", ")")
            piece = f.body[m.end() - 1:end]
            if SETTER.match(m.group(1)):
                piece = without_child_calls(piece)
            pieces.append(piece)
        # A constant named for a sprite names one wherever it is used (through a lambda, a helper).
        pieces.append(" ".join(set(re.findall(r"\bk\w*Sprites?\b", plain))))
        for piece in pieces:
            strings = re.findall(LITERAL, piece)
            for ident in set(re.findall(r"\b(k[A-Z]\w*)\b", sample_reach.blank_strings(piece))):
                strings += resolve(constants, sources, ident, f.path)
            for s in strings:
                if NAME.fullmatch(s):
                    found.setdefault(s, set()).add(f.name)
    return found


def family(name):
    """The pattern of a family's names, or None for a fixed name: a number's place ({0}), or a
    prefix the code puts a number or a word after (a name ending in "_")."""
    if "{" in name:
        return re.compile("".join(r"\d+" if re.fullmatch(r"\{\d(?::D\d)?\}", p) else re.escape(p)
                                  for p in re.split(r"(\{\d(?::D\d)?\})", name)))
    if name.endswith("_"):
        return re.compile(re.escape(name) + r"\w+")
    return None


def rows(files, table):
    return [r for doc in files.values() for n in walk(doc) if isinstance(n.get(table), list) for r in n[table] if isinstance(r, dict)]


def equipment_icons(files):
    """Window 17's items: an item a role wears (kinds 101-115) by its id in five digits."""
    return {"item_%05d" % r["id"]: "item %d" % r["id"] for r in rows(files, "ItemRow") if 101 <= r.get("kind", 0) <= 115}


def boss_portraits(files):
    """Window 42's boss and elite stages (kinds 2 and 3): their look's picture number."""
    effects = {r.get("id"): r for r in rows(files, "EffectRow")}
    displays = {r.get("id"): r for r in rows(files, "EffectDisplayRow")}
    out = {}
    for stage in rows(files, "StageRow"):
        if stage.get("value4") in (2, 3):
            display = displays.get(effects.get(stage.get("value7"), {}).get("displayId"), {})
            out["stage_portrait_%d" % display.get("iconNumber", 0)] = "stage %s" % stage.get("id")
    return out


def unlock_icons(files):
    """The main window's next feature: the unlock rows a level row names, by their picture number."""
    unlocks = {r.get("id"): r for r in rows(files, "UnlockRow")}
    return {"unlock_icon_%d" % unlocks[r["unlockId"]].get("value2", 0): "unlock %d" % r["unlockId"]
            for r in rows(files, "LevelUpRow") if r.get("unlockId") in unlocks}


def kind_icons(files):
    """Window 134's guide entries by an icon of kinds 1-5 (kind 0 is an item's icon_N)."""
    return {"icon%d_%d" % (r["iconKind"], r.get("iconNumber", 0)): "guide entry %s" % r.get("id")
            for r in rows(files, "GuideRow") if 1 <= r.get("iconKind", 0) <= 5}


# The families whose members the content's rows name: each member the rows name must be there.
FAMILY_MEMBERS = {"item_{0:D5}": equipment_icons, "stage_portrait_": boss_portraits, "unlock_icon_{0}": unlock_icons,
                  "icon{0}_{1}": kind_icons}


def sprite_failures(named, atlas, unlisted=(), unmade=(), files=None):
    found = []
    for name in sorted(unlisted):
        found.append("uiatlas.json draws %s, which its atlas does not list: the sprite table never holds it" % name)
    for name in sorted(unmade):
        found.append("uiatlas.json lists %s, which it does not draw" % name)
    missing = []
    for name, where in sorted(named.items()):
        pattern = family(name)
        if pattern is None and name not in atlas:
            missing.append((name, "", where))
        elif pattern is not None and name in FAMILY_MEMBERS and files is not None:
            for member, why in sorted(FAMILY_MEMBERS[name](files).items()):
                if member not in atlas:
                    missing.append((member, " (%s)" % why, where))
        elif pattern is not None and not any(pattern.fullmatch(s) for s in atlas):
            missing.append((name, " (no member of the family)", where))
    if missing:
        found.append("the code asks for %d sprite names that the UI atlas lacks (each draws as a white square):\n%s" %
                     (len(missing), "\n".join("    %-28s%s %s" % (n, why, ", ".join(sorted(w))) for n, why, w in missing)))
    return found


def failures(root, content):
    sources = sample_reach.Sources(root)
    methods, classes = sample_reach.content_methods(content)
    live = sample_reach.live_functions(sources, methods, sample_reach.game_mode_replies(root), classes)
    atlas, unlisted, unmade = atlas_sprites(content)
    files = {n: sample_reach.read_json(os.path.join(content, n)) for n in sorted(os.listdir(content)) if n.endswith(".json")}
    return sprite_failures(named_sprites(sources, live), atlas, unlisted, unmade, files)


def main():
    return sample_reach.check_main(__doc__, 2, failures,
                                   "every sprite the game's code asks for by name is in the sample's UI atlas")


if __name__ == "__main__":
    sys.exit(main())
