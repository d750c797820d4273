#!/usr/bin/env python3
"""The game sample's content says what a person needs to read its screens, checked without playing:

    check_sample_words.py CONTENT SCENARIO

- a text that several windows show for different things names none of them (each window names
  what its amount counts beside it), and the texts below say what their uses need;
- every item has a name and a description (its tip shows both), only a currency's own item has a
  currency's kind (a kind below 50, whose tip counts the player's amount of it), and the items the price lines,
  the level-up costs and the rewards show as currencies have icons in the UI atlas: one name and
  one icon a currency (the items of one currency share both, no two currencies share either), and
  every other sprite that stands for a currency (one the code asks for by name, a window's own
  copy) looks as its item's icon;
- every item a window draws has its icon, and every step of the generals' growth asks for four
  materials a slot can show;
- a text that counts reads as well for one as for many, every stage has rewards to show and
  every stat a window names has its name;
- the sprites the game's code asks for by name for what a person reads (the head bubbles) are in
  the UI atlas;
- the amounts the windows write as bare numbers have their names beside them, a currency's the
  name its item has;
- the colours the code writes texts in stand out from what the content puts behind them;
- a marked-down price shows the list price struck through; a reward box's counts lie clear of
  their icons; the notice tips show clear of the battle's unit cards;
- the rankings of the sample's scenario give the player's own record as the player's row in the
  list gives it (level and name), and the training options it sends have their rows;
- each of a role's options has a counter of its own, which its Upgrade raises, and a notice tip
  stays readable to the end of its life;
- an item's words say what it does as it is: one whose words promise an action (it restores, gives,
  recruits ...) has the bag detail's use button, or is of a kind another window takes; every item
  the game mode opens or uses up by its use is used from the bag (its use button, a kind the bag
  hands to the use).
- no pool, featured strip, role slot, featured step or reward names a lord a new role is made
  as (the game mode's "newPlayer/lords", and every role id the game names after the player): the
  lord is the player's own figure and name, which no draw brings; a cell's selection mark lies
  under its icon, never over it in another colour;
- a window's own panel of a tenth of the screen or more (its frame, a box it opens over another
  window) is opaque: nothing below shows through it;
- no see-through panel of a window (a tip's shade, a banner) is drawn over a control of its own
  window: the control would show dimmed through it and take no tap; the control is drawn after
  it, or the shade takes the tap itself (a tap beside the tip puts the tip away).

Exit code 0 when all holds.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_reach  # noqa: E402

# The least alpha a faded tip is still read at.
READABLE_TIP_ALPHA = 0.5

# Texts that windows share for different uses: an amount alone, with no name in it.
SHARED_AMOUNT_TEXTS = {
    20555: "the stage window's energy cost, the battle's speed and the run window's totals",
}

# Texts and what they must say for every use the code makes of them: (id, uses, words it holds).
SAYS = [
    (28071, "the social account's failed sign-in and its refused binding", ["sign-in", "binding"]),
    # The first tasks count the coins the player holds (their progress is the coins).
    (86001, "the first coins task's name", ["coins"]), (86002, "the second coins task's name", ["coins"]),
    (86101, "the first coins task", ["coins"]), (86102, "the second coins task", ["coins"]), (86103, "the third coins task", ["coins"]),
    # The give-up of items tells its two gains by their amounts alone (essence, then soul stones).
    (21389, "the give-up of items' gains", ["essence", "soul stones"]),
]

# Texts whose count may be one: they read as well for one as for many (no "{0} points").
COUNT_TEXTS = {21564: "the milestone chest's preview of the task points it needs, the first chest's 1"}

# The nouns a text counts: after a count ({n} or %112&n%, an adjective between them or not) the
# noun takes the texts' rule for the word after a count, {n|one|other}, so that it reads "1 day" as
# well as "2 days".
COUNT_NOUNS = ("points", "pieces", "gifts", "stars", "places", "days", "uses", "generals", "raids", "strikes",
               "members", "attempts", "draws", "tokens", "items", "letters", "friends", "times", "hours",
               "minutes", "seconds", "slots", "renewals", "tasks", "stages", "sweeps", "cards")
COUNT_NOUN = re.compile(r"(\{\d+\}|%112&\d+%) (?:[a-z]+ )?(" + "|".join(COUNT_NOUNS) + r")\b")
# Texts that count such a noun without the rule, each with why its count is never one.
NEVER_ONE = {
    110048: "the tapping bout's goal, tens of strikes",
    210282: "a group's members out of its room, the room of ten and more",
}

# The names of the stats beyond the plain ones (the talents' summary, the role details): stat id,
# its name text.
EXTRA_STAT_NAMES = {37: 69999, 34: 100601, 35: 100602, 38: 100603, 29: 100604, 30: 100605, 31: 100606,
                    32: 100607, 33: 100608, 49: 100609, 51: 100610}

# The items the code shows as currencies, by the places that show them, each item's id the
# resource kind it counts: each needs its own icon.
CURRENCY_ITEMS = {
    1: "the price lines of the shop's amount box and the recruiting boxes",
    3: "the level-up's first cost and the activity's price line",
    4: "the amount box's bonus line",
    16: "the level-up's second cost, window 18's amounts and the chapter's chest",
    17: "the draw's extra",
    26: "the lord's action prices and window 131's upgrades",
    42: "window 18's amounts on its items page",
    49: "window 18's amounts",
}
# Items that count the same amount are one currency: one name and one icon. (The draws' points,
# item 17, are the pool's, not the generals' experience of item 16: a currency of their own.)
SAME_CURRENCY = []
# Currencies a window names without an icon; their names are theirs alone too.
NAMED_CURRENCIES = {6: "the lord's experience of the stage totals and the battle's result", 7: "merit"}
# The reward kind that names a general by its amount (a role card): its cell shows the role and no
# count, and no tip counts it.
ROLE_CARD_KIND = 15
# Role ids up to this bound are the player's own character, which the game names after the player.
PLAYER_CHARACTER_BOUND = 10

# Sprites that stand for a currency where no item icon is asked for: the ones the code asks for by
# name and the copies a window's own bundle holds (sprite name: currency item).
CURRENCY_SPRITES = {
    "icon_currency1": 1, "icon_currency3": 3, "icon_currency_gold": 3, "icon_currency_role": 26,
    "main_coins": 3, "main_gold": 1, "market_coins": 3, "role_coins": 3, "shop_gold": 1,
}
# Texts that name a currency: (text id, currency item).
CURRENCY_TEXTS = [(20746, 6), (20747, 16)]
# Texts the code shows for several currencies, which name none of them.
ANY_CURRENCY_TEXTS = {28098: "the title of the shortfall box of gold, bonus points, essence and soul stones"}

# Item kinds whose icon is their general's or their bonus row's, not the item row's own.
ICON_FROM_OTHER_ROWS = {116, 151, 154}
# A step's material that is a copy of the general himself.
ROLE_COPY_MATERIAL = 0xFFFF

# The words an item's description starts with when it promises what a use of it does.
ACTION_WORDS = re.compile(r"^(Restores|Heals|Gives|Grants|Recruits|Brings|Opens|Raises|Adds|Fills|Doubles)\b")
# The item flags that give the bag detail its first button (use, open, wear): flags 5, 8 and 9.
USE_FLAGS = (1 << 4) | (1 << 7) | (1 << 8)
# Kinds of items another window takes, so that their words may say what they do there.
KINDS_USED_ELSEWHERE = {
    162: "window 12's role slots take the recruiting tokens",
    116: "window 127's collection takes the generals' cards",
}

# What the game mode's use of an item (3,3) takes: a chest, a pack (kind 194) whose first entry
# (type 0) names a reward group, opens into the group; any other item whose row uses units a use is
# used up. Each such item is used from the bag: its detail's first button shows (flag 5) and the
# bag hands its kind to the use, neither saying "Not open yet" (flag 12 and the kinds below) nor
# opening another window for it (the bag's special kinds) nor offering equipment to wear.
CHEST_KIND = 194
USE_FLAG = 1 << 4
BAG_REFUSED_FLAG = 1 << 11
BAG_NOT_OPEN_KINDS = {117, 159, 160, 169, 172, 177, 178, 179, 183, 186, 187, 188, 189, 190, 191, 193}
BAG_OTHER_WINDOW_KINDS = {151, 156, 157, 158, 161, 162, 163, 164, 165, 167, 168, 170, 173, 174, 175, 176, 180, 181, 182,
                          185, 192, 196}


def unusable_uses(items, groups):
    """The items the game mode opens or uses that the bag does not let a person use: (item, why)."""
    found = []
    for item, row in sorted(items.items()):
        first = (row.get("mainAttrs") or [{}])[0] or {}
        # A chest by its entry, whatever its kind: one of another kind is one the game mode cannot open.
        chest = first.get("attr", 0) == 0 and first.get("value", 0) in groups and not 101 <= row.get("kind", 0) <= 115
        if not chest and row.get("unitsPerUse", 0) <= 0:
            continue
        kind, flags = row.get("kind", 0), row.get("flags", 0)
        why = None
        if not flags & USE_FLAG:
            why = "its bag detail has no use button (flag 5)"
        elif flags & BAG_REFUSED_FLAG:
            why = "the bag says \"Not open yet\" for it (flag 12)"
        elif kind in BAG_NOT_OPEN_KINDS:
            why = "the bag says \"Not open yet\" for its kind %d" % kind
        elif kind in BAG_OTHER_WINDOW_KINDS or 101 <= kind <= 115:
            why = "the bag takes its kind %d to another window, not to its use" % kind
        if chest and not why and kind != CHEST_KIND:
            why = "its kind %d is no chest the game mode opens (kind %d)" % (kind, CHEST_KIND)
        if why:
            found.append((item, "the game mode %s it, yet %s" % ("opens" if chest else "uses", why)))
    return found


# Sprites the code asks for by name where a person reads a text over them.
NAMED_SPRITES = {
    "head_bubble_126": "a figure's speech bubble",
    "head_bubble_196": "a battle unit's action bubble",
}

# Bare amounts and the labels that name them: (file, amount label, name label, the currency item
# whose name the label says, or None).
NAMED_AMOUNTS = [
    ("campaign.json", "Sum1", "Sum1Name", 3), ("campaign.json", "Sum2", "Sum2Name", 6), ("campaign.json", "Sum3", "Sum3Name", 7),
    ("campaign.json", "Cost", "CostName", None), ("campaign.json", "Tally", "TallyName", None),
    ("roleui.json", "Currency3Text", "Currency3Name", 3), ("roleui.json", "Currency4Text", "Currency4Name", 16),
    ("roleui.json", "Currency1", "Currency1Name", 1), ("roleui.json", "Currency3", "Currency3Name", 3),
    ("roleui.json", "TrainPrice", "TrainPriceName", None), ("roleui.json", "StepResource", "StepResourceLabel", 3),
    ("roleui.json", "ResourceText", "ResourceName", 26),
    ("tasks.json", "RunTotal1", "RunTotal1Name", 6), ("tasks.json", "RunTotal2", "RunTotal2Name", 3),
    ("tasks.json", "RunTotal3", "RunTotal3Name", 16), ("tasks.json", "RunTotal4", "RunTotal4Name", 42),
    ("tasks.json", "RunCount", "RunCountName", None), ("tasks.json", "TierGold", "TierGoldCaption", 1),
    ("shop.json", "CurrencyText", "CurrencyName", 1), ("draw.json", "CurrencyText", "CurrencyName", 1),
    ("roleslots.json", "Currency1Text", "Currency1Name", 1), ("roleslots.json", "Currency3Text", "Currency3Name", 3),
    ("market.json", "MoneyText", "MoneyName", 3),
    # Window 33: the talent points and coins held, a talent's level and what its next level costs.
    ("roleui.json", "PointsText", "PointsCaption", None), ("roleui.json", "CurrencyText", "TalentCoinsName", 3),
    ("roleui.json", "TalentLevel", "TalentLevelCaption", None),
    ("roleui.json", "PointCost", "PointCostName", None), ("roleui.json", "CurrencyCost", "CurrencyCostName", 3),
    # Window 36's titles owned.
    ("tasks.json", "OwnedCount", "OwnedCountName", None),
    # The battle window's turn.
    ("battle.json", "TurnText", "TurnCaption", None),
    # Window 15: each action's level (its slot template) and the header's step.
    ("templates.json", "Level", "LevelName", None), ("roleui.json", "StepValueText", "StepLabel", None),
    # A friend's row: the friendship's level.
    ("mailui.json", "IntimacyLevel", "IntimacyCaption", None),
    # The main window: the lord's level and tier, the coins and the gold, the energy.
    ("ui.json", "LevelText", "LevelCaption", None), ("ui.json", "TierText", "TierCaption", None),
    ("ui.json", "ResourceText1", "ResourceName1", 3), ("ui.json", "ResourceText2", "ResourceName2", 1),
    ("ui.json", "CounterText", "EnergyName", None),
]

# Prices drawn beside a currency's icon: (file, price label, icon node, the currency item).
PRICE_ICONS = [("shop.json", "Price", "PriceIcon", 1), ("roleui.json", "CurrencyCost", "CurrencyCostIcon", 3),
               ("roleui.json", "CurrencyText", "TalentCoinsIcon", 3)]

# Texts the code colours over a background the content gives: (what, background, text colours).
# A background is a node's colour ("file", "node") or a sprite's fill tinted by the code's colours.
DARK_BROWN, COST_RED = (64, 32, 10), (178, 14, 14)
LIGHT, GREY = (255, 232, 193), (153, 153, 153)
CONTRASTS = [
    ("window 15's action price", ("node", "templates.json", "CostPlate"), [DARK_BROWN, COST_RED]),
    ("window 22's material counts over their icons", ("node", "roleui.json", "CountPlate"), [(255, 255, 255), (225, 75, 75)]),
    ("the campaign card's open sweep button", ("sprite", "campaign.json", "campaign_sweep", (255, 255, 255)), [LIGHT]),
    ("the campaign card's closed sweep button", ("sprite", "campaign.json", "campaign_sweep", GREY), [GREY]),
]
MIN_CONTRAST = 3.0

# The sample's screen is 4:3: its canvas is the reference width, 960, and 720 high. The battle's
# unit cards stand along its foot from the left, three of them in the sample's battles; the notice
# tips rise 32 units from their place and are at most their holder's width.
CANVAS_HEIGHT = 720
SCREEN_AREA = 960 * CANVAS_HEIGHT
BATTLE_CARDS = 3
TIP_RISE = 32


def load(content):
    files = {}
    for name in sorted(os.listdir(content)):
        if name.endswith(".json"):
            files[name] = sample_reach.read_json(os.path.join(content, name))
    return files


def resolve(files, node):
    """The node with the content's named values ("${name}" alone in a string) put in."""
    values = {}
    for doc in files.values():
        for d in doc if isinstance(doc, list) else [doc]:
            if isinstance(d, dict) and isinstance(d.get("values"), dict):
                values.update(d["values"])

    def put(v):
        if isinstance(v, str):
            m = re.fullmatch(r"\$\{(\w+)\}", v)
            return put(values[m.group(1)]) if m and m.group(1) in values else v
        if isinstance(v, list):
            return [put(x) for x in v]
        if isinstance(v, dict):
            return {k: put(x) for k, x in v.items()}
        return v
    return put(node)


