// The player card (108) on the headless UI over the card controller: its parameters and the main
// window it closes and reopens, the action slots of the plain and the group member card, the
// friend action by relation, the own-card refusals, and the requests of the visit, challenge and
// block actions with the refusals of full lists.

#include "Game/Battle/BattleScene.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Chat/Windows/Win108View.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Chat/Windows/ChatViewTestSupport.h"
#include "Tests/Support/ChatWindows/ChatWindowFixtures.h"

namespace ChatViewTest
{
namespace
{
using namespace Game;

constexpr int32_t kShownId = 20002;

ChatFlagEntry CardRelation(uint8_t kind, uint32_t id)
{
    ChatFlagEntry e = NewRecord<ChatFlagEntry>();
    e.Value0 = kind;
    e.Value4 = static_cast<int32_t>(id);
    return e;
}

class PlayerCardTest : public ChatViewFixture
{
protected:
    PlayerCardTest() { standIns = {2, 8, 49, 51, 103, 105, 137}; }

    void SetUp() override
    {
        ChatViewFixture::SetUp();
        UseTexts({20184, 20816, 20966, 20976, 20967, 21260, 21261, 20703, 20968, 20969, 20970, 20971, 20681, 20680,
                  20972, 21262, 20974, 210194, 210193, 21461, 20948, 220232, 220233, 220230, 220231, 220224, 220090,
                  220006, 220070, 21005, 20882});
        UseText(20008, "Lv {0}");
        w = ChatFixtures::BuildPlayerCard(canvas);
        Register(w);
        PlayerBrief brief = NewRecord<PlayerBrief>();
        brief.PlayerId = kShownId;
        brief.Name = String::New("Sun");
        brief.Value18 = 25;
        brief.Value24 = 1;
        brief.Value40 = 1234;
        Mod1Sub5Ctrl::Instance()->SetProfile(brief);
        Connect();
    }
    void TearDown() override
    {
        if (BattleScene::HasInstance())
            BattleScene::Instance()->ResetForTests();
        w = nullptr;
        ChatViewFixture::TearDown();
    }
    void Open(std::vector<int32_t> args)
    {
        auto array = System::Array<int32_t>::New(static_cast<int32_t>(args.size()));
        for (size_t i = 0; i < args.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = args[i];
        manager->Open(Win108View::kWindowId, array);
    }
    const Win108View::ActionSlot& Slot(int32_t i) const { return (*w->ActionSlots)[i]; }
    bool SlotShown(int32_t i) const { return Slot(i).Root->get_activeSelf(); }
    bool SlotEnabled(int32_t i) const { return Slot(i).Button->get_interactable(); }
    std::string Caption(int32_t i) const { return Said(Slot(i).Caption); }
    // The actions of the slots shown, in slot order.
    std::vector<int32_t> ShownActions() const
    {
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < Win108View::kSlotCount; ++i)
            if (SlotShown(i))
                kinds.push_back((*w->Actions)[i]);
        return kinds;
    }
    static Frame Sent(uint8_t main, uint8_t sub, const ByteWriter& payload) { return {main, sub, payload}; }

