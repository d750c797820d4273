#!/usr/bin/env python3
"""The reading of sample_reach.py over small sources written for it: the sends it must find (through
a file's own helper after record macros without semicolons, a choice between two subs, a behaviour's
Update that the engine calls by name) and those it must leave (another file's helper of the same
name), a send whose request it cannot tell, which check_sample_reach.py reports, and the texts of
a dialog shortcut that shares its name with a window's function of text ids.

    sample_reach_test.py
"""
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
import sample_reach  # noqa: E402

GROUP = r'''
#include "Game/Group/GroupCtrl.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(GroupCtrl, "Assembly-CSharp.dll", "", "GroupCtrl") {}
GAME_DEFINE_RECORD(GroupBrief, "", "GroupBrief", GAME_GROUP_BRIEF_FIELDS)
GAME_DEFINE_RECORD(GroupInfo, "", "GroupInfo", GAME_GROUP_INFO_FIELDS)

namespace
{
constexpr uint8_t kModule = 10;

void Send(uint8_t sub) { NetManager::SendRequest(kModule, sub, true); }
} // namespace

void GroupCtrl::RequestList() { Send(1); }
void GroupCtrl::Leave() { Send(8); }
void GroupCtrl::Answer(uint8_t answer) { Send(answer == 1 ? 6 : 4); }
void GroupCtrl::FromTable(uint8_t row) { NetManager::SendRequest(kModule, Rows::SubOf(row), true); }
} // namespace Game
'''

GROUP_HEADER = r'''
namespace Game
{
class GroupCtrl
{
public:
    void RequestList();
    void Leave();
    void Answer(uint8_t answer);
    void FromTable(uint8_t row);
};
}
'''

# A file with a helper of the same name that sends its own module's requests, and a caller of its own
# Send that must not be taken for the group's.
SHOP = r'''
namespace Game
{
namespace
{
void Send(uint8_t sub) { NetManager::SendRequest(3, sub, true); }
}
void ShopCtrl::Buy() { Send(10); }
void ShopCtrl::Other() { Send(58); }
}
'''

HOLD = r'''
namespace Game
{
ZORVO_DEFINE_CLASS_IN(HoldView, "Assembly-CSharp.dll", "", "HoldView")
{
    ZORVO_METHOD(Update);
}

void HoldView::Update() { StepHold(); }
void HoldView::StepHold() { m_Hold.Step(); }
void ActionHold::Step() { SendUpgrade(); }
void ActionHold::SendUpgrade() { NetManager::SendRequest(4, 22, true); }
}
'''

HOLD_HEADER = r'''
namespace Game
{
class ActionHold
{
public:
    void Step();
    void SendUpgrade();
};
class HoldView : public ZorvoEngine::MonoBehaviour
{
    void Update();
    void StepHold();
    ActionHold m_Hold;
};
}
'''

# A window's own ShowDialog of text ids, and the dialog shortcut of the same name that takes the
# texts themselves: the texts of both are found.
CHAT = r'''
namespace Game
{
void ChatView::ShowDialog(int32_t titleId, int32_t textId)
{
    GameUtil::ShowDialog(GameText::GetText(titleId), GameText::GetText(textId), nullptr, 0);
}
void ChatView::Ask() { ShowDialog(701, 702); }
}
'''

TALENT = r'''
namespace Game
{
namespace
{
constexpr int32_t kResetTitle = 801;
constexpr int32_t kReset = 802;
}
void TalentModel::Reset()
{
    GameUtil::ShowDialog(GameText::GetText(kResetTitle), GameText::GetTextWith(kReset, 3), nullptr, 0);
}
}
'''

