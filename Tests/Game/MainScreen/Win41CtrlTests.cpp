// The map's controller: point locks from the map entry rows, the selection and its marker, the
// category role lists, the scene-state reset and the tab the map opens on.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/Win41Ctrl.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/UI/Hub/EventHub.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Game/MainScreen/MainScreenTestStart.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
// Hears channel 16.
class SelectionListener final : public IEventListener<System::Ref<SceneRecord>>
{
public:
    int heard = 0;
    System::Ref<SceneRecord> last;
    void OnEvent(const System::Ref<SceneRecord>& value) override
    {
        ++heard;
        last = value;
    }
};

Win41Row Point(uint16_t id, int32_t x, int32_t y, uint8_t category = 0)
{
    Win41Row row = NewRecord<Win41Row>();
    row.id = id;
    row.value3.first = x;
    row.value3.second = y;
    row.value6 = category;
    row.value7 = uint16_t(id + 100);
    return row;
}

using GameTest::ArrayOf;

class Win41CtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartMainScreenTest();
        Win12Ctrl::Release();
        auto texts = ConfigTables::TextTable::New();
        texts->Add(21331, System::String::New("Locked"));
        ConfigTables::SetTextTable(texts);
        // Maps 1-3 name entry rows 10 (flag 0), 11 (flag 40) and a missing one (row 99: flag 41).
        std::vector<MapRow> maps;
        for (uint16_t id : {1, 2, 3})
        {
            MapRow map = NewRecord<MapRow>();
            map.id = id;
            map.settingsId = uint16_t(9 + id);
            maps.push_back(map);
        }
        (*maps[1].value9)[0] = 0x10000 + 501;
        (*maps[1].value9)[2] = 502;
        ConfigTables::BuildMapTable(ArrayOf(maps));
        std::vector<MapSettingsRow> entries;
        for (auto [id, flag] : {std::pair<uint32_t, uint16_t>{10, 0}, {11, 40}, {99, 41}})
        {
            MapSettingsRow entry = NewRecord<MapSettingsRow>();
            entry.id = id;
            entry.value3 = flag;
            entries.push_back(entry);
        }
        ConfigTables::BuildMapDetailTable(ArrayOf(entries));
        ConfigTables::BuildWin41Table(ArrayOf(std::vector<Win41Row>{Point(1, 12345, -1500, 7), Point(2, 250000, 0, 8), Point(3, -999, 999)}));
        EventHub::Instance()->AddSceneRecordListener(listener);
    }
    void TearDown() override
    {
        RemoveHubListener<System::Ref<SceneRecord>>(&EventHub::RemoveSceneRecordListener, listener);
        Win41Ctrl::Release();
        Win12Ctrl::Release();
        ReplySink::ResetSeams();
        PlayerData::Release();
        ConfigTables::ResetForTests();
    }
    RecordingGameUi ui;
    SelectionListener listenerObject;
    SelectionListener* listener = &listenerObject;
};

TEST_F(Win41CtrlTest, PointsLockByTheirMapsFlagAndALockedPointRefusesTheClick)
{
    Win41Ctrl* ctrl = Win41Ctrl::Instance();
    ASSERT_EQ(ctrl->GetPoints().size(), 3u);
    EXPECT_EQ(ctrl->GetLockFlags(), (std::vector<bool>{false, true, true})) << "flag 0 never locks; 40 and row 99's 41 are unset";
    PlayerData::Instance()->SetFlag(40);
    ctrl->RefreshLocks();
    EXPECT_EQ(ctrl->GetLockFlags(), (std::vector<bool>{false, false, true}));

    ctrl->Select(2, true);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Locked");
    EXPECT_EQ(ui.messages[0].type, 7);
    EXPECT_EQ(ctrl->GetSelectedIndex(), -1);
    EXPECT_EQ(listener->heard, 0);
    ctrl->Select(3, true);
    ctrl->Select(-1, true);
    EXPECT_EQ(listener->heard, 0);
    EXPECT_EQ(ui.messages.size(), 1u) << "an index outside the points is ignored without message";
}

