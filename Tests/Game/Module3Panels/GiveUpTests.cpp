// Window 18 against the test game server: the page it settles on, the give-up requests of the
// item and role pages (nothing for a pick whose list changed), the answers to them and the refund
// formulas of the previews.
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/UI/GameUi.h"
#include "Tests/Game/Bag/BagTestSupport.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

namespace Game
{
namespace
{
using BagTest::RowShape;
using Lines = std::vector<std::string>;

class GiveUpTest : public BagTest::BagExchangeTest
{
protected:
    void SetUp() override
    {
        BagExchangeTest::SetUp();
        Win18Ctrl::Release();
        RoleListFilter::Release();
        // Equipment the give-up page lists (row flag 2).
        BagTest::FillRows({RowShape{.id = 502, .kind = 101, .quality = 2, .flags = 2}});
        Roles(0);
    }
    void TearDown() override
    {
        Win18Ctrl::Release();
        RoleListFilter::Release();
        BagExchangeTest::TearDown();
    }
    // The player's own role and n others (role ids 10 + i).
    void Roles(int n)
    {
        System::Ref<System::Array<RoleRecord>> roles = System::Array<RoleRecord>::New(n + 1);
        for (int i = 0; i <= n; ++i)
        {
            (*roles)[i].roleId = static_cast<uint16_t>(10 + i);
            (*roles)[i].level = 1;
        }
        Player()->Roles = roles;
        Player()->SetRoleCapacity(static_cast<uint16_t>(n + 1));
    }
    // n pieces of item 502 in slots 1..n of 4.
    void Items(int n)
    {
        Player()->SetExtraBagSlots(40);
        for (int i = 1; i <= 4; ++i)
            Hold(static_cast<uint16_t>(i), {.itemId = static_cast<uint16_t>(i <= n ? 502 : 0)});
    }
    Win18Ctrl& ctrl() { return *Win18Ctrl::Instance(); }
};

TEST_F(GiveUpTest, ThePageSettlesOnWhatThereIsToGiveUp)
{
    struct Case
    {
        int roles, items, asked, page;
    } cases[] = {
        {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 2, 0, 1}, {2, 0, 1, 0}, {2, 2, 1, 1}, {2, 2, 0, 0}, {2, 0, 2, 2}, {0, 2, 5, 5},
    };
    for (const Case& c : cases)
    {
        Roles(c.roles);
        Items(c.items);
        ctrl().pageFixed = false;
        ctrl().OpenPage(c.asked);
        EXPECT_EQ(ctrl().page, c.page) << c.roles << " roles, " << c.items << " items, page " << c.asked;
        EXPECT_EQ(ctrl().GetItemCount(), c.items);
    }
    EXPECT_TRUE(ctrl().opened);
    // Shown already: the page changes, the window is not opened again.
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 18), 1);
    ASSERT_EQ(ui.history.size(), 1u);
    EXPECT_EQ(ui.history[0].second, (std::vector<int32_t>{2}));

    // A tab of the shop's tab bar fixes the page: the lists are not looked at.
    Roles(0);
    Items(0);
    ctrl().pageFixed = true;
    ctrl().OpenPage(1);
    EXPECT_EQ(ctrl().page, 1);
}

