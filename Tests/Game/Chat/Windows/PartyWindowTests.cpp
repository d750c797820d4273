// The party window (35) on the headless UI over the party controller: the panels by the way it is
// opened, member rows (names by side, the map and status), the two-button strips by leadership,
// the option selector, candidate rows and tabs by list kind, and the recruitment post with its
// notice only when sent.

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Windows/Win35View.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Widgets/TabBarWidget.h"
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

MemberRecord Member(int32_t id, int32_t slot, const char* name, int64_t side = 0, uint8_t status = 1)
{
    MemberRecord m = NewRecord<MemberRecord>();
    m.Value0 = id;
    m.Value4 = slot;
    m.Name = String::New(name);
    m.Text = String::New("Luoyang");
    m.Value32 = 20 + slot;
    m.Value44 = status;
    m.Value48 = side;
    return m;
}

MemberBrief Candidate(int64_t id, const char* name, uint8_t requested = 0, uint8_t relation = 0)
{
    MemberBrief c = NewRecord<MemberBrief>();
    c.Value0 = id;
    c.Name = String::New(name);
    c.Value16 = 30;
    c.Value18 = 1;
    c.Value24 = relation;
    c.Value25 = requested;
    c.Value30 = 2;
    return c;
}

class PartyWindowTest : public ChatViewFixture
{
protected:
    void SetUp() override
    {
        ChatViewFixture::SetUp();
        UseTexts({20698, 220175, 230913, 20693, 220101, 21462, 21463, 220102, 220099, 220104, 220100, 20699, 20694,
                  20700, 20976, 20703, 20687, 20686, 21324, 20680, 20695, 20681, 220170, 220173, 20882, 21005});
        UseText(20008, "Lv {0}");
        UseText(20706, "Count {0}");
        UseText(20691, "B {0}");
        UseText(20692, "C {0}");
        UseText(21630, "Wei {0}");
        UseText(21631, "Shu {0}");
        UseText(21303, "{0}");
        services.actorId = static_cast<int32_t>(kOwnId);
        w = ChatFixtures::BuildPartyWindow(canvas);
        Register(w);
        party = Mod7Ctrl::Instance();
        Connect();
    }
    void TearDown() override
    {
        w = nullptr;
        ChatViewFixture::TearDown();
    }
    // The roster given to the controller, the window shown through its show hook and a frame run.
    void OpenWith(const std::vector<MemberRecord>& members)
    {
        for (const MemberRecord& m : members)
            party->SetMember(m, false);
        manager->Open(35, System::Array<int32_t>::New(0));
        w->Update();
    }
    const PartyMemberView& Row(int32_t slot) const { return (*w->MemberCells)[slot]->View; }
    // The shown buttons of a row's strip, each as its label.
    std::vector<std::string> Buttons(int32_t slot) const
    {
        std::vector<std::string> shown;
        const auto& tabs = *Row(slot).Buttons->selectableStrip.tabs;
        for (int32_t i = 0; i < tabs.GetLength(); ++i)
        {
            Ref<GameObject> go = tabs[i].selectable->get_gameObject();
            if (go->get_activeSelf())
                shown.push_back(std::to_string(i) + ":" + Said(go->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>()));
        }
        return shown;
    }
    bool On(const Ref<GameObject>& go) const { return go && go->get_activeSelf(); }

    Ref<Win35View> w;
    Mod7Ctrl* party = nullptr;
};