# An answer's codes and their texts: a function of codes, a local set from it, a table of ids, a base
# plus the code within the range tested (or outside which the function returns), a code's own text id handed to the shared refusal, and the
# shared words of a code without one; a function of small numbers (a slot's kind) is no table of
# texts.
REFUSALS = r'''
namespace Game
{
namespace GameUtil
{
constexpr int32_t kRefusalText = 990002;
}
void GameUtil::ShowRefusal(int32_t textId, int32_t code, std::string_view reply)
{
    ShowMessage(RefusalWords(textId, code, reply), kMessageNotice);
}
namespace
{
int32_t UseResultText(uint8_t code)
{
    switch (code)
    {
    case 2: return 980069;
    case 3: case 4: return 980070;
    default: return 0;
    }
}
int32_t SlotKind(uint8_t slot)
{
    switch (slot)
    {
    case 1: return 110;
    default: return 115;
    }
}
void ShowText(int32_t textId, uint8_t code) { GameUtil::ShowRefusal(textId, code, "(3,31)"); }
}
void UseCtrl::OnUseReply(uint8_t code)
{
    const int32_t text = UseResultText(code);
    if (text > 0)
        ShowText(text, code);
    else
        ShowText(0, code);
    GameUtil::ShowMessage(KindText(SlotKind(code)), kMessageNotice);
}
void NoticeText(int32_t id) { Notice(Text(id)); }
void UseCtrl::OnGift(uint8_t result)
{
    if (result >= 1 && result <= 2)
        NoticeText(230665 + result);
}
constexpr int32_t kKinds = 4;
void UseCtrl::ShowKindLocked(int32_t kind)
{
    if (kind < 2 || kind > kKinds)
        return;
    NoticeText(240870 + kind - 2);
}
void UseCtrl::OnTravel(int32_t code)
{
    static const int32_t kIds[] = {21665, 21666};
    if (code >= 2 && code <= 3)
        GameUtil::ShowRefusal(kIds[code - 2], code, "of the travel");
}
namespace
{
constexpr int32_t kJoinTexts[4] = {0, 250101, 250102, 0};
int32_t CodeText(const int32_t (&table)[4], uint8_t code) { return code < 4 ? table[code] : 0; }
void JoinNotice(int32_t text)
{
    if (text != 0)
        NoticeText(text);
}
}
void UseCtrl::OnJoin(uint8_t code) { JoinNotice(CodeText(kJoinTexts, code)); }
void UseCtrl::OnApply(uint8_t code)
{
    static constexpr int32_t kTexts[3] = {0, 250201, 250202};
    if (const int32_t text = CodeText(kTexts, code))
        TextArgs::NoticeText(text);
}
}
'''

# A table that calls the group's members, so that they are live.
CALLS = r'''
#include "Game/Group/GroupCtrl.h"
namespace Game
{
void Calls()
{
    GroupCtrl::Instance()->RequestList();
    GroupCtrl::Instance()->Leave();
    GroupCtrl::Instance()->Answer(1);
    GroupCtrl::Instance()->FromTable(2);
    ShopCtrl::Instance()->Buy();
    ChatView::Instance()->Ask();
    TalentModel::Instance()->Reset();
    UseCtrl::Instance()->OnUseReply(2);
    UseCtrl::Instance()->OnTravel(2);
    UseCtrl::Instance()->OnGift(1);
    UseCtrl::Instance()->ShowKindLocked(3);
    UseCtrl::Instance()->OnJoin(1);
    UseCtrl::Instance()->OnApply(1);
}
const Entry kEntries[] = {{&Calls}};
}
'''