def sprite_looks(files):
    """{sprite name: its look (the maker's fields but its names)} of every ui-sprite of the content."""
    looks = {}
    for doc in files.values():
        for n in walk(doc):
            if n.get("make") == "ui-sprite" and isinstance(n.get("with"), dict):
                with_ = resolve(files, n["with"])
                looks[with_["name"]] = {k: v for k, v in with_.items() if k not in ("name", "as", "asset", "list", "id")}
    return looks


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
        if not nodes:
            return None
        # A panel's colour, or that of the image of a node written out whole.
        color = nodes[0].get("color")
        for component in nodes[0].get("components", []):
            if not isinstance(color, list) and isinstance(component, dict) and isinstance(component.get("Image"), dict):
                color = component["Image"].get("m_Color")
        if not isinstance(color, list):
            return None
        return tuple(round(255 * v) for v in color[:3])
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


# The role creation's text of each path in the order of its choices (RoleCreateWindow::ChoiceKind:
# choice 0 is path 1), and the base of the category names (GameUtil::GetCategoryTextId).
PATH_TEXTS = (20539, 20538, 20540)
CATEGORY_TEXT_BASE = 20189


def path_word_faults(texts):
    """The role creation's words of a path (Valour, Wisdom, Virtue: the choice's text) that do not
    name the category the path makes the player, as the profile and the role window name it (text
    20189 + category): a lord made "Virtue" would be met as a "Ranger" unannounced."""
    found = []
    for path, text in enumerate(PATH_TEXTS):
        category = texts.get(CATEGORY_TEXT_BASE + path + 1, "")
        if not category or not re.search(r"\b%s\b" % re.escape(category.lower()), texts.get(text, "").lower()):
            found.append("text %d (the role creation's path %d) is \"%s\": it does not name the path's category, \"%s\"" %
                         (text, path + 1, texts.get(text), category))
    return found


