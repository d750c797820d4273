// Friends: the requests byte for byte, the relation list and its replies, gifts and their badge,
// intimacy levels, the window's sorts and the profile texts kept per account.
#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Player/PlayerData.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Game/Chat/ChatTestSupport.h"

namespace ChatTest
{
namespace
{
using namespace Game;
using System::String;

Bytes Relation(uint8_t kind, uint32_t id, uint16_t intimacy = 0, uint8_t gifts = 0)
{
    return ByteWriter().U8(kind).U32(id).U16(intimacy).U16(0).U8(gifts);
}

class FriendsTest : public ChatFixture
{
protected:
    Win105Ctrl* friends() { return Win105Ctrl::Instance(); }
    void Relations(std::initializer_list<Bytes> records)
    {
        ByteWriter w;
        w.U8(20).U8(static_cast<uint8_t>(records.size()));
        for (const Bytes& r : records)
            w.Raw(r);
        Deliver(8, 3, w);
    }
};

TEST_F(FriendsTest, RequestsGoOutAsTheirOpsSay)
{
    using V = FriendOpValue;
    struct Case
    {
        uint8_t op;
        std::vector<V> values;
        Bytes payload;
    };
    const Case cases[] = {
        {1, {V(uint32_t(7))}, ByteWriter().U8(1).U32(7)},
        {2, {V(String::New("Sun"))}, ByteWriter().U8(2).Str("Sun")},
        {4, {}, ByteWriter().U8(4).U8(0)},
        {4, {V(uint32_t(7)), V(uint32_t(8))}, ByteWriter().U8(4).U8(2).U32(7).U32(8)},
        {6, {}, ByteWriter().U8(6)},
        {9, {V(String::New("a")), V(String::New("b")), V(String::New("c"))}, ByteWriter().U8(9).Str("a").Str("b").Str("c")},
        {10, {}, ByteWriter().U8(10)},
        {11, {V(uint32_t(7)), V(uint16_t(300)), V(uint8_t(2))}, ByteWriter().U8(11).U32(7).U16(300).U8(2)},
        {13, {}, ByteWriter().U8(13)},
    };
    for (const Case& c : cases)
    {
        Win105Ctrl::SendFriendOp(c.op, c.values);
        EXPECT_EQ(TakeSent(), Lines{Sent(8, 12, c.payload)}) << int(c.op);
    }
    // A field of the wrong type sends nothing.
    EXPECT_THROW(Win105Ctrl::SendFriendOp(1, {V(String::New("7"))}), System::ManagedException);
    EXPECT_THROW(Win105Ctrl::SendFriendOp(11, {V(uint32_t(7))}), System::ManagedException);
    EXPECT_TRUE(TakeSent().empty());
    // Lists longer than a count byte go in several requests.
    std::vector<V> many(300, V(uint32_t(1)));
    Win105Ctrl::SendFriendOp(12, many);
    const Lines sent = TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].substr(0, 12), "(8,12) 0cff0");
    EXPECT_EQ(sent[1].substr(0, 12), "(8,12) 0c2d0");
    Win105Ctrl::SendRelationOp(2, 9);
    EXPECT_EQ(TakeSent(), Lines{Sent(8, 13, ByteWriter().U8(2).U32(9))});
    friends()->RequestPlayerDetails(0);
    friends()->RequestPlayerDetails(kOwnId);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(friends()->DetailsPlayerId, 0u);
    friends()->RequestPlayerDetails(9);
    EXPECT_EQ(TakeSent(), Lines{Sent(1, 5, ByteWriter().U8(105).U8(1).U32(9))});
}

TEST_F(FriendsTest, TheRelationListReplacesBothListsAndAsksForTheGiftEntries)
{
    services.counters = {{116, 0x0200}, {131, 0x0305}};
    Relations({Relation(3, 7), Relation(1, 8), Relation(3, 9)});
    EXPECT_EQ(friends()->FriendCount, 2);
    EXPECT_EQ(friends()->PendingApplications.size(), 1u);
    EXPECT_TRUE(friends()->GiftUnlocked);
    EXPECT_EQ(friends()->DailyCollectLimit, 5);
    EXPECT_EQ(services.TakeCalls(), (Lines{"QueryCounter(116)", "QueryCounter(131)"}));
    Relations({});
    EXPECT_TRUE(friends()->Relations.empty()) << "an empty list empties both lists";
    EXPECT_TRUE(friends()->PendingApplications.empty());
    EXPECT_EQ(friends()->FriendCount, 0);
    EXPECT_EQ(PlayerData::Instance()->GetFriendLimit(), 20u);
}