# The draw window's sends: a forwarder whose guards turn back the modes its token draws pass (0, 1),
# the priced modes a local of a switch's case gives (index - 1 under `case 3: case 4:`), and a local
# constant of one function beside the file's constant of the same name.
DRAW = r'''
namespace Game
{
namespace
{
constexpr uint8_t kPricedSub = 40;
}

void DrawCtrl::SendDraw(uint8_t kind, uint8_t mode)
{
    if (mode == 0 || mode == 1)
    {
        NetManager::SendRequest(3, 11, true);
        return;
    }
    NetManager::SendRequest(3, mode, true);
}

void DrawView::DrawChecks(int32_t need, uint8_t mode) { DrawCtrl::Instance()->SendDraw(1, mode); }

void DrawView::OnButton(int32_t index)
{
    switch (index)
    {
    case 1: DrawChecks(1, 0); return;
    case 2: DrawChecks(10, 1); return;
    case 3:
    case 4:
    {
        const uint8_t entry = static_cast<uint8_t>(index - 1);
        DrawCtrl::Instance()->SendDraw(1, entry);
        NetManager::SendRequest(6, entry, true);
        return;
    }
    case 5:
        Prepare();
    case 6:
        NetManager::SendRequest(10, index, true);
        return;
    default: return;
    }
}

void DrawView::Option(int32_t option)
{
    if (option < 1 || option > 2 || !Ready())
        return;
    NetManager::SendRequest(7, static_cast<uint8_t>(kPricedSub + option), true);
}

void DrawView::Own()
{
    constexpr uint8_t kPricedSub = 50;
    NetManager::SendRequest(8, kPricedSub, true);
}

void DrawView::Shared() { NetManager::SendRequest(9, kPricedSub, true); }
} // namespace Game
'''


class SampleReachReading(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="sample-reach-")
        files = {"Game/Group/GroupCtrl.cpp": GROUP, "Game/Group/GroupCtrl.h": GROUP_HEADER, "Game/Shop/ShopCtrl.cpp": SHOP,
                 "Game/Roles/HoldView.cpp": HOLD, "Game/Roles/HoldView.h": HOLD_HEADER, "Game/Calls.cpp": CALLS,
                 "Game/Chat/ChatView.cpp": CHAT, "Game/Roles/TalentModel.cpp": TALENT,
                 "Game/Text/Refusals.cpp": REFUSALS}
        for path, text in files.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        sources = sample_reach.Sources(self.root)
        live = sample_reach.live_functions(sources, set(), set(), set())
        self.requests, self.unresolved = sample_reach.requests(sources, live)
        self.how = {}
        self.texts, _ = sample_reach.box_texts(sources, live, self.how)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def test_finds_the_sends_of_a_files_own_helper_after_record_macros(self):
        senders = {r: sorted({f.name for f in fs}) for r, fs in self.requests.items()}
        self.assertEqual(senders[(10, 1)], ["GroupCtrl::RequestList"])
        self.assertEqual(senders[(10, 8)], ["GroupCtrl::Leave"])
        # Both subs of a choice.
        self.assertEqual(senders[(10, 6)], ["GroupCtrl::Answer"])
        self.assertEqual(senders[(10, 4)], ["GroupCtrl::Answer"])
        # The other file's helper sends its own module's requests only.
        self.assertEqual(senders[(3, 10)], ["ShopCtrl::Buy"])
        self.assertNotIn((10, 10), self.requests)
        self.assertNotIn((10, 58), self.requests)

    def test_finds_the_send_of_an_update_the_engine_calls_by_name(self):
        self.assertIn((4, 22), self.requests)

    def test_reports_a_send_whose_request_it_cannot_tell(self):
        self.assertEqual([(s.function.name, s.text) for s in self.unresolved],
                         [("GroupCtrl::FromTable", "NetManager::SendRequest(kModule, Rows::SubOf(row), true)")])

    def test_finds_the_texts_of_a_dialog_beside_a_window_function_of_its_name_that_takes_ids(self):
        shown = {t: sorted({f.name for f in fs}) for t, fs in self.texts.items()}
        self.assertEqual(shown.get(701), ["ChatView::Ask"])
        self.assertEqual(shown.get(702), ["ChatView::Ask"])
        self.assertEqual(shown.get(801), ["TalentModel::Reset"])
        self.assertEqual(shown.get(802), ["TalentModel::Reset"])

    def test_finds_the_texts_an_answers_code_reaches_and_the_shared_words_of_a_code_without_one(self):
        self.assertEqual({t: self.how.get(t) for t in (980069, 980070, 21665, 21666, 990002, 230666, 230667, 240870, 240872)},
                         {980069: "code 2 of UseResultText", 980070: "code 3, 4 of UseResultText",
                          21665: "an entry of kIds", 21666: "an entry of kIds", 990002: "the shared words of a refusal",
                          230666: "code 1 of OnGift", 230667: "code 2 of OnGift",
                          240870: "code 2 of ShowKindLocked", 240872: "code 4 of ShowKindLocked"})
        self.assertNotIn(240873, self.texts)
        # A table of the codes' texts handed to the helper that picks the code's entry: declared in
        # the function, or in its file and looked up inside a helper that shows it.
        self.assertEqual({t: self.how.get(t) for t in (250101, 250102, 250201, 250202)},
                         {250101: "an entry of kJoinTexts", 250102: "an entry of kJoinTexts",
                          250201: "an entry of kTexts", 250202: "an entry of kTexts"})
        self.assertEqual(sorted({f.name for f in self.texts[980069]}), ["UseCtrl::OnUseReply"])
        # No text 0, and no slot kinds taken for texts.
        self.assertNotIn(0, self.texts)
        self.assertNotIn(110, self.texts)