# The step every role starts at: no advance reaches it, so it asks for nothing; the windows name it
# by its row ("Not started").
FIRST_STEP = 1


def step_material_faults(files, items):
    """Every step of the generals' growth asks for four materials that a slot can show (an item of
    the bag, each a count, or a copy of the general), but the first, where every role starts, which
    asks for none and has a name to show."""
    found = []
    for step in tables(files, "StepRow"):
        materials = [m for m in step.get("tags", []) if m.get("value")]
        if step.get("id") == FIRST_STEP:
            if materials or not step.get("nameTextId"):
                found.append("step %s, where every role starts, asks for the materials %s or has no name: it asks for none "
                             "and names itself" % (FIRST_STEP, [(m.get("value"), m.get("tag")) for m in materials]))
            continue
        if len(materials) != 4 or any(m["value"] != ROLE_COPY_MATERIAL and (m["value"] not in items or not m.get("tag")) for m in materials):
            found.append("step %s asks for the materials %s: four items of the bag (each a count) or copies of the general" %
                         (step.get("id"), [(m.get("value"), m.get("tag")) for m in step.get("tags", [])]))
    return found


def lord_faults(files, rules):
    """What names a lord row where a general to gain is meant: a pool's or slot's role (the
    FeatureStepRow steps), a role card's general, a reward or prize of a general (kind or item 15,
    the role id its amount)."""
    lords = {lord for group in rules.get("newPlayer", {}).get("lords", []) for lord in group}
    found = []
    if not lords:
        return ["game-mode.json names no lords (newPlayer/lords)"]
    # The game names every role id up to its player-character bound after the player.
    lords |= set(range(1, PLAYER_CHARACTER_BOUND + 1))
    for row in tables(files, "FeatureStepRow"):
        if row.get("step") in lords:
            found.append("FeatureStepRow %s (group %s) offers role %s, a lord a new role is made as: the pool or strip "
                         "would show the player's own figure" % (row.get("id"), row.get("group"), row.get("step")))
    # A step of the stepped feature features its role (its button opens that role's picker).
    steps = {r.get("id"): r for r in tables(files, "StepRecordRow")}
    for setting in tables(files, "FeatureSettingRow"):
        for item in steps.get(setting.get("stepListId"), {}).get("items", []):
            if item.get("d") in lords:
                found.append("step list %s features role %s, a lord a new role is made as" % (setting.get("stepListId"), item.get("d")))
    for row in tables(files, "ItemRow"):
        parts = row.get("mainAttrs") or []
        first = parts[0] if parts and isinstance(parts[0], dict) else {}
        if (row.get("kind") == 154 or (row.get("kind") == 116 and first.get("attr") == 1)) and first.get("value") in lords:
            found.append("item %s is a card of role %s, a lord a new role is made as" % (row.get("id"), first.get("value")))
    # The role window names a role's category from its row, the lord's too: a lord's row is of the
    # path it is made for (Valour, Wisdom, Virtue: categories 1 to 3), as the player's category is.
    rows = {r.get("id"): r for r in tables(files, "RoleRow")}
    for group in rules.get("newPlayer", {}).get("lords", []):
        for path, lord in enumerate(group):
            row = rows.get(lord)
            if row is not None and row.get("category") != path + 1:
                found.append("RoleRow %s, the lord of path %d, is of category %s: the role window names it as "
                             "another path's" % (lord, path + 1, row.get("category")))
    sources = [(name, data) for name, data in sorted(files.items())] + [("game-mode.json", rules)]
    for name, data in sources:
        for node in walk(data):
            general = node.get("kind") == ROLE_CARD_KIND or node.get("item") == ROLE_CARD_KIND or node.get("itemId") == ROLE_CARD_KIND
            if general and "amount" in node and node.get("amount") in lords:
                found.append("%s: a reward gives role %s, a lord a new role is made as" % (name, node.get("amount")))
    return found