TEST_F(FriendsTest, ApplicationsAcceptancesAndRemovals)
{
    UseTexts({21321, 20703, 28112});
    Relations({Relation(3, 7)});
    Deliver(8, 12, ByteWriter().U8(1).U32(8).U8(1));
    EXPECT_EQ(TakeMessages(), Lines{"7:T21321T20703T28112"});
    EXPECT_EQ(friends()->PendingApplications.size(), 1u);
    Deliver(8, 12, ByteWriter().U8(2).U32(8));
    EXPECT_EQ(friends()->FindRelation(8).Value0, 3);
    EXPECT_EQ(friends()->FriendCount, 2);
    EXPECT_TRUE(friends()->PendingApplications.empty());
    EXPECT_EQ(services.TakeCalls(), (Lines{"QueryCounter(116)", "QueryCounter(131)", "CheckCondition(3, 2)"}));
    // Accepting a friend again changes nothing.
    Deliver(8, 12, ByteWriter().U8(2).U32(8));
    EXPECT_EQ(friends()->Relations.size(), 2u);
    EXPECT_EQ(friends()->FriendCount, 2);
    // A removal while the window shows tab 2 takes the friend, with no gift left the gifts tab's
    // badge, and closes the popup.
    LoadWindow(105);
    friendsWindow()->CurrentTab = 2;
    Deliver(8, 13, ByteWriter().U8(0).U32(7));
    EXPECT_EQ(friends()->FriendCount, 1);
    EXPECT_EQ(ReplySink::LinesOf("Win105View"), (Lines{"Win105View.HideGiftTabBadge()", "Win105View.ShowDetailPopup(false)"}));
    // The recommendations leave out friends and zeros.
    friends()->OnRecommendations(7, 0, 8, 12);
    EXPECT_EQ(friends()->Recommended, (std::vector<uint32_t>{7, 12}));
}