class DrawReading(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="sample-reach-draw-")
        os.makedirs(os.path.join(self.root, "Game", "Draw"))
        with open(os.path.join(self.root, "Game", "Draw", "DrawWindow.cpp"), "w") as f:
            f.write(DRAW)
        sources = sample_reach.Sources(self.root)
        self.requests, self.unresolved = sample_reach.requests(sources, sources.functions)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def test_reads_the_values_that_reach_a_send_through_guards_cases_and_locals(self):
        senders = {r: sorted({f.name for f in fs}) for r, fs in self.requests.items()}
        # The priced modes 2 and 3, from the switch's case; the token draws' 0 and 1 are turned back
        # by the forwarder's guard before its priced send.
        self.assertEqual(sorted(r for r in self.requests if r[0] == 3), [(3, 2), (3, 3), (3, 11)])
        self.assertEqual(senders[(3, 2)], ["DrawView::OnButton"])
        self.assertEqual(sorted(r for r in self.requests if r[0] == 6), [(6, 2), (6, 3)])
        # A constant plus an option the guard bounds to 1..2.
        self.assertEqual(sorted(r for r in self.requests if r[0] == 7), [(7, 41), (7, 42)])
        # A function's own constant, and the file's where no function declares one.
        self.assertEqual(sorted(r for r in self.requests if r[0] in (8, 9)), [(8, 50), (9, 40)])
        # A case that the one before falls into is not bounded by its label alone.
        self.assertNotIn(10, {r[0] for r in self.requests})
        self.assertEqual([(s.function.name, s.text) for s in self.unresolved],
                         [("DrawView::OnButton", "NetManager::SendRequest(10, index, true)")])


class WalkLeadsTest(unittest.TestCase):
    """Where a walk's taps lead, named as the explorer names the controls: a row of a list by its
    list, its row and its name (each row a control of its own), any other control by its last name."""

    @staticmethod
    def leads_of(text):
        """walk_leads of a walk of that text."""
        import explore
        folder = tempfile.mkdtemp()
        try:
            walk = os.path.join(folder, "a.walk")
            with open(walk, "w") as f:
                f.write(text)
            return explore.walk_leads(walk)
        finally:
            shutil.rmtree(folder)

    def test_names_a_lists_rows_apart_and_other_controls_by_their_last_name(self):
        leads, _ = self.leads_of("step a\n  tap 114/GridContent/1/Slot0\n  wait window 126\n"
                                 "  tap 114/BackButton\n  tap 114/GridContent/2/Slot1[1]\n  wait window 133\n"
                                 "  tap 36/Panel/TasksContent/0\n  wait window 39\n"
                                 "  tap 5/Panel/Buttons/OkButton[2]\n  wait window 8\n")
        self.assertEqual(leads, {(126, "114/GridContent/1/Slot0"), (133, "114/GridContent/2/Slot1"),
                                 (39, "36/TasksContent/0"), (8, "5/OkButton")})

    def test_a_form_filled_on_the_way_and_the_tabs_it_shows_are_steps_to_the_window_they_lead_to(self):
        leads, reveals = self.leads_of("step a\n  tap 137/SideButton1\n  check shown 137/CreatePanel\n  type 137/NameInput \"Tigers\"\n"
                                       "  tap 137/CreateButton\n  wait reply 10 2\n  tap 137/Tab3\n  wait frames 3\n"
                                       "  tap 137/ConfigContent/0/GoButton\n  wait window 138\n"
                                       "step b\n  tap 15/Tab1\n  tap 15/Tab2\n  tap 15/Tab3\n")
        self.assertEqual(leads, {(138, "137/ConfigContent/0/GoButton")})
        # The side, the button after the name typed, the tab: a chain to the row that leads; tabs
        # that only show one another lead nowhere.
        self.assertEqual(reveals, {("137/SideButton1", "137/CreateButton"), ("137/CreateButton", "137/Tab3"),
                                   ("137/Tab3", "137/ConfigContent/0/GoButton")})