TEST_F(PartyWindowTest, TheShowHookFillsTheRowsAndACandidateReplyShowsTheList)
{
    OpenWith({Member(kOwnId, 0, "Alice", 1), Member(10002, 1, "Bo", 2, 2)});
    EXPECT_TRUE(party->ViewBound);
    EXPECT_TRUE(On(w->PartyPanel));
    EXPECT_FALSE(On(w->ListPanel));
    EXPECT_EQ(Said(w->TitleLabel), "T20698");
    EXPECT_EQ(Said(w->FixedLabel1), "T220175");
    EXPECT_EQ(Said((*w->CounterLabels)[1]), "B 0");
    EXPECT_EQ(Said(Row(0).Name), "Wei Alice");
    EXPECT_EQ(Row(0).Name->get_rectTransform()->get_anchoredPosition().x, -28);
    EXPECT_EQ(Said(Row(0).Level), "Lv 20");
    EXPECT_TRUE(Row(0).IsMapActive());
    EXPECT_FALSE(Row(0).Status->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Said(Row(1).Name), "Shu Bo");
    EXPECT_FALSE(Row(1).Map->get_gameObject()->get_activeSelf()) << "status 2 hides the map";
    EXPECT_TRUE(Row(1).Status->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Row(1).StatusBackground->get_activeSelf());
    EXPECT_EQ(Said(Row(1).Status), "T20693");
    EXPECT_FLOAT_EQ(Row(1).Status->get_color().r, 153.0f / 255.0f);
    EXPECT_EQ((*w->MemberCells)[2]->MemberId, 0);

    party->OnCandidates(2, {Candidate(10005, "Cao", 0, 1), Candidate(10006, "Liu", 1)});
    manager->Open(35, System::Array<int32_t>::From({1}));
    EXPECT_FALSE(On(w->PartyPanel));
    EXPECT_TRUE(On(w->ListPanel));
    EXPECT_EQ(Said(w->ListHint), "T21463");
    EXPECT_FALSE(On(w->ListHint->get_gameObject()));
    EXPECT_EQ(w->ListTabs->GetSelectedTab(), 1);
    EXPECT_FALSE((*w->ListTabs->selectableStrip.tabs)[0].selectable->get_interactable())
        << "in a party the parties to join stay closed";
    // Requested candidates come first.
    const Ref<PartyCandidateCell> first = ChatFixtures::CellShowing<PartyCandidateCell>(w->ScrollList, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(Said(first->View.Name), "Liu");
    EXPECT_EQ(Said(first->View.ButtonLabel), "T20695") << "already invited";
    EXPECT_FALSE((*first->View.ButtonStrip->selectableStrip.tabs)[0].selectable->get_interactable());
    const Ref<PartyCandidateCell> second = ChatFixtures::CellShowing<PartyCandidateCell>(w->ScrollList, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(Said(second->View.Name), "Cao");
    EXPECT_EQ(Said(second->View.Relation), "T20703");
    EXPECT_EQ(Said(second->View.Mark), "T20687");
    EXPECT_EQ(Said(second->View.ButtonLabel), "T20681");
    EXPECT_TRUE((*second->View.ButtonStrip->selectableStrip.tabs)[0].selectable->get_interactable());
    second->OnClick();
    EXPECT_EQ(TakeSent(1).at(0).sub, 1) << "the row's button invites";
    EXPECT_EQ(Said(second->View.ButtonLabel), "T20695") << "the row is filled again as requested";

    party->SetMember(Member(10003, 2, "Ma"), false);
    EXPECT_TRUE(On(w->PartyPanel)) << "a member update goes back to the party panel";
    EXPECT_FALSE(On(w->ListPanel));
}

TEST_F(PartyWindowTest, TheButtonStripsFollowLeadershipAndMemberStatus)
{
    OpenWith({Member(kOwnId, 0, "Alice"), Member(10002, 1, "Bo", 0, 1)});
    EXPECT_EQ(Buttons(0), (std::vector<std::string>{"0:T20699"})) << "the leader leaves from row 0";
    EXPECT_EQ(Buttons(1), (std::vector<std::string>{"0:T20700", "1:T20700"})) << "removal and the member action";
    EXPECT_EQ(Buttons(2), (std::vector<std::string>{"0:T20694"})) << "an empty row invites";
    EXPECT_EQ(Said(w->StateButtonLabel), "T220099");
    EXPECT_TRUE((*w->OptionToggles->selectableStrip.tabs)[0].selectable->get_interactable());
    const auto button = [this](int32_t row, int32_t i) { return (*Row(row).Buttons->selectableStrip.tabs)[i].selectable->get_gameObject(); };
    EXPECT_EQ(SpriteName(button(2, 0)->GetComponent<ZorvoEngine::UI::Image>()->get_sprite()), "party_invite");
    EXPECT_EQ(SpriteName(button(1, 0)->GetComponent<ZorvoEngine::UI::Image>()->get_sprite()), "party_leave");

    party->ClearParty();
    party->SetMember(Member(10002, 0, "Bo"), false);
    party->SetMember(Member(kOwnId, 1, "Alice"), false);
    party->SetMember(Member(10003, 2, "Ma", 0, 1), false);
    party->SetState(1);
    w->Update();
    EXPECT_EQ(Buttons(0), (std::vector<std::string>{}));
    EXPECT_EQ(Buttons(1), (std::vector<std::string>{"0:T20699"})) << "a member only leaves";
    EXPECT_EQ(Buttons(2), (std::vector<std::string>{}));
    EXPECT_EQ(Said(w->StateButtonLabel), "T220104");
    EXPECT_TRUE(On(w->StateMarker));
    EXPECT_FALSE((*w->OptionToggles->selectableStrip.tabs)[0].selectable->get_interactable());

    (*w->MemberCells)[2]->Clear();
    EXPECT_EQ((*w->MemberCells)[2]->MemberId, 0) << "a cleared row counts as empty";
}

TEST_F(PartyWindowTest, ACandidateRowWithoutABindingInvokesNothing)
{
    const Ref<PartyCandidateCell> cell = ChatFixtures::Node("Loose", canvas)->AddComponent<PartyCandidateCell>();
    cell->OnClick();
    int32_t taps = 0;
    cell->SetBinding(nullptr, 4);
    cell->OnClick();
    cell->SetBinding(GameObjectEventHandler::New([&taps](GameObjectRef, int32_t tag) { taps += tag; }), 4);
    cell->OnClick();
    EXPECT_EQ(taps, 4) << "only the bound callback runs, with its tag";
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(PartyWindowTest, TheOptionListSwapsTheChosenOptionIntoPlaceAndSendsOthers)
{
    OpenWith({Member(kOwnId, 0, "Alice")});
    const Ref<GameObject> option0 = (*w->OptionObjects)[0];
    const Ref<GameObject> option2 = (*w->OptionObjects)[2];
    const ZorvoEngine::Vector3 first = option0->get_transform()->get_localPosition();
    EXPECT_FALSE(On(option2));
    w->OnOptionClicked(2);
    EXPECT_TRUE(TakeSent().empty()) << "a closed list takes no clicks";
    w->OnPanelCommand(1);
    EXPECT_TRUE(On(option2)) << "the open list shows every option";
    w->OnOptionClicked(0);
    EXPECT_FALSE(On(option2)) << "the chosen option alone again";
    EXPECT_TRUE(w->OptionListOpen);
    w->OnOptionClicked(2);
    EXPECT_EQ(TakeSent(1), (Frames{{7, 13, ByteWriter().U8(2)}}));
    EXPECT_TRUE(On(option0)) << "nothing changes before the reply";
    w->ShowOption(2);
    EXPECT_EQ(w->CurrentOption, 2);
    EXPECT_EQ(option2->get_transform()->get_localPosition().y, first.y) << "the chosen option takes the first place";
    EXPECT_FALSE(On(option0));
}

TEST_F(PartyWindowTest, ARecruitmentPostIsSentByTheLeaderOrAPlayerWithoutAParty)
{
    w->OnRecruitWorldClicked();
    const Frames alone = TakeSent(1);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].main, 8);
    EXPECT_EQ(alone[0].sub, 1);
    EXPECT_EQ(alone[0].payload.back(), 1) << "no party: flag 1";
    EXPECT_EQ(TakeMessages(), (Lines{"7:T20882"}));

    w->OnRecruitGroupClicked();
    EXPECT_TRUE(TakeSent().empty()) << "no group";

    OpenWith({Member(10002, 0, "Bo"), Member(kOwnId, 1, "Alice")});
    w->OnRecruitWorldClicked();
    EXPECT_TRUE(TakeSent().empty()) << "a member who does not lead posts nothing";
    EXPECT_TRUE(TakeMessages().empty());

    party->ClearParty();
    TakeMessages();
    UseText(220173, " ");
    w->OnRecruitWorldClicked();
    EXPECT_TRUE(TakeSent().empty());
    const Lines shown = TakeMessages();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "7:T20882"), 0) << "a refused post shows no notice";
}
} // namespace
} // namespace ChatViewTest
