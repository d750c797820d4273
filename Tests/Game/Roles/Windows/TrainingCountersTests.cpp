// Window 25's training counters: trainings left, the bought-training question and the renewal check.

#include "Game/Data/ConfigTables.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/TrainingCounters.h"
#include "Tests/Game/Roles/RoleTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
// The value cache's pair entry of a counter id.
PairEntries Counter(uint8_t id, uint8_t used, uint8_t maximum) { return {{id, PairEntry{id, used, maximum}}}; }

class TrainingCountersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        RoleListFilter::Release();
        PlayerData::Release();
        RoleTest::UseTexts({{21040, u"{0}/{1}"}, {21046, u"None left"}, {21047, u"Buy for {0}? {1}/{2}"}, {21511, u"Renew?"}});
    }
    void TearDown() override
    {
        ConfigTables::SetTextTable(nullptr);
        PlayerData::Release();
        RoleListFilter::Release();
    }
    RecordingGameUi ui;
};

TEST_F(TrainingCountersTest, TrainingsLeftFollowCounterA)
{
    struct Case
    {
        uint8_t used, maximum;
        uint8_t left;
        bool canTrain;
        const char* text;
    };
    for (Case c : {Case{2, 5, 3, true, "3/5"}, Case{5, 5, 0, false, "0/5"}, Case{7, 5, 0, false, "0/5"}})
    {
        const TrainingCounterA a = TrainingCounters::OnCounterA(Counter(29, c.used, c.maximum));
        EXPECT_TRUE(a.applied);
        EXPECT_EQ(a.left, c.left);
        EXPECT_EQ(a.canTrain, c.canTrain);
        EXPECT_EQ(a.text->ToUtf8(), c.text);
        EXPECT_EQ(RoleListFilter::Instance()->remainingUses, c.left);
    }
    EXPECT_FALSE(TrainingCounters::OnCounterA(Counter(23, 1, 5)).applied); // key A missing
}

TEST_F(TrainingCountersTest, BoughtTrainingsAskUnlessAllAreUsedAndRenewalsWantResourceOne)
{
    int bought = 0;
    TrainingCounters::OnCounterB(Counter(23, 3, 3), 50, [&] { ++bought; });
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "None left");
    EXPECT_TRUE(ui.dialogs.empty());
    TrainingCounters::OnCounterB(Counter(23, 1, 3), 50, [&] { ++bought; });
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].body, "Buy for 50? 2/3");
    ui.dialogs[0].onButton();
    EXPECT_EQ(bought, 1);

    int renewed = 0;
    TrainingCounters::OnRenewalChecked(false, false, [&] { ++renewed; });
    TrainingCounters::OnRenewalChecked(true, false, [&] { ++renewed; }); // entry price 0 is affordable
    EXPECT_EQ(renewed, 1);
    TrainingCounters::OnRenewalChecked(true, true, [&] { ++renewed; });
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[1].body, "Renew?");
    EXPECT_EQ(renewed, 1);
}
} // namespace
} // namespace Game