class RowTexts(unittest.TestCase):
    """The texts a role row names by its type and category: a row whose type has no name fails."""

    def test_a_role_rows_type_and_category_need_their_names(self):
        import check_sample_reach  # noqa: E402
        folder = tempfile.mkdtemp()
        try:
            with open(os.path.join(folder, "tables.json"), "w") as f:
                f.write('// the roles\n{"tables": {"RoleRow": [{"id": 6, "type": 1, "category": 1}, '
                        '{"id": 402, "type": 4, "category": 4}],\n'
                        ' "TextRow": [{"id": 20464, "text": "Vanguard"}, {"id": 20190, "text": "Warrior"}, '
                        '{"id": 20193, "text": "Sage"}]}}\n')
            texts = sample_reach.sample_texts(folder)
            self.assertEqual(check_sample_reach.row_text_failures(folder, texts),
                             ["RoleRow 402's type 4 names text 20467 (GetRoleTypeName), which has no text row"])
        finally:
            shutil.rmtree(folder)

    def test_every_text_a_row_names_and_every_row_the_code_names_is_there(self):
        import check_sample_reach  # noqa: E402
        texts = [{"id": 97901, "text": "Heroes"}, {"id": 97902, "text": "Arenas"}, {"id": 97103, "text": "Challenge"},
                 {"id": 97104, "text": "Contest"}, {"id": 97124, "text": "{0} points"}, {"id": 30001, "text": "Sword"}]

        def ranking(key, group, name):
            return {"id": key, "value2": group, "value3": name, "value4": 0, "value7": 97124, "value8": 0}
        whole = [ranking(51, 2, 97103), ranking(52, 2, 97104)]
        cases = [
            ("all there", whole, [], []),
            ("a ranking's name", [ranking(51, 2, 97105), whole[1]], [],
             ["Win106Row 51's value3 names text 97105 (window 106's ranking name), which has no text row"]),
            ("a group header", [whole[0], ranking(52, 3, 97104)], [],
             ["Win106Row 52's value2 3 names mapped text 97903 of family 7 (window 106's group header), which has no text row"]),
            ("a row the code names", whole[:1], [],
             ["Win106Row 52, which window 125's Rankings (Win125View::OnOpenWindow106) asks for, is not in the content: "
              "its texts would be missing"]),
            ("a ...TextId field", whole, [{"id": 7, "nameTextId": 30001, "descTextId": 30002}],
             ["ItemRow 7's descTextId names text 30002 (a text id), which has no text row"]),
        ]
        for what, rows, items, expected in cases:
            with self.subTest(what):
                folder = tempfile.mkdtemp()
                try:
                    with open(os.path.join(folder, "ranking.json"), "w") as f:
                        json.dump({"tables": {"Win106Row": rows, "ItemRow": items, "TextRow": texts,
                                              "EnumTextRow": [{"family": 7, "baseTextId": 97900}]}}, f)
                    found = (check_sample_reach.row_text_failures(folder, sample_reach.sample_texts(folder)) +
                             check_sample_reach.named_row_failures(folder))
                    self.assertEqual(found, expected)
                finally:
                    shutil.rmtree(folder)

    def test_a_window_named_closed_to_a_new_player_is_one_the_code_opens(self):
        import check_sample_reach  # noqa: E402
        closed = {12: "the developer window", 62: "the guide map"}
        self.assertEqual(check_sample_reach.closed_window_failures(closed, {12: [], 62: []}, {12: 1, 62: 1}), [])
        self.assertEqual(check_sample_reach.closed_window_failures(closed, {12: []}, {12: 1, 62: 1}),
                         ["window 62 is named closed to a new player (the guide map), but no live code opens it"])
        self.assertEqual(check_sample_reach.closed_window_failures(closed, {12: [], 62: []}, {62: 1}),
                         ["window 12 is named closed to a new player (the developer window), but the sample has no prefab of it"])

    def test_the_texts_the_code_works_out_need_their_rows(self):
        import check_sample_reach  # noqa: E402
        texts = {t for ids, _ in check_sample_reach.CODE_TEXT_RANGES for t in ids}
        self.assertEqual(check_sample_reach.code_range_failures(texts), [])
        self.assertEqual(check_sample_reach.code_range_failures(texts - {20113}),
                         ["text 20113 (window 73's tip panel's second line, the first's id less 937 "
                          "(DrawWindow::ShowTipPanel)) has no text row"])