TEST_F(FriendsTest, AnApplicationReceivedTurnsTheFriendBadgeOnUntilItIsAnswered)
{
    struct Case
    {
        const char* what;
        Bytes relation;
        bool badge;
    };
    const Case cases[] = {
        {"an application received, at the map entry", Relation(2, 9), true},
        {"an application made", Relation(1, 9), false},
        {"a friend", Relation(3, 9), false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        Relations({k.relation});
        EXPECT_EQ(MainPanelCtrl::Instance()->FriendBadge, k.badge);
        EXPECT_EQ(services.Badge(MainBadge::Friend), k.badge);
    }
    // One told while in the game lights it; accepted, it goes out.
    Relations({});
    Deliver(8, 12, ByteWriter().U8(1).U32(9).U8(2));
    EXPECT_TRUE(MainPanelCtrl::Instance()->FriendBadge);
    Deliver(8, 12, ByteWriter().U8(2).U32(9));
    EXPECT_FALSE(MainPanelCtrl::Instance()->FriendBadge);
    EXPECT_FALSE(services.Badge(MainBadge::Friend));
}

TEST_F(FriendsTest, GiftsWaitingTurnTheFriendBadgeOn)
{
    Relations({Relation(3, 7, 40, 1)});
    EXPECT_FALSE(MainPanelCtrl::Instance()->FriendBadge);
    Deliver(8, 12, ByteWriter().U8(7).U8(0).U32(7));
    EXPECT_EQ(friends()->FindRelation(7).Value12, 17);
    EXPECT_TRUE(MainPanelCtrl::Instance()->FriendBadge);
    EXPECT_TRUE(services.Badge(MainBadge::Friend));
    EXPECT_TRUE(services.Badge(MainBadge::Aggregate));
    Deliver(8, 12, ByteWriter().U8(12).U32(7));
    EXPECT_EQ(friends()->FindRelation(7).Value12, 1);
    EXPECT_FALSE(services.Badge(MainBadge::Friend));
    // Collecting without a gift waiting does not wrap; receiving stops short of wrapping.
    Deliver(8, 12, ByteWriter().U8(12).U32(7));
    EXPECT_EQ(friends()->FindRelation(7).Value12, 1);
    friends()->Relations[0].Value12 = 245;
    Deliver(8, 12, ByteWriter().U8(7).U8(0).U32(7));
    EXPECT_EQ(friends()->FindRelation(7).Value12, 245);
    Deliver(8, 12, ByteWriter().U8(7).U8(1).U32(7));
    EXPECT_EQ(friends()->FindRelation(7).Value12, 246);
    // The gift state of the window's reply moves the relation to the end.
    LoadWindow(105);
    Relations({Relation(3, 7), Relation(3, 8)});
    Deliver(8, 15, ByteWriter().U32(7).U8(16));
    EXPECT_EQ(friends()->Relations.back().Value4, 7);
    EXPECT_TRUE(services.Badge(MainBadge::Friend));
    for (const auto& [state, index, answer] : {std::tuple{17, 1, true}, {16, 1, false}, {16, 2, false}, {16, 5, true}, {15, 5, false}})
        EXPECT_EQ(Win105Ctrl::TestGiftState(static_cast<uint16_t>(state), index), answer) << state << " " << index;
}

// An application waiting to be answered lights the friends entry as a gift does, however it came
// (the login's list, a push while playing), and the badge goes with the last one answered.
TEST_F(FriendsTest, AnApplicationWaitingLightsTheFriendsEntry)
{
    Relations({Relation(3, 7), Relation(1, 10)});
    EXPECT_FALSE(services.Badge(MainBadge::Friend)) << "an application this player sent waits on the other";
    Relations({Relation(3, 7), Relation(2, 8)});
    EXPECT_TRUE(services.Badge(MainBadge::Friend)) << "an application received, in the login's list";
    EXPECT_TRUE(MainPanelCtrl::Instance()->FriendBadge) << "the panel's friends entry lights as well";
    EXPECT_FALSE(friends()->HasWaitingGift()) << "the gifts tab stays dark";
    Deliver(8, 12, ByteWriter().U8(2).U32(8));
    EXPECT_FALSE(services.Badge(MainBadge::Friend)) << "accepted";
    Deliver(8, 12, ByteWriter().U8(1).U32(9).U8(2));
    EXPECT_TRUE(services.Badge(MainBadge::Friend)) << "an application pushed while playing";
    Deliver(8, 13, ByteWriter().U8(0).U32(9));
    EXPECT_FALSE(services.Badge(MainBadge::Friend)) << "refused";
}

TEST_F(FriendsTest, IntimacyShowsItsGainOnceAfterASlotsGift)
{
    UseTexts({20918});
    LoadWindow(105);
    Relations({Relation(3, 7, 40)});
    services.TakeCalls();
    friendsWindow()->GiftFloatPending = true;
    Deliver(8, 12, ByteWriter().U8(5).U32(7).U16(45));
    Deliver(8, 12, ByteWriter().U8(5).U32(7).U16(47));
    EXPECT_EQ(friends()->FindRelation(7).Value8, 47);
    EXPECT_EQ(services.TakeCalls(), (Lines{"EnqueueFloatText(\"T20918 +5\", 0)", "OpenFloatTexts()"}));
    friends()->IntimacyLevelCount = 3;
    friends()->IntimacyThresholds[0] = 10;
    friends()->IntimacyThresholds[1] = 20;
    friends()->IntimacyThresholds[2] = 30;
    for (const auto& [intimacy, level] : {std::pair{5, 1}, {10, 2}, {25, 3}, {30, 3}, {99, 3}})
        EXPECT_EQ(friends()->GetIntimacyLevel(static_cast<uint16_t>(intimacy)), level) << intimacy;
    friends()->IntimacyLevelCount = 200;
    EXPECT_EQ(friends()->GetIntimacyLevel(1), 14) << "the count is kept within the 14 thresholds";
    friends()->IntimacyLevelCount = 0;
    EXPECT_EQ(friends()->GetIntimacyLevel(1), 0);
}

TEST_F(FriendsTest, TheWindowsListSortsWithApplicationsFirst)
{
    LoadWindow(105);
    auto entry = [](uint8_t kind, int32_t id, uint16_t intimacy, uint8_t gifts) {
        ChatFlagEntry e{};
        e.Value0 = kind;
        e.Value4 = id;
        e.Value8 = intimacy;
        e.Value12 = gifts;
        return e;
    };
    std::vector<ChatFlagEntry>& list = friendsWindow()->FriendEntries;
    list = {entry(3, 1, 10, 1), entry(2, 2, 5, 0), entry(3, 3, 50, 0)};
    friends()->SortList(1);
    EXPECT_EQ(list[0].Value4, 2) << "the application received first";
    friends()->SortList(0);
    EXPECT_EQ(list[0].Value4, 2);
    EXPECT_EQ(list[2].Value12 & 1, 1) << "gifts not yet sent before sent ones";
    friends()->SortList(2);
    EXPECT_EQ(list[0].Value4, 2);
    EXPECT_EQ(ReplySink::LinesOf("Win105View", "RefreshFriendItems").size(), 2u);
}

// The window asks for its friends' infos and for its suggestions' at once: whichever reply comes
// first, the friends' become the list's infos and the suggestions' go to the cache.
TEST_F(FriendsTest, TheFriendsInfosAndTheSuggestionsInfosAreToldApartInWhicheverOrderTheyCome)
{
    const auto infos = [](uint32_t id) { return ByteWriter().U8(3).U8(1).U32(id).Fixed("Ma", 16).U16(1).U8(2).U16(3).Str("a").Str("b").Str("c").U8(1).F64(0); };
    for (bool suggestionsFirst : {false, true})
    {
        friends()->Infos.clear();
        friends()->InfoCache.clear();
        friends()->MergeInfoIds = {900};
        if (suggestionsFirst)
            Deliver(8, 12, infos(900));
        Deliver(8, 12, infos(700));
        if (!suggestionsFirst)
            Deliver(8, 12, infos(900));
        ASSERT_EQ(friends()->Infos.size(), 1u) << suggestionsFirst;
        EXPECT_EQ(friends()->Infos[0].Value0, 700) << suggestionsFirst;
        ASSERT_EQ(friends()->InfoCache.size(), 1u) << suggestionsFirst;
        EXPECT_EQ(friends()->InfoCache[0].Value0, 900) << suggestionsFirst;
        EXPECT_TRUE(friends()->MergeInfoIds.empty());
    }
}

TEST_F(FriendsTest, ProfileTextsAreKeptPerAccount)
{
    UseTexts({20898, 20900, 20901, 20895, 21223, 28112});
    LoadWindow(105);
    friends()->LoadProfileTexts();
    EXPECT_EQ(friends()->ProfileTexts.Text1->ToUtf8(), "T20898");
    friendsWindow()->SetProfileInput(0, String::New("hello"));
    friendsWindow()->SetProfileInput(1, String::New("T20900"));
    friendsWindow()->SetProfileInput(2, String::New("bye"));
    Deliver(8, 12, ByteWriter().U8(9).U8(0));
    EXPECT_EQ(TakeMessages(), Lines{"7:T20895T21223T28112"});
    EXPECT_EQ(prefs.values["FriendProfileTexts10001"], "{\"Text1\":\"hello\",\"Text2\":\"T20900\",\"Text3\":\"bye\"}");
    ReleaseChatControllers();
    friends()->LoadProfileTexts();
    EXPECT_EQ(friends()->ProfileTexts.Text3->ToUtf8(), "bye");
    PlayerData::Instance()->Profile.PlayerId = 10002;
    friends()->LoadProfileTexts();
    EXPECT_EQ(friends()->ProfileTexts.Text3->ToUtf8(), "T20901") << "another account has its own texts";
    prefs.values["FriendProfileTexts10002"] = "{\"Text1\":1}";
    friends()->LoadProfileTexts();
    EXPECT_EQ(friends()->ProfileTexts.Text1->ToUtf8(), "T20898");
}

TEST_F(FriendsTest, ErrorCodesAndTheReset)
{
    UseTexts({220007, 210160, 210247, 210590, 20903, 21086, 20004});
    for (const auto& [code, text] : std::vector<std::pair<uint8_t, const char*>>{{1, "7:T220007"}, {20, "7:T210160"}, {22, "7:T210247"}, {23, "7:T210590"}, {24, ""}, {0, ""}, {9, ""}})
    {
        Deliver(8, 12, ByteWriter().U8(200).U8(code));
        EXPECT_EQ(TakeMessages(), *text ? Lines{text} : Lines{}) << int(code);
    }
    EXPECT_TRUE(ui.dialogs.empty()) << "code 9 asks only while the window is shown";
    LoadWindow(105);
    Deliver(8, 12, ByteWriter().U8(200).U8(9));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "T20903");
    // "Find some in the shop?": its button says it goes there.
    EXPECT_EQ(ui.dialogs[0].button, "T20004");
    Relations({Relation(3, 7, 0, 16)});
    friends()->IntimacyLevelCount = 4;
    friends()->Reset();
    EXPECT_TRUE(friends()->Relations.empty());
    EXPECT_EQ(friends()->IntimacyLevelCount, 4);
    EXPECT_FALSE(MainPanelCtrl::Instance()->FriendBadge);
    EXPECT_FALSE(services.Badge(MainBadge::Friend));
}
} // namespace
} // namespace ChatTest
