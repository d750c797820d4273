#include "Game/Data/ConfigTables.h"
#include "Game/Player/FeatureGates.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

#include <vector>

using namespace System;
using namespace Game;

namespace
{
class FeatureGateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerData::Release();
        table = ConfigTables::TextTable::New();
        table->set_Item(21751, String::New(u"closed"));
        table->set_Item(20543, String::New(u"needs %112&0%"));
        table->set_Item(30500, String::New(u"Arena"));
        ConfigTables::SetTextTable(table);
    }
    void TearDown() override
    {
        GetJumpHooks() = JumpHooks{};
        ConfigTables::SetTextTable(nullptr);
        PlayerData::Release();
    }
    Ref<ConfigTables::TextTable> table;
    RecordingGameUi ui;
};
} // namespace

TEST_F(FeatureGateTest, FeatureSwitches)
{
    for (int32_t n : {0, 1, 2, 64, 65, -3})
        EXPECT_TRUE(GameUtil::IsFeatureClosedById(n, false)) << n;
    EXPECT_TRUE(ui.messages.empty());

    Ref<Array<uint8_t>> switches = Array<uint8_t>::New(8);
    (*switches)[0] = 0x01;
    (*switches)[7] = 0x80;
    PlayerData::Instance()->SetFeatureSwitches(switches);
    EXPECT_FALSE(GameUtil::IsFeatureClosedById(1, true));
    EXPECT_TRUE(ui.messages.empty()); // an open feature shows nothing
    EXPECT_FALSE(GameUtil::IsFeatureClosedById(64, false));
    EXPECT_FALSE(GameUtil::IsFeatureClosed(FeatureId::Feature1, false));
    EXPECT_TRUE(GameUtil::IsFeatureClosed(FeatureId::Feature2, true));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "closed");
    EXPECT_EQ(ui.messages[0].type, 7);
}

TEST_F(FeatureGateTest, BitHelpersAndCounterPairs)
{
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(2);
    GameUtil::SetBitInBytes(bytes, 16);
    EXPECT_EQ((*bytes)[1], 0x80);
    for (int32_t p : {0, -1, 17})
        GameUtil::SetBitInBytes(bytes, p);
    EXPECT_EQ((*bytes)[0], 0);
    EXPECT_EQ((*bytes)[1], 0x80);
    GameUtil::ClearBitInBytes(bytes, 16);
    EXPECT_EQ((*bytes)[1], 0);
    GameUtil::SetBitInBytes(nullptr, 1);

    uint8_t b = 0;
    GameUtil::SetBitInByte(b, 8);
    GameUtil::SetBitInByte(b, -1);
    EXPECT_EQ(b, 0);
    GameUtil::SetBitInByte(b, 3);
    EXPECT_EQ(b, 0x08);
    GameUtil::ClearBitInByte(b, 3);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(GameUtil::HasAllBits(0b1110, 0b0110));
    EXPECT_FALSE(GameUtil::HasAllBits(0b1010, 0b0110));

    PlayerData::Instance()->AddCounter(11, 7);
    PlayerData::Instance()->AddCounter(12, 9);
    EXPECT_EQ(GameUtil::PackCounterPair(11, 12), 7u * 65536 + 9);
    EXPECT_EQ(GameUtil::PackCounterPair(13, 12), 9u);
}

TEST_F(FeatureGateTest, Jumps)
{
    std::vector<int32_t> called;
    const auto callback = [&](int32_t type) { called.push_back(type); };
    std::vector<int32_t> walks;
    GetJumpHooks().GoToDestination = [&](uint16_t id) { walks.push_back(id); };
    GetJumpHooks().Window42FeatureNameTextId = [] { return 30500u; };

    GameUtil::JumpTo(3, 5, 0, callback); // nothing but the callback
    EXPECT_EQ(called, std::vector<int32_t>{3});
    EXPECT_TRUE(ui.events.empty());

    GameUtil::JumpTo(2, 10005, 0, callback);
    EXPECT_EQ(walks, std::vector<int32_t>{10005});

    GameUtil::JumpToPacked((1u << 24) | (71u << 8) | 4u, callback);
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].id, 71);
    EXPECT_EQ(ui.events[0].params, std::vector<int32_t>{4});

    // Window 42 behind its gate: refused with the tip, no callback.
    const uint32_t packed42 = (1u << 24) | (42u << 8) | 255u;
    GameUtil::JumpToPacked(packed42, callback);
    EXPECT_EQ(ui.events.size(), 1u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "needs Arena");
    EXPECT_EQ(called, (std::vector<int32_t>{3, 2, 1}));
    GetJumpHooks().CanOpenWindow42 = [] { return true; };
    GameUtil::JumpToPacked(packed42, callback);
    ASSERT_EQ(ui.events.size(), 2u);
    EXPECT_EQ(ui.events[1].id, 42);
    EXPECT_TRUE(ui.events[1].params.empty());

    // A window whose feature enters it itself is not shown by the jump: its entry takes the jump,
    // and the callback hears what the entry did (here a walk, for a player the window is not open
    // to); other windows are shown as before.
    std::vector<std::pair<int32_t, int32_t>> entered;
    GetJumpHooks().EnterWindow = [&](uint16_t id, uint8_t parameter) -> int32_t {
        if (id != 137)
            return 0;
        entered.emplace_back(id, parameter);
        return 2;
    };
    GameUtil::JumpToPacked((1u << 24) | (137u << 8) | 255u, callback);
    EXPECT_EQ(entered, (std::vector<std::pair<int32_t, int32_t>>{{137, 255}}));
    EXPECT_EQ(ui.events.size(), 2u);
    EXPECT_EQ(called, (std::vector<int32_t>{3, 2, 1, 1, 2}));
    GameUtil::JumpToPacked((1u << 24) | (71u << 8) | 255u, callback);
    ASSERT_EQ(ui.events.size(), 3u);
    EXPECT_EQ(ui.events[2].id, 71);
}
