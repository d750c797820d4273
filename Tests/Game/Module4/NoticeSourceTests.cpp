// The notice checkers over the installed sources: the module-4 counter's notice (1000), the
// formation's timed state (10000), its roles' hints (3000, 5000), the stage chapters (22000), and
// timed entry 38 (20000), which answers false until the entry has loaded and then follows its
// availability.

#include "Game/Badges/BadgeCheckers.h"
#include "Game/Badges/BadgeSources.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Notices/NoticeSources.h"
#include "Platform/Managed/Delegate.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

namespace Game
{
namespace
{
using Tools::ByteWriter;

constexpr double kDay = 46000;

class NoticeSourceTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        saved = GetBadgeSources();
        Mod4Sub110Ctrl::Release();
        Win13Ctrl::Release();
        Mod15Sub1Ctrl::Release();
        InstallNoticeSources();
        ConfigTables::SetServerTime(kDay + 0.5);
        // Entry 38's feature row, without level or tier needs.
        System::Ref<System::Array<Win79Row>> links = System::Array<Win79Row>::New(1);
        (*links)[0] = NewRecord<Win79Row>();
        (*links)[0].id = 38;
        (*links)[0].groupValue = 38;
        ConfigTables::BuildLinkTable(links);
    }
    void TearDown() override
    {
        GetBadgeSources() = saved;
        Mod4Sub110Ctrl::Release();
        Win13Ctrl::Release();
        Mod15Sub1Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    template<class T>
    static bool Badge()
    {
        System::Ref<T> checker = System::New<T>();
        checker->Check(nullptr);
        return checker->HasBadge();
    }

    BadgeSources saved;
};

TEST_F(NoticeSourceTest, TheCounterTheFormationItsRolesAndTheChaptersAnswerAtOnce)
{
    struct Case
    {
        uint8_t value, limit;
        bool notice;
    };
    for (const Case& c : {Case{3, 3, true}, Case{2, 3, false}, Case{0, 0, false}})
    {
        Mod4Sub110Ctrl::Instance()->value = c.value;
        Mod4Sub110Ctrl::Instance()->limit = c.limit;
        EXPECT_EQ(Badge<BadgeChecker1000>(), c.notice) << int(c.value) << "/" << int(c.limit);
    }
    Win13Ctrl::Instance()->timedState = 1;
    EXPECT_FALSE(Badge<BadgeChecker10000>());
    Win13Ctrl::Instance()->timedState = 2;
    EXPECT_TRUE(Badge<BadgeChecker10000>());
    EXPECT_FALSE(Badge<BadgeChecker22000>()) << "no chapter has a stage to play";
    // No role of the formation has anything to do: no role index is kept.
    System::Ref<BadgeChecker3000> roles = System::New<BadgeChecker3000>();
    EXPECT_EQ(roles->GetRoleIndex(), 255);
    roles->Check(nullptr);
    EXPECT_EQ(roles->GetRoleIndex(), 255);
    EXPECT_FALSE(roles->HasBadge());
    EXPECT_FALSE(Badge<BadgeChecker5000>());
}

TEST_F(NoticeSourceTest, TheTimedEntryAnswersFalseUntilItLoadsThenFollowsItsAvailability)
{
    System::Ref<BadgeChecker20000> checker = System::New<BadgeChecker20000>();
    int calls = 0;
    bool heard = true;
    const BadgeCallback callback = System::Action<bool>::New([&](bool badge) {
        ++calls;
        heard = badge;
    });
    checker->Check(callback);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(heard);
    EXPECT_EQ(Sent(15, 2), (Tools::Bytes{38, 0}));
    // Entry 38, time-limited (mode 3): open from the start of the day for two days.
    Deliver(15, 1, ByteWriter().U8(1).U8(1).U8(0).U16(38).F64(kDay).F64(kDay + 2).F64(0).F64(0).U32(3).U16(0).U16(0).U8(0).U8(0).U8(0).Data());
    Deliver(15, 2, ByteWriter().U8(1).U16(38).Data());
    checker->Check(callback);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(heard);
    // Past its end it is no longer available; the entry is not asked for again.
    ConfigTables::SetServerTime(kDay + 3);
    checker->Check(callback);
    EXPECT_FALSE(heard);
    EXPECT_EQ(CountSent(15, 2), 1);
}
} // namespace
} // namespace Game
