// The formation controller against the test server: the player's formations from (4,12), drags and
// the role picker's edits on the working copy, the save ((4,13) first, then one (4,9) per edited
// formation, byte for byte) and its acknowledgements, refusals included, and the membership queries.

#include "Game/Data/ConfigTables.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Game/Formation/FormationTestSupport.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

namespace Game
{
using Tools::ByteWriter;
using namespace FormationTest;

class FormationCtrlTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win13Ctrl::Services() = FormationServices{};
        Win13Ctrl::Services().MoveModel = [this](int32_t a, int32_t b) { pool.push_back("Move(" + Pair(a, b) + ")"); };
        Win13Ctrl::Services().SwapModels = [this](int32_t a, int32_t b) { pool.push_back("Swap(" + Pair(a, b) + ")"); };
        SetRoleRows({{1, 100}, {20, 200, 3, 4}, {21, 210, 3, 5}, {22, 200, 6, 4}, {23, 230, 3, 4}});
        PlayerData::Instance()->SetRoleCapacity(20);
        SetRole(0, 1, 1);
        SetRole(2, 20);
        SetRole(3, 21);
        SetRole(4, 22);
        SetRole(5, 23, 2);
        UseTexts({21604, 21605, 21606, 21317, 980084, 99602, 99643});
    }
    void TearDown() override
    {
        Win13Ctrl::Services() = FormationServices{};
        ReplyExchangeTest::TearDown();
    }
    static std::string Pair(int32_t a, int32_t b) { return std::to_string(a) + ", " + std::to_string(b); }
    Win13Ctrl& ctrl() { return *Win13Ctrl::Instance(); }
    // The formation requests the server got, once it has the (4,9) saves asked for.
    std::vector<Tools::ReceivedFrame> Frames(int saves)
    {
        EXPECT_TRUE(server.WaitFor(4, 9, saves, 3000));
        std::vector<Tools::ReceivedFrame> frames;
        for (const Tools::ReceivedFrame& f : server.Received())
            if (f.main == 4 && (f.sub == 9 || f.sub == 13))
                frames.push_back(f);
        return frames;
    }
    // The player's formations of a (4,12) reply: current index, then per formation the item slot
    // and six (role, place) slots.
    static Tools::Bytes Formations(uint8_t current, std::initializer_list<std::initializer_list<std::pair<uint8_t, uint8_t>>> all)
    {
        ByteWriter w;
        w.U8(current);
        for (const auto& f : all)
        {
            w.I32(-1);
            int n = 0;
            for (const auto& [role, place] : f)
            {
                w.U8(role).U8(place);
                ++n;
            }
            for (; n < 6; ++n)
                w.U8(255).U8(255);
        }
        return w;
    }

    FakeWin13View window;
    std::vector<std::string> pool;
};

TEST_F(FormationCtrlTest, BeforeAnyLoadTheWorkingCopyAnswersDefaultRecords)
{
    const FormationRecord f = ctrl().GetWorkingFormation(1);
    EXPECT_EQ(f.Value, -1);
    for (const FormationSlot& s : *f.Slots)
        EXPECT_EQ(s.RoleIndex, 255);
    EXPECT_EQ(ctrl().GetSelectedFormation(), 255);
    EXPECT_EQ(ctrl().GetSlot(0, 6), 0);
    EXPECT_FALSE(ctrl().ContainsRole(0, 0));
}

