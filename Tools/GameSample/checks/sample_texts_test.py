#!/usr/bin/env python3
"""The text census of check_sample_texts.py over small sources written for it: the ids it must find
missing (a lookup by a number, by a constant and through a parameter, a constant shown in a label,
an option of a table of ids, a reply's code turned into words, a refusal without a text of its own
and its shared words) with the file and line that name each, and those it must pass over (a text the
content has, a base a code is added to, an id only compared with, a function no live code calls);
and the codes a server sends for a reply that the game does not word, with the server's file and line.

    sample_texts_test.py
"""
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_sample_texts  # noqa: E402
import sample_reach  # noqa: E402

# Window 7's view: its button (OnOpen, the content's call) shows what the ids below stand for.
VIEW = r'''
#include "Game/Demo/Win7View.h"

namespace Game
{
namespace
{
constexpr int32_t kTitleText = 700001;
constexpr int32_t kHintText = 700002;
constexpr int32_t kKindTextBase = 700100;
constexpr int32_t kNoneText = 700003;
constexpr int32_t kOptionTexts[3] = {700011, 700012, 700013};
constexpr int32_t kDeadText = 700004;

void Label(int32_t id) { Write(label, GameText::GetText(id)); }

int32_t CodeText(uint8_t code)
{
    switch (code)
    {
    case 2: return 700021;
    case 3: return 700022;
    default: return -1;
    }
}
} // namespace

void Win7View::OnOpen()
{
    Write(title, GameText::GetText(kTitleText));
    Write(count, GameText::GetTextWith(700005, 3));
    Label(700006);
    int32_t popup = kHintText;
    ShowPopup(popup);
    Write(kind, GameText::GetText(kKindTextBase + kind));
    if (id == kNoneText)
        return;
    for (int32_t i = 0; i < 3; ++i)
        Write(options[i], GameText::GetText(kOptionTexts[i]));
    Write(known, GameText::GetText(700007));
}

void Win7View::OnReply(uint8_t code)
{
    GameUtil::ShowRefusal(CodeText(code), code, "(7,1)");
}

void Win7View::Unused()
{
    Write(title, GameText::GetText(kDeadText));
    Write(title, GameText::GetText(700008));
}
} // namespace Game
'''

REFUSALS = r'''
namespace Game::GameUtil
{
constexpr int32_t kRefusalText = 700031;
void ShowRefusal(int32_t textId, int32_t code, std::string_view reply) { Notice(RefusalWords(textId, code, reply)); }
}
'''

# The content: window 7's button calling OnOpen and OnReply, and the texts the sample has.
CONTENT = {"prefabs": [{"name": "Wn007", "asset": "Wn007.prefab", "components": [{"Win7View": {}}],
                        "children": [{"name": "Open", "m_MethodName": "OnOpen"}, {"name": "Reply", "m_MethodName": "OnReply"}]}],
           "TextRow": [{"id": 700007, "text": "Known"}, {"id": 700012, "text": "Second option"}]}


class TextCensusTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="sample-texts-")
        for path, text in (("Game/Demo/Win7View.cpp", VIEW), ("Game/Demo/Win7View.h", "class Win7View : public UIWindow {};"),
                           ("Game/Text/Refusals.cpp", REFUSALS)):
            os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
            with open(os.path.join(self.root, path), "w") as f:
                f.write(text)
        self.content = os.path.join(self.root, "Content")
        os.makedirs(self.content)
        with open(os.path.join(self.content, "demo.json"), "w") as f:
            json.dump(CONTENT, f)

    def tearDown(self):
        shutil.rmtree(self.root)

    def missing(self):
        sources = sample_reach.Sources(self.root)
        methods, classes = sample_reach.content_methods(self.content)
        live = sample_reach.live_functions(sources, methods, set(), classes)
        census = check_sample_texts.Census(sources, live)
        return {text: sites for text, sites in check_sample_texts.missing(census, sample_reach.sample_texts(self.content))}

    def test_finds_each_way_the_code_shows_a_text(self):
        found = self.missing()
        # The title's constant, the count's number, the label's parameter, the hint's constant, the
        # options without a row, both codes of the reply, the shared words of a code without one.
        self.assertEqual(sorted(found), [700001, 700002, 700005, 700006, 700011, 700013, 700021, 700022, 700031])

    def test_names_the_file_and_line(self):
        found = self.missing()
        lines = VIEW.split("\n")
        path, line, who, _ = found[700005][0]
        self.assertEqual((path, who), ("Game/Demo/Win7View.cpp", "Win7View::OnOpen"))
        self.assertIn("700005", lines[line - 1])
        path, line, _, how = found[700011][0]
        self.assertIn("kOptionTexts", lines[line - 1])
        self.assertIn("kOptionTexts", how)
        report = check_sample_texts.report(sorted(found.items()))
        self.assertTrue(any(r.startswith("text 700021 has no text row: Game/Demo/Win7View.cpp:") for r in report), report)

    def test_passes_bases_marks_and_dead_code(self):
        found = self.missing()
        for text in (700100, 700003, 700004, 700008, 700007, 700012):
            self.assertNotIn(text, found)


# A server's codes of a reply and the game's words of them: 10 and 12 have none (12 falls to the words
# of an unknown code), 13 goes into words by a comparison, 0 is a code the server never sends.
SERVER_CODES = r'''
namespace DemoResult
{
constexpr uint8_t kDone = 1;
// A refusal the game words.
constexpr uint8_t kShort = 7;
constexpr uint8_t kBadRequest = 10;
constexpr uint8_t kNotNow = 12;
constexpr uint8_t kBusy = 13;
constexpr uint8_t kNotModelled = 0;
}
constexpr uint8_t kOutside = 14;
'''

GAME_CODES = r'''
int32_t CodeWords(uint8_t code)
{
    switch (code)
    {
    case 1: case 9: return 0;
    case 7: return 700041;
    case 12: return -1;
    default: return -1;
    }
}

void Win7View::OnDemoReply(uint8_t code)
{
    if (code == 13)
        Notice(700042);
    // "case 10:" in a text is not a case.
    Notice(CodeWords(code), "case 10:");
}
'''


class ServerCodesTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="sample-codes-")
        for path, text in (("Server/Demo.h", SERVER_CODES), ("Game/Demo/Win7Codes.cpp", GAME_CODES)):
            os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
            with open(os.path.join(self.root, path), "w") as f:
                f.write(text)
        self.table = {(7, 2): ("Server/Demo.h", "DemoResult", ("kNotModelled",), "Game/Demo/Win7Codes.cpp",
                               ("CodeWords", "Win7View::OnDemoReply"))}

    def tearDown(self):
        shutil.rmtree(self.root)

    def test_a_code_the_server_sends_without_words_fails(self):
        found = check_sample_texts.unworded_codes(self.root, self.table)
        self.assertEqual([line.split(" (")[0] for line in found], ["(7,2) code 10", "(7,2) code 12"], found)
        lines = SERVER_CODES.split("\n")
        where = found[0].split(", ")[1].split(")")[0]
        self.assertEqual(where.split(":")[0], "Server/Demo.h")
        self.assertIn("kBadRequest", lines[int(where.split(":")[1]) - 1])

    def test_worded_codes_pass(self):
        path = os.path.join(self.root, "Game/Demo/Win7Codes.cpp")
        with open(path, "w") as f:
            f.write(GAME_CODES.replace("case 12: return -1;", "case 10: case 12: return 700043;"))
        self.assertEqual(check_sample_texts.unworded_codes(self.root, self.table), [])
        # A table naming a namespace the server's file lacks says so.
        table = {(7, 2): ("Server/Demo.h", "OtherResult", (), "Game/Demo/Win7Codes.cpp", ("CodeWords",))}
        self.assertEqual(check_sample_texts.unworded_codes(self.root, table), ["(7,2): Server/Demo.h names no namespace OtherResult"])


if __name__ == "__main__":
    unittest.main()