class GameModeRequests(unittest.TestCase):
    """The game mode's requests and replies read from its feature files, and the reach check's
    failures for a request the live code sends that no feature models."""

    FEATURE = r'''
// A request of (9,9) in a comment is none: rules.On(9, 9, x)
void Register(GameRules& rules)
{
    rules.On(4, 20, PlayerRequest(OnUse));
    rules.On(15, 3, PlayerRequest([](Request& r) {
        r.Send(15, 26, Bytes{});
        r.SendToPlayer(Other(r, 1), 4, 140, Bytes{});
        r.Refuse(3, 31, Bytes{12});
        r.Send(set == 1 ? 4 : 6, set == 1 ? 103 : 1, Bytes{});
        r.Send(main, sub, Bytes{});
        return true;
    }));
}
'''

    def test_reads_the_registered_requests_and_the_frames_sent(self):
        root = tempfile.mkdtemp()
        try:
            folder = os.path.join(root, sample_reach.GAME_MODE)
            os.makedirs(folder)
            with open(os.path.join(folder, "UseFeature.cpp"), "w", encoding="utf-8") as f:
                f.write(self.FEATURE)
            requests, replies = sample_reach.game_mode_pairs(root)
        finally:
            shutil.rmtree(root)
        self.assertEqual(requests, {(4, 20), (15, 3)})
        self.assertEqual(replies, {(4, 20), (15, 3), (15, 26), (4, 140), (3, 31), (4, 103), (6, 1)})

    def test_a_request_no_feature_models_fails_and_so_does_one_listed_that_is_modelled_now(self):
        import check_sample_reach  # noqa: E402

        class Sender:
            def __init__(self, name):
                self.name = name

        # A planted entry of the list, whichever the list holds now (it may be empty).
        listed = (250, 1)
        saved = dict(check_sample_reach.NOT_YET_MODELLED)
        check_sample_reach.NOT_YET_MODELLED[listed] = "Win1::Ask"
        try:
            sent = {(4, 20): [Sender("Win9::Use")], (1, 9): [Sender("Login::Out")], listed: [Sender("Win1::Ask")]}
            self.assertEqual(check_sample_reach.request_failures(sent, {(4, 20)}), [])
            self.assertEqual(check_sample_reach.request_failures(sent, set()),
                             ["request (4,20) (Win9::Use) is modelled by no feature of the game mode (Tools/TestGameServer/Game)"])
            self.assertEqual(check_sample_reach.request_failures(sent, {(4, 20), listed}),
                             ["request (%d,%d) (Win1::Ask) is modelled by the game mode now: take it off NOT_YET_MODELLED" % listed])
        finally:
            check_sample_reach.NOT_YET_MODELLED.clear()
            check_sample_reach.NOT_YET_MODELLED.update(saved)


if __name__ == "__main__":
    unittest.main()