TEST_F(FormationCtrlTest, ADragAndItsSaveLedByMakingTheFormationCurrentGoByteForByteAndTheRepliesStoreIt)
{
    Deliver(4, 12, Formations(0, {{{0, 4}, {2, 0}}, {{0, 4}}, {{0, 1}}}));
    ctrl().LoadFormations();
    ctrl().SetSelectedFormation(1);
    EXPECT_EQ(ctrl().GetSlot(0, 1), 0x0002);
    // A drag in formation 0: role 2 from place 0 onto the empty place 7.
    ctrl().SetSelectedFormation(0);
    ASSERT_TRUE(ctrl().MoveByPlaces(0, 7, 0));
    EXPECT_EQ(ctrl().pendingMoveKind, 1);
    EXPECT_TRUE(window.colliders[7]);
    EXPECT_FALSE(window.colliders[0]);
    ctrl().CommitMove();
    EXPECT_EQ(pool, std::vector<std::string>{"Move(0, 7)"});
    // Formation 2 edited too, formation 1 selected while 0 is current.
    ctrl().SetSelectedFormation(2);
    ASSERT_TRUE(ctrl().MoveByPlaces(1, 2, 2));
    ctrl().SetSelectedFormation(1);
    ASSERT_TRUE(ctrl().SaveFormations());
    EXPECT_EQ(ctrl().GetPendingSaves(), 2);
    const std::vector<Tools::ReceivedFrame> frames = Frames(2);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].sub, 13);
    EXPECT_EQ(frames[0].payload, Tools::Bytes{1});
    EXPECT_EQ(frames[1].sub, 9);
    EXPECT_EQ(frames[1].payload,
              (Tools::Bytes{0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 4, 2, 7, 255, 255, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(frames[2].payload[0], 2);
    EXPECT_FALSE(ctrl().IsDirty(0)) << "cleared when sent";

    // The first acknowledgement stores formation 0 without reloading; the second reloads.
    ctrl().SetSelectedFormation(2);
    ctrl().MoveByPlaces(2, 3, 2);
    Deliver(4, 9, ByteWriter().U8(1).U8(0));
    EXPECT_EQ(PlayerData::Instance()->GetFormationSlotValue(0, 1), 0x0702);
    EXPECT_TRUE(ctrl().IsDirty(2)) << "no reload yet";
    Deliver(4, 9, ByteWriter().U8(1).U8(2));
    EXPECT_EQ(ctrl().GetPendingSaves(), 0);
    EXPECT_TRUE(ctrl().IsDirty(2)) << "an edit made since the save is still to be sent: no reload over it";
    Deliver(4, 13, ByteWriter().U8(0));
    EXPECT_EQ(PlayerData::Instance()->GetCurrentFormationIndex(), 2);
    EXPECT_EQ(PlayerData::Instance()->GetRole(0).flag, 1);
}

// An empty formation picked is not made the current one: the player would fight with no one. Once a
// general stands in it, leaving makes it current.
TEST_F(FormationCtrlTest, AnEmptyFormationIsNotMadeCurrent)
{
    Deliver(4, 12, Formations(0, {{{0, 4}}, {{0, 4}}, {}}));
    ctrl().LoadFormations();
    ctrl().SetSelectedFormation(2);
    EXPECT_FALSE(ctrl().HasAnyRole(2));
    EXPECT_FALSE(ctrl().SaveFormations()) << "nothing sent for the empty formation";
    ctrl().SetSelectedFormation(1);
    EXPECT_TRUE(ctrl().HasAnyRole(1));
    ASSERT_TRUE(ctrl().SaveFormations());
    ASSERT_TRUE(server.WaitFor(4, 13, 1, 3000));
    std::vector<Tools::Bytes> current;
    for (const Tools::ReceivedFrame& f : server.Received())
        if (f.main == 4 && f.sub == 13)
            current.push_back(f.payload);
    EXPECT_EQ(current, (std::vector<Tools::Bytes>{{1}})) << "formation 1 made current, never formation 2";
}

// What a save leaves is what the window shows after it: a refused save says so and the formation
// stands as the server kept it, with nothing left to send; an answer naming a formation that was not
// sent stores nothing and counts as the refusal of the one that was.
TEST_F(FormationCtrlTest, ARefusedSaveSaysSoAndTheFormationStandsAsTheServerKeptIt)
{
    Deliver(4, 12, Formations(0, {{{0, 4}, {2, 0}}, {{0, 4}, {3, 0}}, {}}));
    ctrl().LoadFormations();
    ui.TakeMessageTexts();
    ctrl().SetSelectedFormation(0);
    ctrl().MoveByPlaces(0, 1, 0);
    ctrl().SetSelectedFormation(1);
    ctrl().MoveByPlaces(0, 2, 1);
    ctrl().SetSelectedFormation(0);
    ASSERT_TRUE(ctrl().SaveFormations());
    EXPECT_EQ(ctrl().GetPendingSaves(), 2);
    ctrl().SetOpenDetailAfterSave(true);
    Deliver(4, 9, ByteWriter().U8(0));
    EXPECT_EQ(ctrl().GetPendingSaves(), 1);
    EXPECT_FALSE(ctrl().IsDirty(0)) << "nothing kept to be sent that no one sends";
    EXPECT_EQ(ctrl().GetSlot(0, 1), 0x0002) << "the formation the server kept";
    EXPECT_TRUE(log.ContainsSubstring("the save of formation 0 was refused; the window shows the formation the server kept"));
    EXPECT_EQ(ui.TakeMessageTexts(), (std::vector<std::string>{"T99602"})) << "the refusal in words";
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 15), 0) << "no window after a refusal";
    Deliver(4, 9, ByteWriter().U8(1).U8(1));
    EXPECT_EQ(ctrl().GetPendingSaves(), 0);
    EXPECT_EQ(ctrl().GetSlot(1, 1), 0x0203) << "the taken save is what stands";
    EXPECT_EQ(ctrl().GetSlot(0, 1), 0x0002);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 15), 1);
    EXPECT_FALSE(ctrl().IsAnyDirty());
    EXPECT_FALSE(ctrl().SaveFormations()) << "nothing left to send";

    // Formation 0 sent again, answered as if formation 2 had been: nothing stored, the edit refused.
    ctrl().MoveByPlaces(0, 1, 0);
    ASSERT_TRUE(ctrl().SaveFormations());
    Deliver(4, 9, ByteWriter().U8(1).U8(2));
    EXPECT_TRUE(log.ContainsSubstring("formation 2 was not sent"));
    EXPECT_EQ(ctrl().GetSlot(0, 1), 0x0002);
    EXPECT_EQ(ui.TakeMessageTexts(), (std::vector<std::string>{"T99602"}));
    EXPECT_TRUE(ctrl().OnFormationSaved()) << "0 stays 0";
    EXPECT_EQ(ctrl().GetPendingSaves(), 0);
    window.page = 3;
    ctrl().MarkDirty(0);
    EXPECT_FALSE(ctrl().SaveFormations()) << "only from page 0";
}