    Ref<Win108View> w;
};

TEST_F(PlayerCardTest, ModesShowOrHideTheCardTradingPlacesWithTheMainWindow)
{
    manager->Open(2, System::Array<int32_t>::New(0));
    Open({2});
    EXPECT_TRUE(w->CardRoot->get_activeSelf());
    EXPECT_TRUE(Mod1Sub5Ctrl::Instance()->CardShown);
    EXPECT_FALSE(Shown(2)) << "the main window is closed while the card shows";
    EXPECT_FALSE(w->Placeholder->get_activeSelf());
    EXPECT_FALSE(w->ActionSlotTemplate->get_activeSelf());
    EXPECT_EQ(Said(w->NameText), "Sun");
    EXPECT_EQ(Said(w->LevelText), "Lv 25");
    EXPECT_EQ(Said(w->PowerText), "1234");
    EXPECT_EQ(Said((*w->InfoRows)[2].Label), "T20966");
    EXPECT_EQ(Said((*w->InfoRows)[2].Value), "T20948") << "title code 1";
    EXPECT_EQ(Said((*w->InfoRows)[3].Value), "T21461") << "no group";
    EXPECT_EQ(Mod1Sub5Ctrl::Instance()->ProfileId, kShownId);

    for (int32_t mode : {0, 3})
    {
        Open({2});
        Open({mode});
        EXPECT_FALSE(Shown(108)) << mode;
        EXPECT_FALSE(w->CardRoot->get_activeSelf()) << mode;
        EXPECT_FALSE(Mod1Sub5Ctrl::Instance()->CardShown) << mode;
        EXPECT_TRUE(Shown(2)) << "the main window is back: " << mode;
    }

    Open({1, 103});
    EXPECT_EQ(Mod1Sub5Ctrl::Instance()->ReturnWindow, 103);
    EXPECT_EQ(ChatCtrl::Instance()->CardValue, 103);
    EXPECT_FALSE(Shown(103));
    Open({0});
    EXPECT_TRUE(Shown(103)) << "a card from the chat reopens the chat";
    EXPECT_EQ(StandInArgs(103), std::vector<int32_t>{2}) << "the chat opens expanded";
    EXPECT_EQ(Mod1Sub5Ctrl::Instance()->ReturnWindow, 0);

    // A card from the chat that the chat closes itself (expanding for a private conversation) forgets
    // its return: the next card, from the friends, goes back to the main window, not to the chat.
    manager->Close(103, true);
    Open({1, 103});
    manager->Close(108, true);
    EXPECT_FALSE(Mod1Sub5Ctrl::Instance()->CardShown);
    EXPECT_EQ(Mod1Sub5Ctrl::Instance()->ReturnWindow, 0);
    Open({2});
    Open({0});
    EXPECT_FALSE(Shown(103)) << "the chat is not reopened by a card that did not come from it";
    EXPECT_TRUE(Shown(2));
}

// A card that comes after the player went on from the main window to another (the card still
// loading) closes to that window: the main window does not come back over it.
TEST_F(PlayerCardTest, ACardOverAnotherWindowThanTheMainOneClosesToThatWindow)
{
    manager->Navigate(2, System::Array<int32_t>::New(0));
    manager->Navigate(105, System::Array<int32_t>::New(0));
    ASSERT_FALSE(Shown(2));
    Open({2});
    Open({0});
    EXPECT_FALSE(Shown(108));
    EXPECT_FALSE(Shown(2)) << "no main window over the friends";
    EXPECT_TRUE(Shown(105));
    // Back on the main window, the card closes to it as before.
    manager->Navigate(2, System::Array<int32_t>::New(0));
    ASSERT_TRUE(Shown(2));
    Open({2});
    EXPECT_FALSE(Shown(2));
    Open({0});
    EXPECT_TRUE(Shown(2));
    manager->BackTo(0);
}

TEST_F(PlayerCardTest, ThePlainCardListsEightActionsAndTheMemberCardSix)
{
    Open({2});
    EXPECT_EQ(ShownActions(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Caption(0), "T20967") << "no relation: apply";
    EXPECT_EQ(Caption(3), "T20970");
    EXPECT_EQ(Caption(4), "T20681");
    EXPECT_EQ(SpriteName(Slot(1).Icon->get_overrideSprite()), "card_action_2");
    const ZorvoEngine::Vector2 size = Slot(1).Icon->get_rectTransform()->get_sizeDelta();
    EXPECT_EQ(size.x, 49);
    EXPECT_EQ(size.y, 61);
    EXPECT_NEAR(Slot(1).Icon->get_transform()->get_localEulerAngles().z, 90, 0.01) << "the chat icon lies on its side";
    EXPECT_FALSE(SlotEnabled(7)) << "action 8 is never enabled";
    EXPECT_FALSE(SlotEnabled(5)) << "no group to invite to";
    // A slot that takes no tap shows itself off as a whole, icon and caption with its back.
    EXPECT_TRUE(Ui::LooksSwitchedOff(Slot(7).Button)) << "More";
    EXPECT_TRUE(Ui::LooksSwitchedOff(Slot(5).Button)) << "To group";
    EXPECT_FALSE(Ui::LooksSwitchedOff(Slot(2).Button)) << "Visit";
    EXPECT_FLOAT_EQ(Slot(7).Caption->get_color().g, 105.0f / 255.0f);
    EXPECT_FLOAT_EQ(Slot(7).Icon->get_color().r, 135.0f / 255.0f);
    EXPECT_TRUE(SlotEnabled(2));
    EXPECT_FLOAT_EQ(Slot(2).Caption->get_color().g, 232.0f / 255.0f);
    EXPECT_FALSE(w->GroupPanel->get_activeSelf());

    Mod1Sub5Ctrl::Instance()->Profile.Value48 = 1;
    Open({2, 137, 1});
    EXPECT_EQ(ShownActions(), (std::vector<int32_t>{1, 2, 3, 5, 10, 9}));
    EXPECT_FALSE(SlotShown(6));
    EXPECT_FALSE(SlotShown(7));
    EXPECT_EQ(Caption(3), "T20680") << "the second party caption";
    EXPECT_FALSE(SlotEnabled(4)) << "no right to change positions outside a group";
    EXPECT_FALSE(SlotEnabled(5));
    EXPECT_FALSE(w->GroupPanel->get_activeSelf());
    w->OnActionClick(Win108View::kPositions);
    EXPECT_EQ(Mod1Sub5Ctrl::CardSubMode, 2);
    EXPECT_TRUE(w->GroupPanel->get_activeSelf());
    w->BackToMemberCard();
    EXPECT_EQ(Mod1Sub5Ctrl::CardSubMode, 1);
    EXPECT_FALSE(w->GroupPanel->get_activeSelf());
}

TEST_F(PlayerCardTest, TheFriendActionFollowsTheRelationAndAsksOrAccepts)
{
    Open({2});
    const struct
    {
        uint8_t kind;
        const char* caption;
        bool button;
        bool greyed;
    } cases[] = {{0, "T20967", true, false}, {1, "T21260", false, false}, {2, "T21261", false, false},
                 {3, "T20703", false, true},  {4, "T20703", true, false}};
    for (const auto& c : cases)
    {
        Win105Ctrl::Instance()->Relations = {CardRelation(c.kind, kShownId)};
        w->RefreshFriendAction();
        EXPECT_EQ(Caption(0), c.caption) << int(c.kind);
        EXPECT_EQ(SlotEnabled(0), c.button) << int(c.kind);
        EXPECT_EQ(Ui::LooksSwitchedOff(Slot(0).Button), !c.button) << int(c.kind) << ": drawn lit exactly when it takes taps";
        EXPECT_EQ(Slot(0).Caption->get_color().g < 0.5f, c.greyed) << int(c.kind);
    }
    Win105Ctrl::Instance()->Relations = {CardRelation(1, kShownId)};
    w->OnActionClick(Win108View::kFriend);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21260"})) << "an application already sent";
    Win105Ctrl::Instance()->Relations.clear();
    w->OnActionClick(Win108View::kFriend);
    Win105Ctrl::Instance()->Relations = {CardRelation(2, kShownId)};
    w->OnActionClick(Win108View::kFriend);
    const Frames sent = TakeSent(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].main, 8);
    EXPECT_EQ(sent[0].payload.front(), 1) << "apply";
    EXPECT_EQ(sent[1].payload.front(), 3) << "accept";
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(PlayerCardTest, TheOwnCardRefusesEveryActionOnThePlayer)
{
    Mod1Sub5Ctrl::Instance()->Profile.PlayerId = static_cast<int32_t>(kOwnId);
    Open({2});
    const struct
    {
        uint8_t kind;
        const char* message;
    } cases[] = {{Win108View::kFriend, "7:T220232"},      {Win108View::kBlock, "7:T220233"},
                 {Win108View::kPartyInvite, "7:T220230"}, {Win108View::kChallenge, "7:T220231"},
                 {Win108View::kPrivateChat, "7:T220224"}};
    for (const auto& c : cases)
    {
        w->OnActionClick(c.kind);
        EXPECT_EQ(TakeMessages(), (Lines{c.message})) << int(c.kind);
    }
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Shown(108)) << "refusals leave the card open";
}

TEST_F(PlayerCardTest, VisitAndChallengeCloseTheCardAndSendTheirRequests)
{
    Open({2});
    w->OnActionClick(Win108View::kVisit);
    EXPECT_EQ(TakeSent(1), (Frames{Sent(4, 150, ByteWriter().U32(kShownId))}));
    EXPECT_FALSE(Shown(108));
    EXPECT_FALSE(Mod1Sub5Ctrl::Instance()->CardShown);
    EXPECT_TRUE(Shown(2));

    BattleScene::Instance()->running = true;
    Open({2});
    EXPECT_FALSE(SlotEnabled(6)) << "no challenge during a battle";
    EXPECT_FALSE(SlotEnabled(4)) << "nor a party invitation";
    w->OnActionClick(Win108View::kVisit);
    TakeSent(1);
    EXPECT_FALSE(Shown(2)) << "a visit during a battle leaves the main window closed";
    BattleScene::Instance()->running = false;

    Open({2});
    manager->Open(105, System::Array<int32_t>::New(0));
    w->OnActionClick(Win108View::kChallenge);
    EXPECT_EQ(TakeSent(1), (Frames{Sent(5, 3, ByteWriter().U32(kShownId))}));
    EXPECT_EQ(BattleScene::Instance()->GetTitleText()->ToUtf8(), "T21005");
    EXPECT_TRUE(NetManager::IsAwaitingReply());
    EXPECT_FALSE(Shown(105)) << "the friends window closes with the card";
    EXPECT_FALSE(Shown(108));
    EXPECT_TRUE(Shown(2));
}

TEST_F(PlayerCardTest, BlockingAndPrivateChatAreRefusedOnFullLists)
{
    Open({2});
    ChatCtrl* chat = ChatCtrl::Instance();
    w->OnActionClick(Win108View::kBlock);
    EXPECT_EQ(TakeSent(1), (Frames{Sent(8, 54, ByteWriter().U8(1).U8(1).U32(kShownId))}));
    EXPECT_EQ(ChatCtrl::PendingBlockKind, 1);
    EXPECT_EQ(chat->BlockTargetId, static_cast<uint32_t>(kShownId));

    for (uint32_t id = 1; id <= 30; ++id)
        chat->BlockList.Ids.push_back(id == 30 ? kShownId : id);
    w->RefreshBlockLabel(kShownId);
    EXPECT_EQ(Caption(3), "T20971");
    w->OnActionClick(Win108View::kBlock);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T220070"})) << "unblocking is refused on a full list too";
    w->OnActionClick(Win108View::kPrivateChat);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T220090"})) << "a blocked player";
    chat->BlockList.Ids.clear();

    for (ChatConversation& c : chat->Conversations)
    {
        ChatMessage m = NewRecord<ChatMessage>();
        m.FromId = 1;
        c.push_front(std::make_shared<const ChatMessage>(m));
    }
    w->OnActionClick(Win108View::kPrivateChat);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T220006"}));
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(PlayerCardTest, APrivateChatFromTheCardOpensTheChatOnTheConversation)
{
    Open({1, 103});
    manager->Open(105, System::Array<int32_t>::New(0));
    w->OnActionClick(Win108View::kPrivateChat);
    ChatCtrl* chat = ChatCtrl::Instance();
    EXPECT_EQ(chat->PartnerId, static_cast<uint32_t>(kShownId));
    EXPECT_EQ(chat->LastOwnPartnerId, static_cast<uint32_t>(kShownId));
    EXPECT_EQ(chat->PendingReceiverName->ToUtf8(), "Sun");
    EXPECT_TRUE(Mod1Sub5Ctrl::Instance()->ChatOpenedFromCard);
    EXPECT_FALSE(Shown(105)) << "a card from the chat closes the friends window";
    EXPECT_TRUE(Shown(103));
    EXPECT_EQ(StandInArgs(103), std::vector<int32_t>{2}) << "the chat opens expanded";
    ASSERT_FALSE(chat->Conversations.empty());
    ASSERT_FALSE(chat->Conversations[0].empty());
    EXPECT_EQ(chat->Conversations[0].front()->ToId, kShownId);
}

TEST_F(PlayerCardTest, APrivateChatFromACardOverTheFriendsWindowLeavesTheFriendsForTheChat)
{
    manager->Navigate(2, System::Array<int32_t>::New(0));
    manager->Navigate(105, System::Array<int32_t>::New(0));
    Open({2});
    ASSERT_TRUE(Shown(105));
    w->OnActionClick(Win108View::kPrivateChat);
    EXPECT_FALSE(Shown(105)) << "no friends window left over the chat";
    EXPECT_TRUE(Shown(103));
}
} // namespace
} // namespace ChatViewTest