TEST_F(GiveUpTest, TheItemPageSendsSlotsAndItemIdsAndNothingForAPickWhoseListChanged)
{
    Items(3);
    ctrl().OpenPage(1);
    ASSERT_EQ(ctrl().GetItemCount(), 3);
    std::vector<uint16_t> slots;
    for (const ItemInfoRef& item : ctrl().items)
        slots.push_back(item->GetSlotId());
    ctrl().ToggleSelection(2);
    ctrl().ToggleSelection(0);
    ctrl().ToggleSelection(1);
    ctrl().ToggleSelection(1);
    EXPECT_EQ(ctrl().GetSelectionCount(), 2);
    EXPECT_EQ(ctrl().GetSelectedAt(1), 0);
    EXPECT_EQ(ctrl().GetSelectedAt(2), Win18Ctrl::kBadPosition);
    ctrl().ConfirmBreakItems();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    ui.dialogs[0].onButton();
    EXPECT_EQ(SentPayload(3, 16), (Tools::ByteWriter().U8(2).U16(slots[2]).U16(502).U16(slots[0]).U16(502).Data()));

    // The list is in another order now: the picks name other pieces, nothing is sent.
    std::reverse(ctrl().items.begin(), ctrl().items.end());
    ctrl().SendBreakItems();
    EXPECT_EQ(CountSent(3, 16), 1);
    // A new list drops the picks; an empty selection sends its count alone.
    ctrl().SetItems(ctrl().items);
    EXPECT_EQ(ctrl().GetSelectionCount(), 0);
    ctrl().SendBreakItems();
    EXPECT_EQ(SentPayload(3, 16, 2), (Tools::Bytes{0}));

    // Given up: the page refreshes and the success effect plays; 2-5 only log.
    LoadWindow(18);
    Deliver(3, 16, Tools::ByteWriter().U8(1));
    EXPECT_EQ(TakeCalls(), (Lines{"Win18View.RefreshCurrentPage()", "EffectManager.PlayEffect(18, 0, 57, false)"}));
    Deliver(3, 16, Tools::ByteWriter().U8(3));
    EXPECT_TRUE(TakeCalls().empty());
    // The role release's answer (4,4): the same on 1, a message of its own on 2.
    Deliver(4, 4, Tools::ByteWriter().U8(1));
    EXPECT_EQ(TakeCalls(), (Lines{"Win18View.RefreshCurrentPage()", "EffectManager.PlayEffect(18, 0, 57, false)"}));
    Deliver(4, 4, Tools::ByteWriter().U8(2));
    EXPECT_EQ(TakeMessages().size(), 1u);
    Deliver(4, 4, Tools::ByteWriter().U8(3));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(GiveUpTest, TheRolePageSendsRoleIndexesUntilTheRoleListChanges)
{
    Roles(3);
    ctrl().OpenPage(0);
    ASSERT_EQ(RoleListFilter::Instance()->GetCount(), 3);
    ctrl().ToggleSelection(1);
    ctrl().SendReleaseRoles();
    EXPECT_EQ(SentPayload(4, 2), (Tools::Bytes{1, RoleListFilter::Instance()->GetRoleIndexAt(1)}));
    ctrl().OnRoleListChanged();
    EXPECT_EQ(ctrl().GetSelectionCount(), 0);

    // A pick whose position now holds another role is not sent.
    ctrl().ToggleSelection(2);
    Roles(1);
    RoleListFilter::Instance()->Build(0, 1, 1, 1);
    ctrl().SendReleaseRoles();
    EXPECT_EQ(CountSent(4, 2), 1);
}

TEST_F(GiveUpTest, TheGainsOfAGiveUpShowAsThePageWants)
{
    UseText(21388, "T21388(%112&0%, %112&1%)");
    UseText(21389, "T21389(%112&0%, %112&1%)");
    UseText(21390, "T21390(%112&0%, %112&1%, %112&2%)");
    UseTexts({21385});
    auto gains = [](std::vector<uint32_t> amounts) {
        Tools::ByteWriter w;
        w.U8(19).U8(static_cast<uint8_t>(amounts.size()));
        for (size_t i = 0; i < amounts.size(); ++i)
            w.U16(static_cast<uint16_t>(i + 1)).U32(amounts[i]);
        return w.Data();
    };
    struct Case
    {
        int page;
        std::vector<uint32_t> amounts;
        std::string shown;
    } cases[] = {
        {0, {5, 9}, "7:T21388(9, 5)"}, {0, {5}, ""}, {0, {1, 2, 3}, ""},        {1, {5, 9}, "7:T21389(5, 9)"},
        {1, {1, 2, 3}, "T21385|T21390(1, 2, 3)"}, {1, {1, 2, 3, 4}, ""}, {2, {5, 9}, ""},
    };
    for (const Case& c : cases)
    {
        ctrl().page = c.page;
        ui.dialogs.clear();
        Deliver(3, 100, gains(c.amounts));
        std::string shown;
        for (const std::string& m : TakeMessages())
            shown += m;
        for (const RecordingGameUi::Dialog& d : ui.dialogs)
            shown += d.title + "|" + d.body;
        EXPECT_EQ(shown, c.shown) << "page " << c.page << ", " << c.amounts.size() << " entries";
    }
}

TEST_F(GiveUpTest, RefundFormulas)
{
    for (auto [kind, factor] : std::vector<std::pair<uint8_t, int>>{
             {100, 0}, {101, 4}, {109, 4}, {110, 3}, {111, 3}, {112, 5}, {113, 3}, {114, 6}, {115, 5}, {116, 0}})
        EXPECT_EQ(Win18Ctrl::GetKindFactor(kind), factor) << int(kind);
    const Win18Ctrl& c = ctrl();
    EXPECT_EQ(c.GetItemRefund(101, 0, 3), 0);
    EXPECT_EQ(c.GetItemRefund(101, 6, 3), 0);
    EXPECT_EQ(c.GetItemRefund(101, 2, 1), 20 * 4 * c.qualityFactors[1]);
    EXPECT_EQ(c.GetGradeRefund(3, 2), 0) << "never negative";
    EXPECT_EQ(c.GetGradeRefund(1, 3), 2 * c.gradeFactors[1] * 10);
    EXPECT_EQ(c.GetGradeRefund(5, 9), 0);

    ConfigTables::BuildLevelTable(StoreTest::Rows<LevelRow>("LevelRow", R"([{"level":1,"threshold2":10},{"level":2,"threshold2":1}])"));
    EXPECT_EQ(Win18Ctrl::GetExperienceRefund(1), 7u);
    EXPECT_EQ(Win18Ctrl::GetExperienceRefund(2), 0u);

    ConfigTables::FillGrowthRows(StoreTest::Rows<GrowthRow>("GrowthRow", R"([{"id":0},{"id":1},{"id":2},{"id":3},{"id":4,"steps":[
        {"value3":11},{"value3":22},{"value3":33},{"value3":44},{"value3":55}]}])"));
    EXPECT_EQ(Win18Ctrl::GetEnhanceRefund(4, 2), 22);
    EXPECT_EQ(Win18Ctrl::GetEnhanceRefund(4, 0), 0);
    EXPECT_EQ(Win18Ctrl::GetEnhanceRefund(4, 6), 0);
}
} // namespace
} // namespace Game