TEST_F(FormationCtrlTest, WireFormationsWithPlacesOutsideTheGridSharedPlacesOrRepeatedRolesEmptyTheSlot)
{
    Deliver(4, 12, Formations(0, {{{0, 4}, {2, 9}, {3, 4}, {0, 5}, {150, 1}, {4, 2}}, {}, {}}));
    ctrl().LoadFormations();
    EXPECT_EQ(ctrl().GetSlot(0, 0), 0x0400);
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_EQ(ctrl().GetSlot(0, slot), 0xFFFF) << slot;
    EXPECT_EQ(ctrl().GetSlot(0, 5), 0x0204);
    EXPECT_TRUE(log.ContainsSubstring("(4,12): slot 1 names a place outside 0-8"));
    // (4,150): six figures, the item, the value; a shared place leaves the second unplaced.
    ByteWriter w;
    w.U16(20).U8(1).U8(3).U16(21).U8(1).U8(3);
    for (int i = 0; i < 4; ++i)
        w.U16(0).U8(0).U8(255);
    w.Raw(Tools::Bytes(54, 0)).U16(7);
    Deliver(4, 150, w);
    EXPECT_EQ(ctrl().GetFigures()[0].placeIndex, 3);
    EXPECT_EQ(ctrl().GetFigures()[1].placeIndex, 255);
    EXPECT_EQ(ctrl().GetViewedValue(), 7);
    ASSERT_FALSE(ui.history.empty());
    EXPECT_EQ(ui.history.back(), (std::pair<int32_t, std::vector<int32_t>>{13, {1, 2}}));
}

