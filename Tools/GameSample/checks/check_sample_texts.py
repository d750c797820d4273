#!/usr/bin/env python3
"""Every text id the game's live code can show is among the game sample's texts, found without playing:

    check_sample_texts.py ROOT CONTENT

The code is read as sample_reach.py reads it (the functions that may run for the sample: CONTENT's
buttons and components, the replies the game mode of the test game server sends). A text id counts as shown when a live function

- looks it up in the game's text table (GameText's GetText, GetTextWith, GetTextWithArgs and
  ProgressText) by a number, a constant, a choice of two or a parameter its callers fill so;
- names a text constant (`kTimeoutText = 28068`, any `k...Text...` of a text's size), other than as
  the base a code is added to;
- reads a table of text ids (`kTabTexts[3] = {20488, 20127, 21068}`, the options of a box, a class's
  `optionCostTexts{...}`);
- shows a box, a notice or a refusal (sample_reach.box_texts: the texts of reply codes by module,
  a function of a reply's codes or a table of them, and the shared words of a refusal without a text).

Each id missing from CONTENT's text rows fails with where the code names it (file and line).

A reply's codes are counted on both sides too: each code the game mode's server names for a reply (a
refusal with its code in place, a number or a constant of the feature's file, DIRECT_REFUSAL; and the
codes SERVER_CODES names for the replies whose features pass theirs in a variable) the game must turn
into words of its own (a case or a comparison of the functions that word the reply's codes, by default
the reply's handler), so that a refusal the server can name never reaches the player as a bare number
or the shared words. A code the game words only as "could not be done" fails with the server's file
and line.

Exit code 0 when every one is there.
"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_reach  # noqa: E402

# The text table's lookups; GameText's own file forwards its callers' ids and is not read.
LOOKUP_CALL = r"\bGameText::(?:GetText|GetTextWith|GetTextWithArgs|ProgressText)\s*\("
LOOKUP_OWN = ("Game/Text/GameText.cpp",)
# A text constant: a name holding "Text" as a word of its own (not "Texture").
TEXT_CONSTANT = re.compile(r"k\w*Text(?!ur)\w*")
# A table of text ids: a braced list of ids under a name holding "Text" (an array or a class's member).
TEXT_TABLE = re.compile(r"\b(\w*Text(?!ur)\w*)\s*(?:\[[^\]\n]*\])?\s*(?:=\s*)?\{([^{}]*)\}")
# The least text id: smaller numbers are counts, sizes and kinds.
LEAST_TEXT_ID = 1000
# Ids the reading finds that no live code shows, and why.
NOT_SHOWN = {
    20000: "GameUtil::OffsetTextIdM's and OffsetTextIdN's id for 0, which their only callers, OffsetTextM and "
           "OffsetTextN, show as no text",
}

# Families of texts a live function reads by a base and a bounded value, every one of which the
# values it is given can reach: the function's name, the ids, what the value is.
FAMILIES = [
    ("Win105View::GetRankName", range(59001, 59010), "a player's rank, codes 1-9 (the friends' and search rows)"),
]


# The replies whose codes the game mode's server names, and the game's functions that word them:
# (module, sub) -> (the server's file, the namespace of its codes or the names of its constants that
# are the reply's codes, the names of codes it never sends, the game's file, the functions whose cases
# and comparisons name the codes it words).
SERVER_CODES = {
    (3, 31): ("Tools/TestGameServer/Game/Trade.h", "PricedResult", ("kNotModelled",),
              "Game/Module4/Mod3Sub30Ctrl.cpp", ("UseResultText", "Mod3Sub30Ctrl::OnUseReply")),
    # The month's sign-in and its day's bonus; the posts (PostFeature.cpp) send the same codes on the
    # module's other entries.
    (15, 3): ("Tools/TestGameServer/Game/SignInFeature.cpp", ("kNotNow", "kBadRequest", "kBagFull"), (),
              "Game/Module15Lists/Mod15Sub1Ctrl.cpp", ("Mod15Sub1Ctrl::ShowResultMessage",)),
    (15, 4): ("Tools/TestGameServer/Game/SignInFeature.cpp", ("kNotNow", "kBadRequest", "kBagFull"), (),
              "Game/Module15Lists/Mod15Sub1Ctrl.cpp", ("Mod15Sub1Ctrl::ShowResultMessage",)),
    # The posts' entries answer on (15,4) too: a third part keeps their row apart.
    (15, 4, "posts"): ("Tools/TestGameServer/Game/PostFeature.cpp", ("kNotNow", "kBadRequest", "kNoRoom"), (),
                       "Game/Module15Lists/Mod15Sub1Ctrl.cpp", ("Mod15Sub1Ctrl::ShowResultMessage",)),
    (3, 11): ("Tools/TestGameServer/Game/DrawFeature.cpp", ("kBagFull", "kRolesFull"), (),
              "Game/Network/Replies/Module3Replies.cpp", ("NetManager::OnMsg_3_11",)),
    (10, 4): ("Tools/TestGameServer/Game/GroupFeature.cpp", ("kRankMayNot", "kNotNow"), (),
              "Game/Network/Replies/Module10Replies.cpp", ("NetManager::OnMsg_10_4",)),
    (10, 6): ("Tools/TestGameServer/Game/GroupFeature.cpp", ("kRankMayNot", "kNotNow"), (),
              "Game/Network/Replies/Module10Replies.cpp", ("NetManager::OnMsg_10_6",)),
    (1, 71): ("Tools/TestGameServer/Game/AccountFeature.cpp", ("kLoginLater",), (),
              "Game/Network/Replies/Module1Replies.cpp", ("NetManager::OnMsg_1_71",)),
    (3, 22): ("Tools/TestGameServer/Game/OfferFeature.cpp", "HandIn", ("kDone",),
              "Game/Network/Replies/Module3Replies.cpp", ("NetManager::OnMsg_3_22",)),
    (3, 53): ("Tools/TestGameServer/Game/RoadFeature.cpp", "Take", ("kDone",),
              "Game/Network/Replies/Module3Replies.cpp", ("NetManager::OnMsg_3_53",)),
    (3, 26): ("Tools/TestGameServer/Game/CraftFeature.cpp", ("kFailed", "kBadRequest", "kNoMaterials", "kNoCoins", "kBagFull"), (),
              "Game/Network/Replies/Module3Replies.cpp", ("NetManager::OnMsg_3_26",)),
    (4, 167): ("Tools/TestGameServer/Game/GiftCodeFeature.cpp", ("kUnknown", "kHadAlready", "kBagFull"), (),
               "Game/Network/Replies/Module4Replies.cpp", ("NetManager::OnMsg_4_167",)),
    (3, 3): ("Tools/TestGameServer/Game/ShopFeature.cpp", ("kShortOfPrice", "kBadGoods", "kNoRoom", "kLocked", "kLimitReached"), (),
             "Game/Network/Replies/Module3Replies.cpp", ("NetManager::OnMsg_3_3",)),
    (4, 51): ("Tools/TestGameServer/Game/TimedSlotFeature.cpp", ("kNothingHeld", "kStillRunning", "kNoRoom", "kNotOne"), (),
              "Game/Network/Replies/Module4Replies.cpp", ("NetManager::OnMsg_4_51",)),
}
# The refusals a feature of the game mode sends with a code it names in place, a number or a
# constant of its file: r.Refuse(M, S, ByteWriter().U8(CODE)...). Every one is in the census, worded by
# the reply's row above or else by the game's handler of the reply, NetManager::OnMsg_M_S of
# Game/Network/Replies/ModuleMReplies.cpp. A code the feature passes in a variable is counted by its
# reply's row. The refusals below carry no code.
SERVER_FEATURES = "Tools/TestGameServer/Game"
DIRECT_REFUSAL = re.compile(r"\.Refuse\(\s*(\d+)\s*,\s*(\d+)\s*,\s*ByteWriter\(\)\s*\.U8\(\s*(\w+)\s*\)(\s*\.U8\()?")
NOT_CODES = {
    (3, 30): "an empty answer: its byte is the count of its list, 0",
}
# A case that hands its code to the shared words of a refusal (Refusal(pair, code), ShowRefusal with no
# text of its own) words nothing.
SHARED_WORDS = r"(?:return\s+)?(?:GameUtil::)?(?:Refusal|ShowRefusal)\s*\(\s*(?:\"[^\"]*\"|0\s*,)"
# A function's body: its name, its parameters, then its braces.
FUNCTION_HEAD = r"(?<![\w:])%s\s*\([^;{}]*\)\s*(?:const\s*)?\{"


def braced(text, start):
    """The text of the braces opening at start, both included."""
    depth = 0
    for i in range(start, len(text)):
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        if depth == 0:
            return text[start:i + 1]
    return text[start:]


def worded_codes(text, functions):
    """The codes the functions of a file word: a case that returns a text or shows one, a comparison
    with the code (a case that falls to "code N" is not one)."""
    codes = set()
    for name in functions:
        m = re.search(FUNCTION_HEAD % re.escape(name), text)
        if not m:
            continue
        body = braced(text, m.end() - 1)
        for case in re.finditer(r"\bcase\s+(\d+)\s*:((?:\s*case\s+\d+\s*:)*)\s*(return\s+-\s*1\b|%s)?" % SHARED_WORDS, body):
            if not case.group(3):
                codes.add(int(case.group(1)))
                codes.update(int(c) for c in re.findall(r"\d+", case.group(2)))
        codes.update(int(c) for c in re.findall(r"\b(?:code|result)\s*==\s*(\d+)", body))
        # A range of codes a branch words (not one that only logs them or gives them the shared words),
        # and a text of each code by its offset from a base id (the text census checks the ids).
        for low, high in re.findall(r"\b(?:code|result)\s*>=\s*(\d+)\s*&&\s*(?:code|result)\s*<=\s*(\d+)\s*\)\s*(?!\s*(?:Logged|%s))" % SHARED_WORDS, body):
            codes.update(range(int(low), int(high) + 1))
        if re.search(r"\bNoticeText\(\s*\d+\s*\+\s*(?:code|result)\s*\)", body):
            codes.update(range(256))
        # A reply read as done or not (its byte != 1) words every other code in the branch it takes.
        for c in re.findall(r"(?:\b(?:code|result)|\))\s*!=\s*(\d+)\s*\)", body):
            codes.update(v for v in range(256) if v != int(c))
    return codes


def direct_refusals(root, table):
    """[(module, sub, code, name, path, line)] of the refusals the game mode's features send with a code
    they name in place, those of a reply the table counts left to it."""
    found = []
    folder = os.path.join(root, SERVER_FEATURES)
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".cpp"):
            continue
        path = os.path.join(SERVER_FEATURES, name)
        with open(os.path.join(root, path)) as f:
            text = sample_reach.blank_strings(f.read())
        for m in DIRECT_REFUSAL.finditer(text):
            module, sub, code = int(m.group(1)), int(m.group(2)), m.group(3)
            # A code followed by another byte is a marker before the code (kError, then the code).
            if any(key[:2] == (module, sub) for key in table) or (module, sub) in NOT_CODES or m.group(4):
                continue
            if code.isdigit():
                value = int(code)
            else:
                constant = re.search(r"\bconstexpr\s+\w+\s+%s\s*=\s*(\d+)\s*;" % re.escape(code), text)
                if not constant:
                    continue
                value = int(constant.group(1))
            found.append((module, sub, value, code, path, text.count("\n", 0, m.start()) + 1))
    return found


def unworded_codes(root, table=None):
    """["(M,S) code N (NAME, path:line) has no words of its own in FUNCTIONS"] of the codes the server
    sends that the game does not word."""
    table = SERVER_CODES if table is None else table
    found = []
    for module, sub, value, name, path, line in direct_refusals(root, table):
        game = "Game/Network/Replies/Module%dReplies.cpp" % module
        handler = "NetManager::OnMsg_%d_%d" % (module, sub)
        try:
            with open(os.path.join(root, game)) as f:
                worded = worded_codes(sample_reach.blank_strings(f.read()), (handler,))
        except OSError:
            worded = set()
        if value not in worded:
            found.append("(%d,%d) code %d (%s, %s:%d) has no words of its own in %s of %s" %
                         (module, sub, value, name, path, line, handler, game))
    for (module, sub, *_), (server, space, unsent, game, functions) in sorted(table.items()):
        with open(os.path.join(root, server)) as f:
            server_text = f.read()
        with open(os.path.join(root, game)) as f:
            worded = worded_codes(sample_reach.blank_strings(f.read()), functions)
        if isinstance(space, str):
            m = re.search(r"\bnamespace\s+%s\s*\{" % re.escape(space), server_text)
            if not m:
                found.append("(%d,%d): %s names no namespace %s" % (module, sub, server, space))
                continue
            start, block = m.end() - 1, braced(server_text, m.end() - 1)
            codes = list(re.finditer(r"\bconstexpr\s+\w+\s+(k\w+)\s*=\s*(\d+)\s*;", block))
        else:
            start, block, codes = 0, server_text, []
            for name in space:
                code = re.search(r"\bconstexpr\s+\w+\s+(%s)\s*=\s*(\d+)\s*;" % re.escape(name), server_text)
                if not code:
                    found.append("(%d,%d): %s names no code %s" % (module, sub, server, name))
                    continue
                codes.append(code)
        for code in codes:
            name, value = code.group(1), int(code.group(2))
            if name in unsent or value in worded:
                continue
            line = server_text.count("\n", 0, start + code.start()) + 1
            found.append("(%d,%d) code %d (%s, %s:%d) has no words of its own in %s of %s" %
                         (module, sub, value, name, server, line, " or ".join(functions), game))
    return found


def line_of(sources, path, at):
    """The line of an offset of a file's text (comments blanked, lines kept)."""
    return sources.files[path].count("\n", 0, at) + 1


