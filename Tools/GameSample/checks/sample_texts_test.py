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

    def test_a_family_read_by_a_base_needs_each_of_its_texts_where_its_reader_is_live(self):
        kept = check_sample_texts.FAMILIES
        check_sample_texts.FAMILIES = [("Win7View::OnOpen", range(700200, 700203), "a demo rank"),
                                       ("Win7View::NoSuchReader", range(700300, 700302), "never read")]
        try:
            found = self.missing()
        finally:
            check_sample_texts.FAMILIES = kept
        self.assertTrue({700200, 700201, 700202} <= set(found), sorted(found))
        self.assertFalse({700300, 700301} & set(found))
        self.assertEqual(found[700201][0][2:], ("Win7View::OnOpen", "a demo rank"))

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
        # The server's features: none refuse with a code in place here.
        os.makedirs(os.path.join(self.root, "Tools/TestGameServer/Game"))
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


# A feature of the server refusing with codes it names in place (a constant of its file, a number,
# one in a variable, a marker before its code), and the game's handlers of those replies: (7,3)'s
# full bag goes to the shared words, its 6 is worded, (7,4)'s refusal is read as done or not, (7,5)'s
# code has no case, (7,6) is counted by its row in the table.
FEATURE = r"""
constexpr uint8_t kFull = 4;
constexpr uint8_t kLate = 6;
bool OnThree(Request& r, int code)
{
    if (full) { r.Refuse(7, 3, ByteWriter().U8(kFull)); return true; }
    if (late) { r.Refuse(7, 3, ByteWriter().U8(kLate)); return true; }
    r.Refuse(7, 3, ByteWriter().U8(code));
    r.Refuse(7, 3, ByteWriter().U8(kFull).U8(code));
    r.Refuse(7, 4, ByteWriter().U8(2));
    r.Refuse(7, 5, ByteWriter().U8(3));
    r.Refuse(7, 6, ByteWriter().U8(9));
    return true;
}
"""

REPLIES = r"""
void NetManager::OnMsg_7_3(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    switch (result)
    {
        case 1: Done(); break;
        case 6: NoticeText(700050); break;
        case 2:
        case 4: Refusal("(7,3)", result); break;
        default: break;
    }
}

void NetManager::OnMsg_7_4(NetMessage& m)
{
    if (PacketIO::ReadByte(m.Payload) != 1)
        ShowFailure();
}

void NetManager::OnMsg_7_5(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 1)
        Done();
}
"""


class DirectRefusalsTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="sample-refusals-")
        for path, text in (("Tools/TestGameServer/Game/DemoFeature.cpp", FEATURE), ("Game/Network/Replies/Module7Replies.cpp", REPLIES),
                           ("Server/Demo.h", SERVER_CODES), ("Game/Demo/Win7Codes.cpp", GAME_CODES)):
            os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
            with open(os.path.join(self.root, path), "w") as f:
                f.write(text)
        self.table = {(7, 6): ("Server/Demo.h", ("kShort", "kBusy"), (), "Game/Demo/Win7Codes.cpp", ("CodeWords", "Win7View::OnDemoReply"))}

    def tearDown(self):
        shutil.rmtree(self.root)

    def test_a_code_named_in_place_without_words_fails_with_its_line(self):
        found = check_sample_texts.unworded_codes(self.root, self.table)
        self.assertEqual([line.split(" (")[0] for line in found], ["(7,3) code 4", "(7,5) code 3"], found)
        lines = FEATURE.split("\n")
        where = found[0].split(", ")[1].split(")")[0]
        self.assertEqual(where.split(":")[0], "Tools/TestGameServer/Game/DemoFeature.cpp")
        self.assertIn("U8(kFull))", lines[int(where.split(":")[1]) - 1])
        self.assertIn("in NetManager::OnMsg_7_3 of Game/Network/Replies/Module7Replies.cpp", found[0])

    def test_worded_codes_and_rows_by_constant_pass(self):
        path = os.path.join(self.root, "Game/Network/Replies/Module7Replies.cpp")
        with open(path, "w") as f:
            f.write(REPLIES.replace("case 2:\n        case 4: Refusal", "case 4: NoticeText(700051); break;\n        case 2: Refusal")
                    .replace("if (result == 1)", "if (result == 3)\n        NoticeText(700052);\n    if (result == 1)"))
        self.assertEqual(check_sample_texts.unworded_codes(self.root, self.table), [])
        # A range a branch words, and a text by the code's offset, word their codes; a range that is
        # only logged or given the shared words does not.
        worded = lambda body: check_sample_texts.worded_codes("void F(uint8_t result)\n{\n" + body + "\n}\n", ("F",))
        self.assertEqual(worded("if (result >= 2 && result <= 4)\n    NoticeText(700053);"), {2, 3, 4})
        self.assertEqual(worded("if (result >= 2 && result <= 4)\n    Logged(\"(7,5)\", \"result\", result);"), set())
        self.assertEqual(worded("if (result >= 2 && result <= 4) Refusal(\"(7,5)\", result);"), set())
        self.assertEqual(len(worded("NoticeText(700100 + result);")), 256)
        # A row's constant the server's file lacks is told.
        table = {(7, 6): ("Server/Demo.h", ("kShort", "kGone"), (), "Game/Demo/Win7Codes.cpp", ("CodeWords",))}
        self.assertEqual(check_sample_texts.unworded_codes(self.root, table), ["(7,6): Server/Demo.h names no code kGone"])


if __name__ == "__main__":
    unittest.main()