def stage_faults(files):
    """A stage whose window has no figure to show: its look (value7) names no EffectRow, and the
    stage window's model box stays empty (its card's picture too, for a stage of kind 2 or 3)."""
    looks = {r.get("id") for r in tables(files, "EffectRow")}
    return ["StageRow %s names no look (value7 %s is no EffectRow): its window shows an empty model box"
            % (row.get("id"), row.get("value7")) for row in tables(files, "StageRow") if row.get("value7") not in looks]


def chapter_faults(files):
    """A chapter whose harder stages are not the stages of its normal ones: the campaign window counts
    a chapter's stars by its normal stages (stage keys ending in 1), the server opens its chest of a
    difficulty when that difficulty's stages have all their stars, so with fewer of them the chest
    reads every star won and never opens."""
    chapters = {}
    for row in tables(files, "StageRow"):
        key = row.get("id")
        if isinstance(key, int):
            chapters.setdefault(key // 1000, {}).setdefault(key % 10, set()).add(key // 10 % 100)
    found = []
    for chapter, modes in sorted(chapters.items()):
        for difficulty, stages in sorted(modes.items()):
            if difficulty != 1 and stages != modes.get(1, set()):
                found.append("chapter %d: difficulty %d has stages %s, its normal stages are %s: its chest never opens"
                             % (chapter, difficulty, sorted(stages), sorted(modes.get(1, set()))))
    return found


def level_faults(files):
    """A level whose experience to the next (expToNext, by which the main window's bar fills) is not
    the lord's experience of the level (threshold1, at which the server levels the lord up): the bar
    would stand full, or part-way, while the lord's level does not move."""
    return ["LevelRow %s: the main window's bar fills by %s experience, the lord levels up at %s"
            % (row.get("level"), row.get("expToNext"), row.get("threshold1"))
            for row in tables(files, "LevelRow") if row.get("expToNext") != row.get("threshold1")]


# A chosen cell's mark: drawn over the cell's icon, a see-through one shows the icon in another
# colour than the detail or tip of the same item.
SELECTION_MARK = re.compile(r"(Select|Chosen|Highlight)")


def marks_over_icons(files):
    """A cell's selection mark that its layout draws over its icon (a later sibling, see-through,
    covering the icon's middle): the chosen item's icon would read in another colour."""
    found = []

    def rect(node):
        r = node.get("rect")
        return r if isinstance(r, list) and len(r) == 4 and all(isinstance(v, (int, float)) for v in r) else None

    for name, data in sorted(files.items()):
        for node in walk(data):
            children = node.get("children")
            if not isinstance(children, list):
                continue
            for i, icon in enumerate(children):
                at = rect(icon) if isinstance(icon, dict) and str(icon.get("name", "")).endswith("Icon") else None
                for later in children[i + 1:] if at else []:
                    colour, over = later.get("color") if isinstance(later, dict) else None, rect(later) if isinstance(later, dict) else None
                    if (SELECTION_MARK.search(str(later.get("name", ""))) and isinstance(colour, list) and len(colour) == 4 and
                            0 < colour[3] < 1 and over and abs(over[0] - at[0]) < over[2] / 2 and abs(over[1] - at[1]) < over[3] / 2):
                        found.append("%s: the selection mark %s is drawn over the icon %s: the chosen item's icon reads in "
                                     "another colour" % (name, later.get("name"), icon.get("name")))
    return found


def see_through_panels(files):
    """A window's own panel that covers a tenth of the screen or more is its frame or a box it opens over
    what lies below (the scene, the window it was opened from): that panel is opaque, or what it stands
    over shows through it, the buttons of the window below read as if they were the box's. A panel of
    no colour at all holds others; the chat (103) stands beside the scene."""
    found = []
    for file, doc in sorted(files.items()):
        for node in walk(doc):
            name = node.get("name")
            if not (isinstance(name, str) and re.match(r"^Wn\d{3}$", name)) or name == "Wn103":
                continue
            for c in node.get("children", []) or []:
                if not isinstance(c, dict) or c.get("use") != "Panel":
                    continue
                rect, colour = c.get("rect"), c.get("color")
                if (isinstance(rect, list) and len(rect) == 4 and rect[2] * rect[3] >= SCREEN_AREA / 10 and
                        isinstance(colour, list) and len(colour) == 4 and 0 < colour[3] < 1):
                    found.append("%s: window %s's panel %s stands over what lies below at opacity %s: it shows through" %
                                 (file, name[2:], c.get("name"), colour[3]))
    return found


# What a window's part is made of: the templates of the content and of the content tool's widgets.
WIDGET_TEMPLATES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Content", "Templates")
# The components that take a tap.
TAP_COMPONENTS = {"Button", "Toggle", "InputField", "LongPressButton", "Slider"}
# A panel at this opacity or more hides what it covers; one at this or less is a touch area.
OPAQUE = 0.95
FAINT = 0.05


def widget_templates(files):
    found = {}
    for name in ("ui.json", "builtin.json"):
        path = os.path.join(WIDGET_TEMPLATES, name)
        if os.path.exists(path):
            for n in walk(sample_reach.read_json(path)):
                if isinstance(n.get("templates"), dict):
                    found.update(n["templates"])
    for doc in files.values():
        for n in walk(doc):
            if isinstance(n.get("templates"), dict):
                found.update(n["templates"])
    return found


def shades_over_own_controls(files):
    """A see-through panel of a window (a shade, a banner, a tip's backdrop) drawn after a control of
    its own window that it lies over: the control shows dimmed through it, reads as one to tap and
    takes no tap. The control is drawn after the panel, or the panel takes the tap itself (a tap on a
    tip's shade closes the tip). Parts placed by their layout or by the code (no rectangle of their
    own to go by), a list's row template and a control over the whole window (its backdrop) are left
    out."""
    templates = widget_templates(files)

    def chain(node):
        for _ in range(10):
            if not isinstance(node, dict):
                return
            yield node
            t = templates.get(node.get("use")) if isinstance(node.get("use"), str) else None
            node = t.get("node") if isinstance(t, dict) else None

    def takes_taps(node):
        for n in chain(node):
            if any(isinstance(c, dict) and set(c) & TAP_COMPONENTS for c in n.get("components", []) or []):
                return True
        return False

    def opacity(node):
        colour = next((n["color"] for n in chain(node) if "color" in n), None)
        image = any(isinstance(c, dict) and "Image" in c for n in chain(node) for c in n.get("components", []) or [])
        return colour[3] if image and isinstance(colour, list) and len(colour) == 4 and isinstance(colour[3], (int, float)) else None

    def place(node, box):
        r = next((n["rect"] for n in chain(node) if "rect" in n), None)
        if r == "stretch":
            return box
        if isinstance(r, list) and len(r) == 4 and all(isinstance(v, (int, float)) for v in r):
            cx, cy = (box[0] + box[2]) / 2 + r[0], (box[1] + box[3]) / 2 - r[1]
            return (cx - r[2] / 2, cy - r[3] / 2, cx + r[2] / 2, cy + r[3] / 2)
        if isinstance(r, dict) and r.get("m_AnchorMin") == r.get("m_AnchorMax") and isinstance(r.get("m_AnchorMin"), list):
            (ax, ay), (px, py) = r["m_AnchorMin"], r.get("m_Pivot", [0.5, 0.5])
            (dx, dy), (w, h) = r.get("m_AnchoredPosition", [0, 0]), r.get("m_SizeDelta", [0, 0])
            x = box[0] + ax * (box[2] - box[0]) + dx - px * w
            bottom = box[3] - ay * (box[3] - box[1]) - dy + py * h
            return (x, bottom - h, x + w, bottom)
        return None

    def covers(a, b):
        w, h = min(a[2], b[2]) - max(a[0], b[0]), min(a[3], b[3]) - max(a[1], b[1])
        return w > 0 and h > 0 and w * h >= 0.8 * (b[2] - b[0]) * (b[3] - b[1])

    def pages(parts, control, panel):
        """Whether the control's and the panel's branches, where they part, are two pages of one
        place (panels of much the same rectangle), of which the window shows one at a time."""
        a, b = control.split("/"), panel.split("/")
        common = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
        ends = ["/".join(a[:common + 1]), "/".join(b[:common + 1])]
        found = [next((p for p in parts if p[0] == e), None) for e in ends]
        return all(p is not None and p[5] is not None for p in found) and covers(found[0][1], found[1][1]) and \
            covers(found[1][1], found[0][1])

    found = []
    for file, doc in sorted(files.items()):
        for window in walk(resolve(files, doc)):
            name = window.get("name")
            if not (isinstance(name, str) and re.match(r"^Wn\d{3}$", name)):
                continue
            screen = (0, 0, 960, CANVAS_HEIGHT)
            parts = []  # [path, box, order, end, control, opacity]

            def go(node, box, path):
                at = len(parts)
                parts.append([path, box, at, at + 1, takes_taps(node), opacity(node)])
                for child in node.get("children", []) or []:
                    for c in child if isinstance(child, list) else [child]:
                        inside = place(c, box) if isinstance(c, dict) else None
                        if inside and not str(c.get("name", "")).endswith("Template"):
                            go(c, inside, path + "/" + str(c.get("name")))
                parts[at][3] = len(parts)
            go(window, screen, name[2:])
            for path, box, order, end, control, alpha in parts:
                if control or alpha is None or not FAINT < alpha < OPAQUE:
                    continue
                for cpath, cbox, corder, cend, ccontrol, _ in parts:
                    if not ccontrol or corder >= order or corder <= order < cend or cbox == screen or pages(parts, cpath, path):
                        continue
                    w = min(cbox[2], box[2]) - max(cbox[0], box[0])
                    h = min(cbox[3], box[3]) - max(cbox[1], box[1])
                    area = (cbox[2] - cbox[0]) * (cbox[3] - cbox[1])
                    if w > 2 and h > 2 and area > 0 and w * h >= area / 10:
                        found.append("%s: window %s's control %s is drawn under %s, see-through at %s: it shows dimmed and takes no tap" %
                                     (file, name[2:], cpath, path, alpha))
                        break
    return found


def controls_across_panel_edges(files):
    """A button or toggle of a panel that lies partly inside it and partly outside crosses the
    panel's edge: half on the panel and half on what is beside it, it reads as drawn over the panel
    by mistake (and may cover the panel's last line). A control wholly inside, or hanging wholly
    outside (a tab beside its page), is placed on purpose."""
    found = []
    for file, doc in sorted(files.items()):
        for node in walk(doc):
            rect = node.get("rect")
            if node.get("use") != "Panel" or not (isinstance(rect, list) and len(rect) == 4):
                continue
            half_w, half_h = rect[2] / 2, rect[3] / 2
            for child in node.get("children", []) or []:
                r = child.get("rect") if isinstance(child, dict) else None
                if child is None or not isinstance(child, dict) or child.get("use") not in ("Button", "PanelButton", "Toggle") or \
                        not (isinstance(r, list) and len(r) == 4):
                    continue
                left, right, bottom, top = r[0] - r[2] / 2, r[0] + r[2] / 2, r[1] - r[3] / 2, r[1] + r[3] / 2
                on = left < half_w and right > -half_w and bottom < half_h and top > -half_h
                # Two units of slack for a frame's rim.
                off = left < -half_w - 2 or right > half_w + 2 or bottom < -half_h - 2 or top > half_h + 2
                if on and off:
                    found.append("%s: %s's %s %s crosses the edge of its panel %s" % (file, node.get("name"), child.get("use").lower(),
                                                                                      child.get("name"), rect))
    return found


def count_noun_faults(texts):
    """Every text that counts a noun of COUNT_NOUNS gives it the word rule, unless NEVER_ONE says why not."""
    found = []
    for text, words in sorted(texts.items()):
        if text in NEVER_ONE or not isinstance(words, str):
            continue
        for m in COUNT_NOUN.finditer(words):
            found.append("text %d is \"%s\": \"%s\" reads wrong for one (write the noun {n|one|other})" % (text, words, m.group(0)))
    return found


def failures(content, scenario, rules=None):
    files = load(content)
    found = []
    if rules is None:
        rules = sample_reach.read_json(os.path.join(os.path.dirname(content), "game-mode.json"))
    found += lord_faults(files, rules)
    found += stage_faults(files)
    found += level_faults(files)
    found += chapter_faults(files)
    found += marks_over_icons(files)
    found += shades_over_own_controls(files)
    found += controls_across_panel_edges(files)
    texts = {r["id"]: r.get("text", "") for r in tables(files, "TextRow") if "id" in r}

    for text, uses in SHARED_AMOUNT_TEXTS.items():
        if not re.fullmatch(r"[^A-Za-z]*x?\{0\}[^A-Za-z]*", texts.get(text, "")):
            found.append("text %d (%s) is \"%s\": it names one use of the amount" % (text, uses, texts.get(text)))
    for text, uses, words in SAYS:
        missing = [w for w in words if w not in texts.get(text, "")]
        if missing:
            found.append("text %d (%s) is \"%s\": it does not speak of %s" % (text, uses, texts.get(text), ", ".join(missing)))

    found += path_word_faults(texts)

    for text, uses in COUNT_TEXTS.items():
        if text not in texts or re.search(r"(\{\d\}|%112&\d%) [A-Za-z]+s\b", texts[text]):
            found.append("text %d (%s) is \"%s\": it reads wrong for one" % (text, uses, texts.get(text)))
    found += count_noun_faults(texts)

    for stat, text in sorted(EXTRA_STAT_NAMES.items()):
        if not texts.get(text):
            found.append("stat %d has no name (text %d): its value would stand without one" % (stat, text))

    items = {r["id"]: r for r in tables(files, "ItemRow") if "id" in r}
    for item, row in sorted(items.items()):
        for field in ("nameTextId", "descTextId"):
            if row.get(field) not in texts:
                found.append("item %d has no %s text (%s)" % (item, "name" if field == "nameTextId" else "description", field))
    for item, row in sorted(items.items()):
        words = texts.get(row.get("descTextId"), "")
        if ACTION_WORDS.match(words) and not row.get("flags", 0) & USE_FLAGS and row.get("kind") not in KINDS_USED_ELSEWHERE:
            found.append("item %d (%s) says \"%s\", yet it has no use (no flag 5, 8 or 9, kind %s): its words promise what it does not do" %
                         (item, texts.get(row.get("nameTextId"), "?"), words, row.get("kind")))
    groups = {r["id"] for r in tables(files, "RewardGroupRow") if "id" in r}
    for item, why in unusable_uses(items, groups):
        found.append("item %d (%s): %s" % (item, texts.get(items[item].get("nameTextId"), "?"), why))
    atlas = set()
    for n in walk(files["uiatlas.json"]):
        if n.get("make") == "ui-sprite":
            atlas.add(n["with"]["name"])
    looks = sprite_looks(files)

    def name_of(item):
        return texts.get(items.get(item, {}).get("nameTextId"))

    def currency_of(item):
        return next((group[0] for group in SAME_CURRENCY if item in group), item)

    # An item's tip counts an item of a kind below 50 as the player's amount of that currency: only
    # the currency's own item may have such a kind, no good the bag holds.
    currencies = set(CURRENCY_ITEMS) | set(NAMED_CURRENCIES) | {i for group in SAME_CURRENCY for i in group}
    for item, row in sorted(items.items()):
        kind = row.get("kind", 0)
        if 0 < kind < 50 and item not in currencies and not (kind == ROLE_CARD_KIND and item == ROLE_CARD_KIND):
            found.append("item %d (%s) is of kind %d, a currency's: its tip would count the player's %s as the items owned" %
                         (item, texts.get(row.get("nameTextId"), "?"), kind, texts.get(items.get(kind, {}).get("nameTextId"), "currency %d" % kind)))
    for item, where in sorted(CURRENCY_ITEMS.items()):
        number = items.get(item, {}).get("iconNumber", 0)
        if "icon_%d" % number not in atlas:
            found.append("currency item %d (%s) has no icon in the UI atlas (icon_%d)" % (item, where, number))
        if items.get(item, {}).get("kind") != item:
            found.append("currency item %d (%s) is of kind %s: its tip counts another amount" % (item, where, items.get(item, {}).get("kind")))
    # One name and one icon a currency, and no name or icon for two.
    by_currency = {}
    for item in list(CURRENCY_ITEMS) + list(NAMED_CURRENCIES):
        by_currency.setdefault(currency_of(item), []).append(item)
    for currency, owners in sorted(by_currency.items()):
        if len({name_of(i) for i in owners}) > 1 or len({items.get(i, {}).get("iconNumber") for i in owners}) > 1:
            found.append("the items %s are one currency under the names %s and icons %s" %
                         (owners, sorted({str(name_of(i)) for i in owners}), sorted({str(items.get(i, {}).get("iconNumber")) for i in owners})))
    named_by = {}
    for currency, owners in sorted(by_currency.items()):
        named_by.setdefault(name_of(owners[0]), []).append(currency)
        number = items.get(owners[0], {}).get("iconNumber")
        for other, others in sorted(by_currency.items()):
            if other > currency and number is not None and items.get(others[0], {}).get("iconNumber") == number:
                found.append("the currencies of items %d and %d share icon_%d" % (currency, other, number))
            if other > currency and "icon_%s" % number in looks and "icon_%s" % items.get(others[0], {}).get("iconNumber") in looks and \
                    looks["icon_%s" % number] == looks["icon_%s" % items.get(others[0], {}).get("iconNumber")]:
                found.append("the currencies of items %d and %d have icons that look the same" % (currency, other))
    for name, currencies in sorted(named_by.items(), key=lambda e: str(e[0])):
        if len(currencies) > 1:
            found.append("the currencies of items %s share the name \"%s\"" % (currencies, name))
    for sprite, item in sorted(CURRENCY_SPRITES.items()):
        icon = "icon_%s" % items.get(item, {}).get("iconNumber")
        if sprite not in looks:
            found.append("the sprite %s (item %d's currency) is not in the content" % (sprite, item))
        elif icon in looks and looks[sprite] != looks[icon]:
            found.append("the sprite %s does not look as item %d's icon %s: %s, not %s" % (sprite, item, icon, looks[sprite], looks[icon]))
    # Every item a window draws shows its own icon (a general's card and a formation item are drawn
    # from their general and bonus rows), and every step of the generals' growth asks for four
    # materials that a slot can show: an item of the bag, or a copy of the general.
    for item, row in sorted(items.items()):
        if item in NAMED_CURRENCIES or row.get("kind") in ICON_FROM_OTHER_ROWS:
            continue
        if "icon_%s" % row.get("iconNumber", 0) not in atlas:
            found.append("item %d (%s) has no icon in the UI atlas (icon_%s)" % (item, name_of(item), row.get("iconNumber", 0)))
    found += step_material_faults(files, items)
    # A stage's stars are stars, lit or dark: not squares that a person cannot tell from boxes.
    star = next((t for n in walk(files["campaign.json"]) if isinstance(n.get("templates"), dict)
                 for k, t in n["templates"].items() if k == "StageStar"), None)
    alias = (star or {}).get("node", {}).get("sprite")
    for file, doc in sorted(files.items()):
        if not any(n.get("use") == "StageStar" for n in walk(doc)):
            continue
        makes = [n for n in walk(doc) if n.get("make") == "ui-sprite" and alias and n.get("with", {}).get("as") == alias]
        if not makes or "strokes" not in makes[0]["with"]:
            found.append("%s: the stage stars are drawn without a star's shape (sprite %s)" % (file, alias))
    # A stage's card shows what the stage gives: no card of empty reward places.
    groups = {r["id"]: r for r in tables(files, "RewardGroupRow") if "id" in r}
    for stage in tables(files, "StageRow"):
        if not groups.get(stage.get("value8", 0), {}).get("entries"):
            found.append("stage %s has no rewards to show (reward group %s)" % (stage.get("id"), stage.get("value8", 0)))
    for text, uses in ANY_CURRENCY_TEXTS.items():
        said = [name_of(i) for i in list(CURRENCY_ITEMS) + list(NAMED_CURRENCIES)
                if name_of(i) and re.search(r"\b%s\b" % re.escape(name_of(i).lower()), texts.get(text, "").lower())]
        if said:
            found.append("text %d (%s) is \"%s\": it names %s" % (text, uses, texts.get(text), said[0]))
    for text, item in CURRENCY_TEXTS:
        if texts.get(text) != name_of(item):
            found.append("text %d is \"%s\": it names item %d's currency, \"%s\"" % (text, texts.get(text), item, name_of(item)))
    for sprite, where in NAMED_SPRITES.items():
        if sprite not in atlas:
            found.append("the sprite %s (%s) is not in the UI atlas" % (sprite, where))

    for file, amount, name, item in NAMED_AMOUNTS:
        labels = [n for n in named(files, file, name) if n.get("text")]
        if not named(files, file, amount):
            found.append("%s has no label %s" % (file, amount))
        elif not labels:
            found.append("%s: the amount %s has no name beside it (%s)" % (file, amount, name))
        elif item is not None and any(n["text"] != name_of(item) for n in labels):
            found.append("%s: the amount %s is named \"%s\", its currency (item %d) \"%s\"" %
                         (file, amount, [n["text"] for n in labels if n["text"] != name_of(item)][0], item, name_of(item)))

    for file, price, icon, item in PRICE_ICONS:
        nodes = named(files, file, icon)
        alias = nodes[0].get("sprite") if nodes else None
        sprite = next((n["with"]["name"] for n in walk(files[file]) if n.get("make") == "ui-sprite" and n.get("with", {}).get("as") == alias), None)
        want = looks.get("icon_%s" % items.get(item, {}).get("iconNumber"))
        if not named(files, file, price) or sprite is None or looks.get(sprite) != want:
            found.append("%s: the price %s has no icon of item %d's currency beside it (%s: %s)" % (file, price, item, icon, sprite))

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
    # A tip fades to the notice window's fade alpha a second after it shows and stays to its third:
    # faded out, a sentence goes before it is read.
    for node in walk(files["dialogs.json"]):
        notice = node.get("NoticeWindow") if isinstance(node.get("NoticeWindow"), dict) else None
        if notice is not None and notice.get("fadeAlpha", 0) < READABLE_TIP_ALPHA:
            found.append("dialogs.json: the notice tips fade to %s, out of reading before their life ends (at least %s)" %
                         (notice.get("fadeAlpha", 0), READABLE_TIP_ALPHA))
    found += see_through_panels(files)
    # A dimmed tip still hides what lies behind it: under its back (which dims with it) an opaque
    # picture of its own, or the buttons and rows it passes over show through it as if over it.
    for tip, back in (("Tip0", "TipBack0"), ("Tip1", "TipBack1")):
        for node in named(files, "dialogs.json", tip):
            children = [c for c in node.get("children", []) if isinstance(c, dict)]
            names = [c.get("name") for c in children]
            before = children[:names.index(back)] if back in names else []
            opaque = any(isinstance(comp, dict) and isinstance(comp.get("Image"), dict) and
                         (comp["Image"].get("m_Color") or [1, 1, 1, 1])[3] >= 1
                         for c in before for comp in c.get("components", []))
            if not opaque:
                found.append("dialogs.json: the notice tip %s has no opaque picture under its back %s: dimmed, it shows what lies behind it" % (tip, back))
    # An option's Upgrade raises the counter its row names: two rows of a role on one counter rise
    # together for one payment.
    counters = {}
    for row in tables(files, "Mod4Sub23Row"):
        if row.get("actionId"):
            key = (row.get("roleType"), row.get("value1"))
            if key in counters:
                found.append("the options %s and %s of role type %s share counter %s: one Upgrade raises both" %
                             (counters[key], row.get("actionId"), key[0], key[1]))
            else:
                counters[key] = row.get("actionId")
    return found


def main():
    return sample_reach.check_main(__doc__, 2, failures,
                                   "the sample's texts, names, icons and colours say what its screens show")


if __name__ == "__main__":
    sys.exit(main())