class Census:
    """{text id: [(path, line, function or constant, how)]} of what the live code can show."""

    def __init__(self, sources, live):
        self.sources, self.live = sources, live
        self.shown = collections.defaultdict(list)
        self.mentioning = collections.defaultdict(list)
        for f in live:
            for w in set(re.findall(r"\bk\w*Text\w*", f.body)):
                self.mentioning[w].append(f)
        self._lookups()
        self._constants()
        self._tables()
        self._boxes()
        self._families()

    def add(self, text, path, at, who, how):
        if text >= LEAST_TEXT_ID:
            self.shown[text].append((path, line_of(self.sources, path, at), who, how))

    def _where(self, f, text):
        """The offset in f's file where its body names the text (its number or a constant of it)."""
        body = f.body
        m = re.search(r"(?<![\w.])%d(?![\w.])" % text, body)
        if not m:
            names = [n for n, defs in self.sources.constants.items() if any(v == text for _, v in defs)]
            m = next((x for x in (re.search(r"\b%s\b" % re.escape(n), body) for n in names) if x), None)
        return f.start + (m.start() if m else 0)

    def _lookups(self):
        resolved, unresolved = sample_reach.find_sites(self.sources, self.live, LOOKUP_CALL, [0], LOOKUP_OWN)
        for values, functions in resolved.items():
            for f in functions:
                self.add(values[0], f.path, self._where(f, values[0]), f.name, "looked up")
        # An id the call works out from a reply's code (a function of its codes' texts, a table).
        for site in unresolved:
            f = site.function
            m = re.search(r"\((.*)\)$", site.text, re.S)
            argument = sample_reach.call_arguments(site.text, site.text.index("("))[0] if m else ""
            for text, what in sample_reach.code_texts(self.sources, self.live, argument, f):
                self.add(text, f.path, self._where(f, text), f.name, what)

    def _constants(self):
        for name, defs in self.sources.constants.items():
            if not TEXT_CONSTANT.fullmatch(name):
                continue
            for path, value in defs:
                if value < LEAST_TEXT_ID:
                    continue
                for f in self.mentioning.get(name, ()):
                    if self.sources.resolve(name, f.path) != value:
                        continue
                    # A base a code is added to names the family, not a text of its own; an id compared
                    # with is a mark (the id that shows nothing).
                    plain = sample_reach.blank_strings(f.body)
                    named = [m for m in re.finditer(r"\b%s\b" % re.escape(name), f.body)
                             if not re.match(r"\s*([+-]\s*\w|[=!]=)", plain[m.end():])
                             and not re.search(r"([+]|[=!]=)\s*$", plain[:m.start()])]
                    if named:
                        self.add(value, f.path, f.start + named[0].start(), f.name, "its constant " + name)
                        break

    def _tables(self):
        live_words = collections.defaultdict(list)
        for f in self.live:
            for w in set(re.findall(r"\b\w*Text\w*\b", f.body)):
                live_words[w].append(f)
        for path, text in self.sources.files.items():
            plain = sample_reach.blank_strings(text)
            for m in TEXT_TABLE.finditer(plain):
                name, items = m.group(1), m.group(2).split(",")
                values = [self.sources.resolve(i, path) for i in items if i.strip()]
                if not values or any(v is None for v in values) or not any(v >= LEAST_TEXT_ID for v in values):
                    continue
                readers = [f for f in live_words.get(name, []) if f.path == path or
                           os.path.splitext(f.path)[0] == os.path.splitext(path)[0] or path in self.sources.includes.get(f.path, ())]
                if readers:
                    for v in values:
                        self.add(v, path, m.start(), readers[0].name, "an entry of " + name)

    def _boxes(self):
        how = {}
        texts, _ = sample_reach.box_texts(self.sources, self.live, how)
        for text, functions in texts.items():
            f = functions[0]
            self.add(text, f.path, self._where(f, text), f.name, how.get(text, "shown in a box or notice"))


    def _families(self):
        for name, ids, what in FAMILIES:
            for f in self.live:
                if f.name == name:
                    for text in ids:
                        self.add(text, f.path, f.start, f.name, what)
                    break


def missing(census, rows):
    """[(text id, its sites)] of the census's texts that have no row, in order of id."""
    return [(text, sites) for text, sites in sorted(census.shown.items()) if text not in rows and text not in NOT_SHOWN]


def report(found):
    lines = []
    for text, sites in found:
        path, line, who, how = sites[0]
        more = " and %d more places" % (len(sites) - 1) if len(sites) > 1 else ""
        lines.append("text %d has no text row: %s:%d (%s, %s)%s" % (text, path, line, who, how, more))
    return lines


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    root, content = (os.path.abspath(a) for a in sys.argv[1:3])
    sources = sample_reach.Sources(root)
    methods, classes = sample_reach.content_methods(content)
    live = sample_reach.live_functions(sources, methods, sample_reach.game_mode_replies(root), classes)
    census = Census(sources, live)
    found = missing(census, sample_reach.sample_texts(content))
    for line in report(found):
        print("FAILED: " + line)
    codes = unworded_codes(root)
    for line in codes:
        print("FAILED: " + line)
    if found or codes:
        return 1
    print("the sample has the %d texts its code can show" % len(census.shown))
    return 0


if __name__ == "__main__":
    sys.exit(main())