TEST_F(Win41CtrlTest, ASelectionIsAnnouncedWithItsTruncatedMarkerAndSurvivesUntilTheSceneClears)
{
    Win41Ctrl* ctrl = Win41Ctrl::Instance();
    ctrl->Select(0, false);
    ASSERT_EQ(listener->heard, 1);
    auto* selection = dynamic_cast<MapPointSelection*>(listener->last.Get());
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection, ctrl->selection.Get());
    EXPECT_FLOAT_EQ(selection->GetMarkerPosition().x, 12);
    EXPECT_FLOAT_EQ(selection->GetMarkerPosition().y, 19);
    EXPECT_FALSE(selection->GetShowDetails());
    EXPECT_FALSE(selection->IsLocked());
    EXPECT_EQ(selection->GetRow().id, 1);
    EXPECT_EQ(ctrl->GetSelectedPointId(), 1);
    EXPECT_EQ(ctrl->GetSelectedCategory(), 7);
    const ZorvoEngine::Vector2 negative = Win41Ctrl::MarkerPositionOf(Point(9, -999, -20999));
    EXPECT_FLOAT_EQ(negative.x, 0);
    EXPECT_FLOAT_EQ(negative.y, 0);

    EventHub::Instance()->DispatchStateCode(6);
    EXPECT_EQ(ctrl->GetSelectedPointId(), 1);
    EventHub::Instance()->DispatchStateCode(5);
    EXPECT_EQ(ctrl->GetSelectedIndex(), -1);
    EXPECT_EQ(ctrl->GetSelectedPointId(), 0);
    EXPECT_EQ(ctrl->GetSelectedCategory(), 0);
    EXPECT_EQ(selection->GetRow().id, 1) << "the record itself is kept";
    // Travel without a selection does nothing.
    ctrl->Travel();
    EXPECT_TRUE(ui.events.empty());
}

TEST_F(Win41CtrlTest, CategoryListsHoldEachOfferedRoleOnceAndKeepEmptiedCategories)
{
    auto steps = System::Array<FeatureStepRow>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*steps)[i] = NewRecord<FeatureStepRow>();
        (*steps)[i].id = uint16_t(i + 1);
        (*steps)[i].result = 5;
    }
    (*steps)[0].group = 7, (*steps)[0].step = 300;
    (*steps)[1].group = 8, (*steps)[1].step = 301;
    (*steps)[2].group = 0, (*steps)[2].step = 302;
    ConfigTables::BuildPairValueTable(steps);
    Win12Ctrl* offers = Win12Ctrl::Instance();
    const System::DateTime later = ConfigTables::GetServerTime().AddDays(1);
    auto offer = [&](size_t i, uint8_t category, uint16_t role) {
        offers->slots[i].category = category;
        offers->slots[i].roleId = role;
        offers->slots[i].deadline = later;
    };
    offer(0, 7, 300);
    offer(1, 7, 300);
    offer(2, 8, 301);
    offer(3, 0, 302);
    Win41Ctrl* ctrl = Win41Ctrl::Instance();
    ctrl->RebuildCategoryRoles();
    ASSERT_NE(ctrl->GetCategoryRoles(7), nullptr);
    EXPECT_EQ(*ctrl->GetCategoryRoles(7), (std::vector<uint16_t>{300}));
    EXPECT_EQ(*ctrl->GetCategoryRoles(8), (std::vector<uint16_t>{301}));
    EXPECT_EQ(ctrl->GetCategoryRoles(0), nullptr);

    offers->slots[2].roleId = 0;
    ctrl->RebuildCategoryRoles();
    ASSERT_NE(ctrl->GetCategoryRoles(8), nullptr);
    EXPECT_TRUE(ctrl->GetCategoryRoles(8)->empty());

    // The selected point's category list opens the role view; an index outside it does nothing.
    ctrl->Select(0, true);
    ctrl->ShowCategoryRole(1);
    EXPECT_EQ(ctrl->GetCategoryRoleIndex(), 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 17), 0);
    ctrl->ShowCategoryRole(0);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 17), 1);
    EXPECT_EQ(RoleListFilter::Instance()->GetPickerContext(), 300);
}

TEST_F(Win41CtrlTest, MapRolesOpenByTheirLowBitsAndOpenKeepsTheLastTab)
{
    PlayerData::Instance()->SetFlag(40);
    Win41Ctrl* ctrl = Win41Ctrl::Instance();
    ctrl->Select(1, true);
    ctrl->ShowMapRole(1);
    ctrl->ShowMapRole(9);
    EXPECT_EQ(ctrl->GetMapRoleIndex(), 9);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 17), 0) << "a zero entry and an index outside open nothing";
    ctrl->ShowMapRole(0);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 17), 1);
    EXPECT_EQ(RoleListFilter::Instance()->GetPickerContext(), 501) << "the low 16 bits of 0x10000 + 501";

    ctrl->Open(2);
    ctrl->Open(1);
    EXPECT_EQ(ctrl->GetOpenMode(), 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 41), 2);
}
} // namespace
} // namespace Game
