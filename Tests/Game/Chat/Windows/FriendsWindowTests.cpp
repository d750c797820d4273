// The friends window (105) on the headless UI over the friends controller: the tabs and their
// pages, the two-slot rows by tab, the last-seen and rank texts, the requests of every slot and
// header action with their refusals, the search checks, the give-item amount bounds and the detail
// popup's intimacy bar and default texts.

#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Chat/Windows/Win105View.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Player/Inventory.h"
#include "Game/Player/PlayerData.h"
#include "Platform/Managed/DateTime.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Chat/Windows/ChatViewTestSupport.h"
#include "Tests/Support/ChatWindows/ChatWindowFixtures.h"
#include "Tests/Support/Player/RecordingInventory.h"

namespace ChatViewTest
{
namespace
{
using namespace Game;

constexpr double kNow = 46000.5;

Ref<ZorvoEngine::UI::Text> ChildText(const Ref<GameObject>& go) { return go ? go->GetComponent<ZorvoEngine::UI::Text>() : nullptr; }
// A button's label.
Ref<ZorvoEngine::UI::Text> ChildText(const Ref<ZorvoEngine::UI::Button>& b)
{
    return b ? ChildText(MiscUtil::FindChildByName(b->get_gameObject(), String::New("Label"))) : nullptr;
}

ChatFlagEntry Relation(uint8_t kind, uint32_t id, uint16_t intimacy = 0, uint8_t gift = 0)
{
    ChatFlagEntry e = NewRecord<ChatFlagEntry>();
    e.Value0 = kind;
    e.Value4 = static_cast<int32_t>(id);
    e.Value8 = intimacy;
    e.Value12 = gift;
    return e;
}

ChatLine Info(uint32_t id, const char* name, bool online = true, double lastSeen = kNow)
{
    ChatLine i = NewRecord<ChatLine>();
    i.Value0 = id;
    i.Name = String::New(name);
    i.Value16 = 12;
    i.Value18 = 2;
    i.Flag = online;
    i.Value56 = Win104Ctrl::OleBitsOf(lastSeen);
    return i;
}

class FriendsWindowTest : public ChatViewFixture
{
protected:
    void SetUp() override
    {
        ChatViewFixture::SetUp();
        ConfigTables::SetServerTime(kNow);
        UseTexts({20917, 20918, 20909, 21092, 210046, 20891, 210161, 20912, 20913, 20902, 20903, 20921, 21091,
                  21144, 20006, 21276, 20889, 210155, 20887, 20888, 20886, 20885, 210148, 210583, 210163, 210565,
                  21273, 20009, 210165, 20905, 21258, 21256, 21257, 20694, 59001, 59003, 20206, 210158, 21085});
        UseText(20919, "{0} Lv{1}");
        UseText(20890, "{0}/{1}");
        UseText(21275, "left {0}");
        UseText(210218, "{0} months");
        UseText(21090, "{0} days");
        UseText(21089, "{0} hours");
        UseText(210217, "{0} minutes");
        UseText(20146, "{0}/{1}");
        PlayerData::Instance()->Amount312 = 50;
        inventory = std::make_shared<TestSupport::RecordingInventory>();
        Inventory::Install(inventory);
        w = ChatFixtures::BuildFriendsWindow(canvas);
        Register(w);
        f = Win105Ctrl::Instance();
        f->IntimacyThresholds[0] = 50;
        f->IntimacyThresholds[1] = 100;
        f->IntimacyLevelCount = 2;
        Win105View::RoleModelStarted = [this](int32_t roleId, ZorvoEngine::Transform* parent) {
            models.push_back(std::to_string(roleId) + " under " + parent->get_gameObject()->get_name()->ToUtf8());
        };
        Connect();
    }
    void TearDown() override
    {
        Win105View::RoleModelStarted = nullptr;
        Mod3Sub101Ctrl::Release();
        w = nullptr;
        Inventory::Install(nullptr);
        ChatViewFixture::TearDown();
    }
    // Shows the window over these relations (their infos known) and drops the requests it sent.
    void Open(std::vector<ChatFlagEntry> relations)
    {
        f->Relations = std::move(relations);
        for (const ChatFlagEntry& r : f->Relations)
            f->Infos.push_back(Info(static_cast<uint32_t>(r.Value4), ("P" + std::to_string(r.Value4)).c_str()));
        manager->Open(105, System::Array<int32_t>::New(0));
        TakeSent(f->Relations.empty() ? 0 : 1);
        w->SelectTab(1);
    }
    Ref<FriendCell> Row(const Ref<RecyclingScrollList>& list, int32_t row)
    {
        return ChatFixtures::CellShowing<FriendCell>(list, row);
    }
    const FriendCellSlot& Slot(const Ref<RecyclingScrollList>& list, int32_t row, int32_t column)
    {
        m_Row = Row(list, row);
        return (*m_Row->slots)[column];
    }
    // The rows a list shows (its active pooled cells).
    static int32_t Rows(const Ref<RecyclingScrollList>& list)
    {
        int32_t n = 0;
        while (ChatFixtures::CellShowing<FriendCell>(list, n))
            ++n;
        return n;
    }
    static Frame Op(uint8_t sub, const ByteWriter& payload) { return {8, sub, payload}; }

