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

Each id missing from CONTENT's text rows fails with where the code names it (file and line). Exit code
0 when every one is there.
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
    if found:
        return 1
    print("the sample has the %d texts its code can show" % len(census.shown))
    return 0


if __name__ == "__main__":
    sys.exit(main())
