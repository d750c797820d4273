#!/usr/bin/env python3
"""The game sample's content says what a person needs to read its screens, checked without playing:

    check_sample_words.py CONTENT SCENARIO

- a text that several windows show for different things names none of them (each window names
  what its amount counts beside it), and the texts below say what their uses need;
- every item has a name and a description (its tip shows both), and the items the price lines,
  the level-up costs and the rewards show as currencies have icons in the UI atlas, each currency
  its own;
- the sprites the game's code asks for by name for what a person reads (the head bubbles) are in
  the UI atlas;
- the amounts the windows write as bare numbers have their names beside them;
- the colours the code writes texts in stand out from what the content puts behind them;
- a marked-down price shows the list price struck through; a reward box's counts lie clear of
  their icons; the notice tips show clear of the battle's unit cards;
- the rankings of the sample's scenario give the player's own record as the player's row in the
  list gives it (level and name), and the training options it sends have their rows.

Exit code 0 when all holds.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_reach  # noqa: E402

# Texts that windows share for different uses: an amount alone, with no name in it.
SHARED_AMOUNT_TEXTS = {
    20555: "the stage window's energy cost, the battle's speed and the run window's totals",
}

# Texts and what they must say for every use the code makes of them: (id, uses, words it holds).
SAYS = [
    (28071, "the social account's failed sign-in and its refused binding", ["sign-in", "binding"]),
]

# The items the code shows as currencies, by the places that show them: each needs its own icon.
CURRENCY_ITEMS = {
    1: "the price lines of the shop's amount box and the recruiting boxes",
    3: "the level-up's first cost and the activity's price line",
    4: "the amount box's bonus line",
    16: "the level-up's second cost and the rewards of the stage and the chapter's chest",
}

# Sprites the code asks for by name where a person reads a text over them.
NAMED_SPRITES = {
    "head_bubble_126": "a figure's speech bubble",
    "head_bubble_196": "a battle unit's action bubble",
}

# Bare amounts and the labels that name them: (file, amount label, name label).
NAMED_AMOUNTS = [
    ("campaign.json", "Sum1", "Sum1Name"), ("campaign.json", "Sum2", "Sum2Name"), ("campaign.json", "Sum3", "Sum3Name"),
    ("campaign.json", "Cost", "CostName"),
    ("roleui.json", "Currency3Text", "Currency3Name"), ("roleui.json", "Currency4Text", "Currency4Name"),
    ("roleui.json", "Currency1", "Currency1Name"), ("roleui.json", "Currency3", "Currency3Name"),
    ("roleui.json", "TrainPrice", "TrainPriceName"),
    ("tasks.json", "RunTotal1", "RunTotal1Name"), ("tasks.json", "RunTotal3", "RunTotal3Name"),
]

# Texts the code colours over a background the content gives: (what, background, text colours).
# A background is a node's colour ("file", "node") or a sprite's fill tinted by the code's colours.
DARK_BROWN, COST_RED = (64, 32, 10), (178, 14, 14)
LIGHT, GREY = (255, 232, 193), (153, 153, 153)
CONTRASTS = [
    ("window 15's action price", ("node", "templates.json", "CostPlate"), [DARK_BROWN, COST_RED]),
    ("the campaign card's open sweep button", ("sprite", "campaign.json", "campaign_sweep", (255, 255, 255)), [LIGHT]),
    ("the campaign card's closed sweep button", ("sprite", "campaign.json", "campaign_sweep", GREY), [GREY]),
]
MIN_CONTRAST = 3.0

# The sample's screen is 4:3: its canvas is the reference width, 960, and 720 high. The battle's
# unit cards stand along its foot from the left, three of them in the sample's battles; the notice
# tips rise 32 units from their place and are at most their holder's width.
CANVAS_HEIGHT = 720
BATTLE_CARDS = 3
TIP_RISE = 32


def load(content):
    files = {}
    for name in sorted(os.listdir(content)):
        if name.endswith(".json"):
            files[name] = sample_reach.read_json(os.path.join(content, name))
    return files


def walk(node):
    if isinstance(node, dict):
        yield node
        for v in node.values():
            yield from walk(v)
    elif isinstance(node, list):
        for v in node:
            yield from walk(v)


def tables(files, table):
    rows = []
    for doc in files.values():
        for node in walk(doc):
            value = node.get(table) if isinstance(node.get(table), list) else None
            if value and all(isinstance(r, dict) for r in value):
                rows.extend(value)
    return rows


def named(files, file, name):
    return [n for n in walk(files[file]) if n.get("name") == name]


def luminance(c):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(x) for x in c)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def colour_of(files, background):
    kind, file = background[0], background[1]
    if kind == "node":
        nodes = named(files, file, background[2])
        if not nodes or not isinstance(nodes[0].get("color"), list):
            return None
        return tuple(round(255 * v) for v in nodes[0]["color"][:3])
    for n in walk(files[file]):
        if n.get("make") == "ui-sprite" and n.get("with", {}).get("name") == background[2]:
            fill = n["with"].get("fill", [255, 255, 255])
            return tuple(round(f * t / 255) for f, t in zip(fill, background[3]))
    return None


def scenario_records(scenario):
    """[(line, [(id, rank, level, name)], own record)] of the scenario's ranking replies (15,102)."""
    found = []
    with open(scenario, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.startswith("expect 15,102"):
                continue
            words = line.split("=>", 1)[1].split()[1:]
            records, i = [], 3
            # u8:1 u16:kind u8:count, then the records and a u8 before the own record.
            while i + 8 < len(words) and words[i].startswith("u32:"):
                name = words[i + 8].split(":", 2)[2]
                records.append((int(words[i][4:]), int(words[i + 1][4:]), int(words[i + 2][4:]), name))
                i += 9
                if i < len(words) and words[i].startswith("u8:"):
                    i += 1
            if records:
                found.append((number, records[:-1], records[-1]))
    return found


def failures(content, scenario):
    files = load(content)
    found = []
    texts = {r["id"]: r.get("text", "") for r in tables(files, "TextRow") if "id" in r}

    for text, uses in SHARED_AMOUNT_TEXTS.items():
        if not re.fullmatch(r"[^A-Za-z]*x?\{0\}[^A-Za-z]*", texts.get(text, "")):
            found.append("text %d (%s) is \"%s\": it names one use of the amount" % (text, uses, texts.get(text)))
    for text, uses, words in SAYS:
        missing = [w for w in words if w not in texts.get(text, "")]
        if missing:
            found.append("text %d (%s) is \"%s\": it does not speak of %s" % (text, uses, texts.get(text), ", ".join(missing)))

    items = {r["id"]: r for r in tables(files, "ItemRow") if "id" in r}
    for item, row in sorted(items.items()):
        for field in ("nameTextId", "descTextId"):
            if row.get(field) not in texts:
                found.append("item %d has no %s text (%s)" % (item, "name" if field == "nameTextId" else "description", field))
    atlas = set()
    for n in walk(files["uiatlas.json"]):
        if n.get("make") == "ui-sprite":
            atlas.add(n["with"]["name"])
    icons = {}
    for item, where in sorted(CURRENCY_ITEMS.items()):
        number = items.get(item, {}).get("iconNumber", 0)
        if "icon_%d" % number not in atlas:
            found.append("currency item %d (%s) has no icon in the UI atlas (icon_%d)" % (item, where, number))
        icons.setdefault(number, []).append(item)
    names = {}
    for item in CURRENCY_ITEMS:
        names.setdefault(texts.get(items.get(item, {}).get("nameTextId")), set()).add(items.get(item, {}).get("iconNumber"))
    for name, numbers in names.items():
        if len(numbers) > 1:
            found.append("the currency \"%s\" has two icons: %s" % (name, sorted(numbers)))
    for number, owners in icons.items():
        if len({texts.get(items.get(i, {}).get("nameTextId")) for i in owners}) > 1:
            found.append("the currency items %s share icon_%d under different names" % (owners, number))
    for sprite, where in NAMED_SPRITES.items():
        if sprite not in atlas:
            found.append("the sprite %s (%s) is not in the UI atlas" % (sprite, where))

    for file, amount, name in NAMED_AMOUNTS:
        if not named(files, file, amount):
            found.append("%s has no label %s" % (file, amount))
        elif not [n for n in named(files, file, name) if n.get("text")]:
            found.append("%s: the amount %s has no name beside it (%s)" % (file, amount, name))

    for what, background, colours in CONTRASTS:
        back = colour_of(files, background)
        if back is None:
            found.append("%s: no background %s" % (what, background[1:3]))
            continue
        for c in colours:
            if contrast(back, c) < MIN_CONTRAST:
                found.append("%s: text %s on %s has a contrast of %.1f" % (what, c, back, contrast(back, c)))

    # A count over a reward cell's icon hides both: the reward boxes' cells keep it clear.
    for cell in [n for n in walk(files["sharedwindows.json"]) if isinstance(n.get("PreviewCell"), dict)]:
        parts = {c.get("name"): c.get("rect") for c in walk(cell["PreviewCell"]["node"]) if isinstance(c.get("rect"), list)}
        icon, count = parts.get("Icon"), parts.get("Count")
        if icon and count and abs(icon[1] - count[1]) < (icon[3] + count[3]) / 2 and abs(icon[0] - count[0]) < (icon[2] + count[2]) / 2:
            found.append("sharedwindows.json: the reward box's count %s lies over its icon %s" % (count, icon))

    strikes = [n for n in named(files, "shop.json", "ListPrice") if any(c.get("name") == "ListPriceStrike" for c in n.get("children", []))]
    if not strikes:
        found.append("shop.json: the list price of marked-down goods is not struck through (no ListPriceStrike under ListPrice)")

    tips = named(files, "dialogs.json", "Tips")
    cards = named(files, "battle.json", "Cards")
    views = [n for n in walk(files["battle.json"]) if isinstance(n.get("Win11View"), dict)]
    templates = named(files, "battle.json", "CardTemplate")
    if not (tips and cards and views and templates and isinstance(tips[0].get("rect"), list)):
        found.append("the notice tips or the battle's cards are not where this check reads them")
    else:
        x, y, w, h = tips[0]["rect"]
        view = views[0]["Win11View"]
        cw, ch = templates[0]["rect"][2:4]
        origin = [cards[0]["rect"][0] + view["CardOrigin"][0], cards[0]["rect"][1] + view["CardOrigin"][1]]
        right = origin[0] + view["CardStep"][0] * (BATTLE_CARDS - 1) + cw / 2
        top = origin[1] + ch / 2
        if x - w / 2 < right and y - h / 2 < top:
            found.append("the notice tips (x from %g, y up to %g) cover the battle's unit cards (x up to %g, y up to %g)" %
                         (x - w / 2, y + h / 2 + TIP_RISE, right, top))
        for back in ("TipBack0", "TipBack1"):
            if any(n.get("rect") == "stretch" for n in named(files, "dialogs.json", back)):
                found.append("the tip's back %s is stretched over its holder: the width the window gives it adds to it" % back)
        if y + h / 2 + TIP_RISE > CANVAS_HEIGHT / 2 or y - h / 2 < -CANVAS_HEIGHT / 2:
            found.append("the notice tips leave the screen")
    for line, rows, own in scenario_records(scenario):
        for record in rows:
            if record[0] == own[0] and (record[2], record[3]) != (own[2], own[3]):
                found.append("scenario line %d: the player's row says level %d, %s; the own record level %d, %s" %
                             (line, record[2], record[3], own[2], own[3]))
    options = {r["id"]: r for r in tables(files, "Win27Row") if "id" in r}
    roles = {r["id"] for r in tables(files, "RoleRow") if "id" in r}
    with open(scenario, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("expect 4,31 =>"):
                for option in re.findall(r"u16:(\d+)", line.split("=>", 1)[1]):
                    row = options.get(int(option))
                    if int(option) == 0 or row is None or row.get("refId") not in roles or len(row.get("pairs", [])) != 3:
                        found.append("scenario line %d: training option %s has no row with a general and three values" % (number, option))
                    # The detail panel names each value by its stat's text (stats up to 28: 20040 + stat).
                    for pair in (row or {}).get("pairs", []):
                        if not 1 <= pair.get("first", 0) <= 28 or 20040 + pair["first"] not in texts:
                            found.append("training option %s moves stat %s, which has no name" % (option, pair.get("first")))
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    found = failures(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    for failure in found:
        print("FAILED: " + failure)
    if found:
        return 1
    print("the sample's texts, names, icons and colours say what its screens show")
    return 0


if __name__ == "__main__":
    sys.exit(main())