    std::shared_ptr<TestSupport::RecordingInventory> inventory;
    Ref<Win105View> w;
    Win105Ctrl* f = nullptr;
    Lines models;

private:
    Ref<FriendCell> m_Row;
};

TEST_F(FriendsWindowTest, TheFriendTabListsFriendsAndReceivedApplicationsTwoToARow)
{
    f->FriendCount = 2;
    Open({Relation(3, 7, 60, 1), Relation(1, 8), Relation(2, 9), Relation(3, 10)});
    ASSERT_EQ(w->FriendEntries.size(), 3u) << "applications the player sent are left out";
    EXPECT_EQ(w->FriendEntries[0].Value4, 9) << "received applications come first";
    EXPECT_EQ(Rows(w->FriendListView), 2);
    EXPECT_FALSE(Active(Slot(w->FriendListView, 1, 1).Root)) << "three entries: the last slot is hidden";
    const FriendCellSlot& application = Slot(w->FriendListView, 0, 0);
    EXPECT_EQ(Said(application.NameText), "P9");
    EXPECT_EQ(Said(application.LevelText), "T59003 Lv12");
    EXPECT_TRUE(Active(MiscUtil::FindChildByName(application.StatusPanel->get_gameObject(), String::New("Apply"))));
    EXPECT_FALSE(Active(MiscUtil::FindChildByName(application.StatusPanel->get_gameObject(), String::New("Friend"))));
    // Sorted by intimacy: friend 7 (gift sent today) then friend 10.
    const FriendCellSlot& sent = Slot(w->FriendListView, 0, 1);
    EXPECT_EQ(Said(sent.NameText), "P7");
    EXPECT_EQ(Said(sent.IntimacyLevelText), "2");
    EXPECT_EQ(Said(sent.StatusText), "T21091");
    EXPECT_EQ(Said(ChildText(sent.ButtonC)), "T20903") << "a gift sent today offers giving items";
    EXPECT_EQ(Said(ChildText(Slot(w->FriendListView, 1, 0).ButtonC)), "T20902");
    EXPECT_EQ(Said(ChildText(MiscUtil::FindChildByName((*w->Tabs)[0].Page, String::New("FriendCount")))), "2/50");
    EXPECT_EQ(Said(w->SortLabel), "T20918");
    w->OnToggleButton(1);
    EXPECT_EQ(Said(w->SortLabel), "T20917");
    EXPECT_EQ(w->FriendEntries[0].Value4, 9) << "the other order keeps applications first";
}

// Opened while the server has not yet told who the friends are (a slow or silent server), the
// friend tab shows no rows of empty slots and blank buttons: the list waits hidden for the infos.
TEST_F(FriendsWindowTest, TheFriendListWaitsHiddenUntilItsPlayersAreKnown)
{
    f->Relations = {Relation(3, 7, 0, 1), Relation(2, 9)};
    manager->Open(105, System::Array<int32_t>::New(0));
    EXPECT_EQ(TakeSent(1), (Frames{Op(12, ByteWriter().U8(4).U8(2).U32(7).U32(9))})) << "the two players' infos asked";
    EXPECT_FALSE(Active(w->FriendListView)) << "no rows before the infos";
    // The page's own words are there meanwhile: the order and the friend count.
    EXPECT_EQ(Said(w->SortLabel), "T20918");
    EXPECT_EQ(Said(ChildText(MiscUtil::FindChildByName((*w->Tabs)[0].Page, String::New("FriendCount")))), "0/50");

    for (const ChatFlagEntry& r : f->Relations)
        f->Infos.push_back(Info(static_cast<uint32_t>(r.Value4), ("P" + std::to_string(r.Value4)).c_str()));
    w->Refresh();
    EXPECT_TRUE(Active(w->FriendListView));
    EXPECT_EQ(Said(Slot(w->FriendListView, 0, 0).NameText), "P9");
}

TEST_F(FriendsWindowTest, EmptyTabsShowTheirHintsAndTheSearchTabAsksOrRefuses)
{
    Open({});
    EXPECT_EQ(Said(w->HintText), "T21092");
    EXPECT_FALSE(Active(w->FriendListView));
    w->SelectTab(2);
    EXPECT_EQ(Said(w->HintText), "T210046");
    EXPECT_FALSE(Active((*w->Tabs)[0].Page));
    EXPECT_TRUE(Active((*w->Tabs)[1].Page));
    EXPECT_FLOAT_EQ((*w->Tabs)[1].Caption->get_color().r, 245.0f / 255.0f);
    EXPECT_FLOAT_EQ((*w->Tabs)[0].Caption->get_color().r, 153.0f / 255.0f);
    w->SelectTab(3);
    EXPECT_EQ(TakeSent(1), (Frames{Op(12, ByteWriter().U8(6))})) << "recommendations asked";
    f->Recommended = {21, 22};
    f->InfoCache.push_back(Info(21, "Rec"));
    w->OnDataChanged(3);
    EXPECT_EQ(TakeSent(1), (Frames{Op(12, ByteWriter().U8(4).U8(1).U32(22))})) << "only the unknown one";
    EXPECT_TRUE(w->GetInfosRequested());
    f->InfoCache.push_back(Info(22, "Rec2"));
    w->SelectTab(3);
    EXPECT_EQ(Rows(w->SearchListView), 1);
    EXPECT_EQ(Said(ChildText(Slot(w->SearchListView, 0, 0).ButtonC)), "T20889");
    f->FriendCount = 50;
    w->SelectTab(3);
    EXPECT_EQ(Said(w->HintText), "T210161") << "at the friend limit nothing is asked";
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(FriendsWindowTest, LastSeenReadsInMonthsDaysHoursMinutesOrJustNow)
{
    const Ref<ZorvoEngine::UI::Text> text = w->HintText;
    const struct
    {
        double ago;
        const char* shown;
    } cases[] = {{45, "1 months"}, {29, "29 days"}, {23.0 / 24, "23 hours"}, {5.0 / 1440, "5 minutes"}, {59.0 / 86400, "T21144"}};
    for (const auto& c : cases)
    {
        Win105View::ShowTimeSince(text, kNow - c.ago);
        EXPECT_EQ(Said(text), c.shown) << c.ago;
        EXPECT_FLOAT_EQ(text->get_color().r, 153.0f / 255.0f);
    }
    const struct
    {
        int32_t code;
        const char* name;
    } ranks[] = {{2, "T59003"}, {9, "T59001"}, {0, ""}, {10, ""}};
    for (const auto& r : ranks)
        EXPECT_EQ(Win105View::GetRankName(r.code)->ToUtf8(), r.name) << r.code;
}

TEST_F(FriendsWindowTest, GiftsAreSentToEveryoneLeftAndCollectedWithinTodaysCount)
{
    Open({Relation(3, 7, 0, 1), Relation(3, 8), Relation(3, 9), Relation(2, 11)});
    w->OnSendAllButton();
    EXPECT_EQ(dialogs, Lines{"T20206|T210158|T21085"}) << "without the privilege the dialog opens, its button naming the privileges it leads to";
    Mod3Sub101Ctrl::Instance()->flagWord = 1u << 10;
    w->OnSendAllButton();
    Frames sent = TakeSent(3);
    sent.resize(2);
    EXPECT_EQ(sent, (Frames{Op(12, ByteWriter().U8(5).U32(8)), Op(12, ByteWriter().U8(5).U32(9))}));

    f->Relations = {Relation(3, 7, 0, 16), Relation(3, 8, 0, 16), Relation(3, 9, 0, 16), Relation(3, 10, 0, 16)};
    w->RebuildGiftList();
    w->SelectTab(2);
    EXPECT_EQ(Rows(w->GiftListView), 2);
    EXPECT_EQ(Said(Slot(w->GiftListView, 0, 0).StatusText), "T21276");
    const struct
    {
        uint8_t limit, used;
        Frames sent;
        const char* message;
    } cases[] = {
        {5, 3, {Op(12, ByteWriter().U8(12).U8(2).U32(7).U32(8))}, "7:T21273T20009"},
        {5, 5, {}, "7:T210163"},
        // More used than allowed is refused as well, not wrapped round to 255 collects.
        {3, 5, {}, "7:T210163"},
    };
    for (const auto& c : cases)
    {
        f->DailyCollectLimit = c.limit;
        f->DailyCollectUsed = c.used;
        TakeMessages();
        w->OnCollectAllButton();
        EXPECT_EQ(TakeSent(c.sent.size()), c.sent) << int(c.used);
        EXPECT_EQ(TakeMessages(), Lines{c.message}) << int(c.used);
        w->OnCollectButton(1);
        if (c.sent.empty())
        {
            EXPECT_EQ(TakeMessages(), Lines{"7:T210163"});
        }
        else
        {
            EXPECT_EQ(TakeSent(1), (Frames{Op(12, ByteWriter().U8(12).U8(1).U32(8))}));
        }
    }

    // Collect all is lit only while a gift waits and a collect is left, and is tapped either way.
    const auto collectAll = [&] {
        return (*w->Tabs)[1].Page->get_transform()->Find(System::String::New(Win105View::kCollectAllButton))
            ->get_gameObject()->GetComponent<ZorvoEngine::UI::Button>();
    };
    const auto lit = [&] {
        return collectAll()->get_transform()->Find(System::String::New(Win105View::kLabel))
                   ->get_gameObject()->GetComponent<ZorvoEngine::UI::Text>()->get_color().g > 0.99f;
    };
    const struct
    {
        bool gifts;
        uint8_t limit, used;
        bool lit;
    } looks[] = {{true, 5, 3, true}, {true, 5, 5, false}, {false, 5, 0, false}};
    for (const auto& c : looks)
    {
        f->Relations = c.gifts ? std::vector{Relation(3, 7, 0, 16)} : std::vector{Relation(1, 7, 0, 0)};
        f->DailyCollectLimit = c.limit;
        f->DailyCollectUsed = c.used;
        w->RebuildGiftList();
        w->SelectTab(2);
        EXPECT_EQ(lit(), c.lit) << c.gifts << int(c.used);
        EXPECT_TRUE(collectAll()->get_interactable()) << c.gifts << int(c.used);
    }
}

TEST_F(FriendsWindowTest, GivingItemsIsBoundedByTheRoomLeftAndTheItemsOwned)
{
    auto items = System::Array<ItemRow>::New(1);
    (*items)[0] = NewRecord<ItemRow>();
    (*items)[0].id = 6591;
    (*items)[0].nameTextId = 20905;
    (*(*items)[0].value14)[0] = 3;
    ConfigTables::BuildItemTable(items);
    inventory->boolAnswer = true;
    const struct
    {
        uint16_t intimacy;
        int32_t owned;
        int32_t max;
    } cases[] = {{90, 7, 4}, {90, 2, 2}, {99, 7, 1}};
    Open({Relation(3, 7, 0, 1)});
    for (const auto& c : cases)
    {
        w->FriendEntries = {Relation(3, 7, c.intimacy, 1)};
        inventory->intAnswer = c.owned;
        w->OnGiveItemButton(0);
        EXPECT_EQ(w->LastSliderMax, c.max) << c.intimacy << " " << c.owned;
    }
    w->OnGiveItemCount(2);
    EXPECT_EQ(TakeSent(1), (Frames{Op(12, ByteWriter().U8(11).U32(7).U16(6591).U8(2))}));
    // The friend chosen by his id: the list refilled before the count comes, the gift goes to him;
    // gone from it, to no one.
    w->FriendEntries = {Relation(3, 7, 10, 1), Relation(3, 8, 10, 1)};
    w->OnGiveItemButton(1);
    w->FriendEntries = {Relation(3, 8, 10, 1), Relation(3, 7, 10, 1), Relation(3, 9, 10, 1)};
    w->OnGiveItemCount(1);
    EXPECT_EQ(TakeSent(1), (Frames{Op(12, ByteWriter().U8(11).U32(8).U16(6591).U8(1))}));
    w->OnGiveItemButton(0);
    w->FriendEntries = {Relation(3, 7, 10, 1)};
    w->OnGiveItemCount(1);
    EXPECT_TRUE(TakeSent(1).empty());
    w->FriendEntries = {Relation(3, 7, 100, 1)};
    TakeMessages();
    w->OnGiveItemButton(0);
    EXPECT_EQ(TakeMessages(), Lines{"7:T210165"}) << "at the cap";
    f->IntimacyLevelCount = 0;
    w->OnGiveItemButton(0);
    EXPECT_EQ(TakeMessages(), Lines{"7:T210165"}) << "before the thresholds arrive nothing can be given";
}

TEST_F(FriendsWindowTest, SearchChecksItsInputBeforeAsking)
{
    Open({});
    w->SelectTab(3);
    TakeSent(1);
    const auto search = [&](bool byId, const char* input) {
        if (w->GetSearchById() != byId)
            w->OnToggleButton(2);
        w->SearchInput->set_text(String::New(input));
        w->SearchInput->get_textComponent()->set_text(String::New(input));
        TakeMessages();
        w->OnSearchButton();
        EXPECT_EQ(Said(w->SearchInput->get_textComponent()), "") << input;
    };
    // An id is looked up as a name is, so that the player is shown before anything is sent to him.
    search(true, "12345");
    EXPECT_EQ(TakeSent(1), (Frames{Op(12, ByteWriter().U8(2).Str("12345"))}));
    search(true, "4294967295");
    EXPECT_EQ(TakeSent(1), (Frames{Op(12, ByteWriter().U8(2).Str("4294967295"))}));
    // A long input that is no player id asks for nobody.
    const struct
    {
        bool byId;
        const char* input;
        const char* message;
    } refused[] = {{true, "1234", "7:T210583"}, {true, "10001", "7:T210148"}, {true, "", "7:T20888"},
                   {false, "", "7:T20887"}, {false, "Alice", "7:T210148"}, {true, "abcde", "7:T210583"},
                   {true, "12345x", "7:T210583"}, {true, "-12345", "7:T210583"}, {true, "00000", "7:T210583"},
                   {true, "4294967296", "7:T210583"}, {true, "\xe5\xad\x99\xe6\x9d\x83\xe5\xad\x99\xe6\x9d\x83\xe5\xad\x99", "7:T210583"}};
    for (const auto& r : refused)
    {
        search(r.byId, r.input);
        EXPECT_EQ(TakeMessages(), Lines{r.message}) << r.input;
        EXPECT_TRUE(TakeSent().empty()) << r.input;
    }
    search(false, "Sun");
    EXPECT_EQ(TakeSent(1), (Frames{Op(12, ByteWriter().U8(2).Str("Sun"))}));
    EXPECT_EQ(w->SearchInput->get_contentType(), ZorvoEngine::UI::InputContentKind::Plain);
}

TEST_F(FriendsWindowTest, DetailsOpenThePopupForAFriendAndAskTheServerForAnApplicant)
{
    Open({Relation(2, 9), Relation(3, 7, 130), Relation(3, 8, 0)});
    w->OnDetailsButton(0);
    EXPECT_EQ(TakeSent(1), (Frames{{1, 5, ByteWriter().U8(105).U8(1).U32(9)}}));
    EXPECT_FALSE(Active(w->DetailPopup));
    const auto popupText = [&](const char* name) {
        return Said(ChildText(MiscUtil::FindChildByName(w->DetailPopup, String::New(name))));
    };
    w->OnDetailsButton(1);
    ASSERT_TRUE(Active(w->DetailPopup));
    EXPECT_EQ(popupText("Name"), "P7");
    EXPECT_EQ(popupText("IntimacyText"), "100/100") << "points above the last threshold show the cap";
    EXPECT_EQ(popupText("IntimacyLevel"), "2");
    EXPECT_FLOAT_EQ(w->IntimacyBar->get_value(), 1.0f);
    EXPECT_EQ(popupText("Profile1"), "T21258");
    EXPECT_EQ(popupText("Profile2"), "T21256");
    EXPECT_EQ(popupText("Profile3"), "T21257");
    EXPECT_EQ(models, Lines{"0 under PopupModel"}) << "an unknown role id shows role 0";
    w->OnDetailsButton(2);
    EXPECT_FLOAT_EQ(w->IntimacyBar->get_value(), 0.0f);
    EXPECT_FALSE(Active(MiscUtil::FindChildByName(w->IntimacyBar->get_gameObject(), String::New("Fill"))));
    w->OnRelationButton(2);
    ASSERT_TRUE(lastDialogButton);
    lastDialogButton();
    EXPECT_EQ(TakeSent(1), (Frames{Op(13, ByteWriter().U8(2).U32(8))})) << "delete after the confirmation";
}
TEST_F(FriendsWindowTest, TheProfileTabShowsStoredTextsOrTheDefaultsAndSavesAllThree)
{
    UseTexts({20896, 20897, 20899, 210166, 20898, 20900, 20901});
    Open({});
    f->ProfileTexts = {String::New("Hello"), String::Empty(), String::Empty()};
    w->ProfileInput2->set_text(String::New("typed"));
    w->Refresh();
    w->CurrentTab = 4;
    w->Refresh();
    const auto placeholder = [](const Ref<ZorvoEngine::UI::InputField>& input) {
        return Said(ChildText(MiscUtil::FindChildByName(input->get_gameObject(), String::New("Placeholder"))));
    };
    EXPECT_EQ(placeholder(w->ProfileInput1), "Hello");
    EXPECT_EQ(w->ProfileInput1->get_text()->ToUtf8(), "Hello");
    EXPECT_EQ(placeholder(w->ProfileInput2), "T20900");
    EXPECT_EQ(w->ProfileInput2->get_text()->ToUtf8(), "typed") << "an empty text leaves its input alone";
    EXPECT_EQ(placeholder(w->ProfileInput3), "T20901");
    EXPECT_EQ(models, Lines{"0 under ProfileModel"});
    w->OnSaveProfileButton();
    EXPECT_EQ(TakeSent(1), (Frames{Op(12, ByteWriter().U8(9).Str("Hello").Str("typed").Str(""))}));
}
} // namespace
} // namespace ChatViewTest