TEST_F(FormationCtrlTest, DragsMoveOrExchangePlacesAndRefuseTheSamePlaceAnEmptySourceAndTheSameCharacter)
{
    SetFormation(0, {{0, 4}, {2, 0}, {3, 1}});
    ctrl().LoadFormations();
    ctrl().SetSelectedFormation(0);
    EXPECT_FALSE(ctrl().MoveByPlaces(4, 4, 0));
    EXPECT_FALSE(ctrl().MoveByPlaces(8, 4, 0));
    EXPECT_FALSE(ctrl().IsDirty(0));
    ASSERT_TRUE(ctrl().MoveByPlaces(0, 1, 0));
    EXPECT_EQ(ctrl().pendingMoveKind, 3);
    EXPECT_EQ(ctrl().GetSlot(0, 1), 0x0102) << "slot order kept, places exchanged";
    EXPECT_EQ(ctrl().GetSlot(0, 2), 0x0003);
    // A second copy of role 2's character in the formation refuses its drags.
    ctrl().AssignSlot(0, 4, 3, 8);
    EXPECT_FALSE(ctrl().MoveByPlaces(1, 6, 0));
    // Figures: the same rules over the figure layout.
    std::array<FigureRecord, 6> figures{};
    figures[0] = {20, 1, 2};
    figures[1] = {21, 1, 5};
    ctrl().SetFigures(figures);
    window.page = 1;
    EXPECT_TRUE(ctrl().MoveFigure(2, 5));
    EXPECT_EQ(ctrl().GetFigures()[0].placeIndex, 5);
    EXPECT_EQ(ctrl().pendingMoveKind, 3);
    EXPECT_TRUE(window.colliders[5] && window.colliders[2]);
    EXPECT_TRUE(ctrl().MoveFigure(5, 6));
    EXPECT_EQ(ctrl().pendingMoveKind, 1);
    EXPECT_FALSE(ctrl().MoveFigure(0, 1));
}

TEST_F(FormationCtrlTest, ThePickersChoicesAddOrReplaceRolesAndRefuseWithTheirMessages)
{
    SetFormation(0, {{0, 4}, {2, 0}});
    ctrl().LoadFormations();
    ctrl().SetSelectedFormation(0);
    struct Case
    {
        uint8_t role;
        const char* message;
    };
    for (const Case& c : {Case{9, "7:T21604"}, Case{2, "7:T21605"}, Case{4, "7:T21606"}, Case{5, "7:T21317"}})
    {
        ctrl().AddRole(c.role);
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message}) << int(c.role);
    }
    EXPECT_FALSE(ctrl().IsDirty(0));
    ctrl().AddRole(3);
    EXPECT_EQ(ctrl().GetSlot(0, 2), 0x0103) << "the first free slot, the smallest free place";
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBack, 0), 1);
    // Replace: role 0 on the selected place exchanges places with role 3 (role 0 keeps its slot).
    window.selectedPlace = 4;
    ctrl().ReplaceRole(3);
    EXPECT_EQ(ctrl().GetSlot(0, 0), 0x0100);
    EXPECT_EQ(ctrl().GetSlot(0, 2), 0x0403);
    // Role 2 on place 0 and role 3 on place 4: the role bytes are exchanged.
    ctrl().ReplaceRole(2);
    EXPECT_EQ(ctrl().GetSlot(0, 2), 0x0402);
    EXPECT_EQ(ctrl().GetSlot(0, 1), 0x0003);
    // A role outside the formation takes the place's slot; a character standing elsewhere refuses.
    window.selectedPlace = 0;
    ctrl().ReplaceRole(4);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"7:T980084"});
    ctrl().ReplaceRole(5);
    EXPECT_EQ(ctrl().GetSlot(0, 1), 0x0005);
    const int backs = ui.CountEvents(RecordingGameUi::WindowEvent::kBack, 0);
    window.selectedPlace = 7;
    ctrl().ReplaceRole(3);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBack, 0), backs) << "no role on the place: the picker stays";
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"7:T99643"}) << "and says that no one stands there";
    EXPECT_EQ(ctrl().GetSlot(0, 1), 0x0005);
}

TEST_F(FormationCtrlTest, QueriesReadTheWorkingCopyOrThePlayerStateAndTheSceneHelpersTheGeometry)
{
    SetFormation(0, {{0, 4}, {2, 0}, {3, 1}});
    SetFormation(1, {{4, 2}});
    ctrl().LoadFormations();
    ctrl().SetSelectedFormation(0);
    ctrl().AssignSlot(0, 4, 3, 3);
    EXPECT_TRUE(ctrl().ContainsRole(4, 0));
    EXPECT_FALSE(Win13Ctrl::IsRoleIdInFormation(22, 0)) << "the player state has no role 4 in formation 0";
    EXPECT_TRUE(Win13Ctrl::IsRoleIdInFormation(22, 1));
    EXPECT_EQ(ctrl().FindSlotOfRole(0, 3), 2);
    EXPECT_EQ(ctrl().FindSlotOfRole(0, 9), 255);
    EXPECT_TRUE(ctrl().HasSameCharacter(2, 0, false)) << "role 4 shares role 2's character";
    EXPECT_TRUE(ctrl().HasSameCharacter(3, 0, true));
    EXPECT_FALSE(ctrl().HasSameCharacter(3, 0, false));
    EXPECT_TRUE(ctrl().IsCharacterDeployed(22, 0, nullptr));
    EXPECT_FALSE(ctrl().IsCharacterDeployed(23, 0, nullptr));
    ctrl().posts[1] = PostRecord{1, 0, 5};
    EXPECT_TRUE(ctrl().IsCharacterDeployed(23, 0, nullptr)) << "a post's role counts";
    EXPECT_TRUE(Win13Ctrl::IsCharacterInFormation(210, 0));
    EXPECT_EQ(Win13Ctrl::CountCategory(0, 3, nullptr), 2);
    // Group code: slot 0 holds role 0 (never counted), so the player's category adds nothing.
    EXPECT_EQ(Win13Ctrl::CountGroupCode(0, 4, nullptr), 1);
    SetFormation(2, {{2, 4}, {4, 0}});
    PlayerProfile profile = PlayerData::Instance()->GetProfile();
    profile.Category = 4;
    PlayerData::Instance()->SetProfile(profile);
    EXPECT_EQ(Win13Ctrl::CountGroupCode(2, 4, nullptr), 3) << "slot 0 is such a slot and the category matches";
    RoleRecord found{};
    EXPECT_TRUE(Win13Ctrl::FindRoleInFormation(21, 0, found));
    EXPECT_EQ(found.roleId, 21);
    EXPECT_EQ(ctrl().FindFreePlace(), 2);
    ctrl().AssignSlot(0, 5, 4, 2);
    ctrl().AssignSlot(0, 9, 5, 5);
    EXPECT_EQ(ctrl().FindFreeSlot(), -1);
    // Geometry.
    const ZorvoEngine::Vector3 clamped = ctrl().ClampToScene({500, 0, 0});
    EXPECT_FLOAT_EQ(clamped.x, 163.49f);
    EXPECT_EQ(clamped.y, 0);
    ctrl().ShowPlaceMarker(4);
    EXPECT_EQ(window.markerScale, (std::pair<float, float>{1.58f, 1.42f}));
    ctrl().ShowPlaceMarker(8);
    EXPECT_EQ(window.markerScale, (std::pair<float, float>{1.5f, 1.4f}));
    EXPECT_FLOAT_EQ(window.markerPosition.x, -95.34f);
    ctrl().SetPlaceMarkerActive(true);
    EXPECT_TRUE(window.markerActive);
    EXPECT_EQ(ctrl().GetPlacePosition(9).x, 0);
}
} // namespace Game
