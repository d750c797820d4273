// The chat features' windows against the engine work they stand on: the expanded chat opened on 40
// text messages against showing its expanded view and setting the shown rows' texts, colours and
// bubble sizes directly (and against the rows' setting alone); the player
// card's first show
// (eight action slots and four info rows cloned from their templates, then drawn) against the same
// twelve template clones alone; the friends tab with 255 relations sorted and its rows refreshed
// against std::sort of the same entries and one RefreshItems of the list.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/Windows/ChatWindow.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Chat/Windows/Win105View.h"
#include "Game/Chat/Windows/Win108View.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Framework/UIManager.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/ChatWindows/ChatWindowFixtures.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

constexpr int32_t kRelations = 255;

class BenchServices final : public ChatServices
{
public:
    bool LoginState() override { return true; }
    bool MainWindowLoaded() override { return true; }
};

struct Scene
{
    Ref<GameObject> canvas;
    Ref<GameObject> managerObject;
    Ref<Ui::UIManager> manager;
    Ref<Win105View> friends;
    Ref<ChatWindow> chat;
    BenchServices services;
    Scene()
    {
        UITest::StartEngine();
        auto table = ConfigTables::TextTable::New();
        for (int32_t id : {20184, 20816, 20966, 20976, 20967, 20968, 20969, 20970, 20681, 20972, 21262, 20974, 21461,
                           20948, 20917, 20918, 20909, 20902, 20903, 21091, 20890})
            table->Add(id, String::New(u"Caption"));
        table->Add(20008, String::New(u"Lv {0}"));
        table->Add(20919, String::New(u"{0} Lv{1}"));
        ConfigTables::SetTextTable(table);
        SetChatServices(&services);
        PlayerData* player = PlayerData::Instance();
        player->Profile.PlayerId = 10001;
        managerObject = System::New<GameObject>(String::New("UIManager"));
        manager = managerObject->AddComponent<Ui::UIManager>();
        manager->Setup();
        canvas = UITest::MakeCanvas("BenchCanvas");
        PlayerBrief brief = NewRecord<PlayerBrief>();
        brief.PlayerId = 20002;
        brief.Name = String::New("Sun");
        brief.Value18 = 25;
        Mod1Sub5Ctrl::Instance()->SetProfile(brief);

        friends = ChatFixtures::BuildFriendsWindow(canvas);
        friends->Setup();
        manager->RegisterWindow(friends);
        Win105Ctrl* f = Win105Ctrl::Instance();
        for (int32_t i = 0; i < kRelations; ++i)
        {
            ChatFlagEntry e = NewRecord<ChatFlagEntry>();
            e.Value0 = i % 7 == 0 ? 2 : 3;
            e.Value4 = 30000 + i;
            e.Value8 = static_cast<uint16_t>((i * 37) % 500);
            e.Value12 = static_cast<uint8_t>(i & 1);
            f->Relations.push_back(e);
            ChatLine info = NewRecord<ChatLine>();
            info.Value0 = static_cast<uint32_t>(e.Value4);
            info.Name = String::New("Friend");
            info.Value16 = 20;
            info.Flag = true;
            f->Infos.push_back(info);
        }
        for (const ChatFlagEntry& e : f->Relations)
            friends->FriendEntries.push_back(e);
        friends->CurrentTab = 1;

        chat = ChatFixtures::BuildChatWindow(canvas);
        chat->Setup();
        manager->RegisterWindow(chat);
        ChatCtrl* c = ChatCtrl::Instance();
        for (int32_t i = 0; i < kMessages; ++i)
        {
            ChatMessage m = ChatMessage::Create();
            m.Channel = static_cast<uint8_t>(1 + i % 4);
            const bool own = i % 3 == 0;
            m.FromId = own ? 10001 : 20000 + i;
            m.Sender.PlayerId = m.FromId;
            m.Sender.Name = String::New(own ? "Alice" : "Bob");
            m.ContentKind = 1;
            m.Text = String::New("Meet at the pass at dawn");
            c->AddMessage(m);
        }
    }
    static constexpr int32_t kMessages = 40;
};

Scene& GetScene()
{
    static Scene* scene = new Scene();
    return *scene;
}

// ---- The expanded chat on 40 messages --------------------------------------------------------------

void BM_ChatExpandedOnFortyMessages(benchmark::State& state)
{
    Scene& s = GetScene();
    for (auto _ : state)
    {
        s.manager->Open(103, System::Array<int32_t>::From({2}));
        s.chat->SelectTab(ChatCtrl::kCombinedTab);
        s.chat->RefreshMessageList();
        state.PauseTiming();
        s.manager->Close(103, false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChatExpandedOnFortyMessages)->Unit(benchmark::kMicrosecond);

// The rows the list shows, their texts, colours and bubble sizes set straight.
void SetRowsDirectly(ChatCtrl* c, const Ref<RecyclingScrollList>& list, const Ref<String>& time)
{
    for (int32_t slot = 0; slot < list->PoolCount(); ++slot)
    {
        const Ref<ChatMessageCell> cell = list->PoolItem(slot)->get_gameObject()->GetComponent<ChatMessageCell>();
        const ChatMessageRow& row = cell->row;
        const ChatMessage m = c->GetAllMessage(slot);
        const bool own = m.FromId == 10001;
        row.messageText->set_text(m.Text);
        row.nameText->set_text(m.Sender.Name);
        row.timeText->set_text(time);
        row.messageText->set_color(own ? ChatWindow::OwnBubbleColor : ZorvoEngine::Color::Make(0.59f, 0.32f, 0.21f, 1));
        row.bubble->set_color(own ? ChatWindow::OwnBubbleColor : ZorvoEngine::Color::Make(1, 1, 1, 1));
        row.bubble->get_rectTransform()->set_sizeDelta(ZorvoEngine::Vector2{row.messageText->get_preferredWidth() + 40, 80});
    }
}

void BM_ChatRowsSetDirectly(benchmark::State& state)
{
    Scene& s = GetScene();
    ChatCtrl* c = ChatCtrl::Instance();
    const Ref<RecyclingScrollList> list = s.chat->messageList;
    const Ref<String> time = String::New("00:00");
    if (c->GetAllCount() < Scene::kMessages || list->PoolCount() == 0)
        state.SkipWithError("the chat holds fewer messages or the list no rows");
    for (auto _ : state)
    {
        SetRowsDirectly(c, list, time);
    }
}
BENCHMARK(BM_ChatRowsSetDirectly)->Unit(benchmark::kMicrosecond);

// The expanded chat's baseline: what its opening must do anyway, done straight: the window's root
// shown with its expanded view (in place of the bar, as an opened expanded chat leaves it), which
// enables every widget of the view, then the rows' texts, colours and bubble sizes set as above.
void BM_ChatExpandedShownDirectly(benchmark::State& state)
{
    Scene& s = GetScene();
    ChatCtrl* c = ChatCtrl::Instance();
    const Ref<RecyclingScrollList> list = s.chat->messageList;
    const Ref<String> time = String::New("00:00");
    const Ref<GameObject> root = s.chat->get_gameObject();
    if (c->GetAllCount() < Scene::kMessages || list->PoolCount() == 0)
        state.SkipWithError("the chat holds fewer messages or the list no rows");
    root->SetActive(false);
    s.chat->bar->SetActive(false);
    s.chat->expandedPanel->SetActive(true);
    for (auto _ : state)
    {
        root->SetActive(true);
        SetRowsDirectly(c, list, time);
        state.PauseTiming();
        root->SetActive(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChatExpandedShownDirectly)->Unit(benchmark::kMicrosecond);

// ---- The player card: eight slots and four rows from templates ----------------------------------

void BM_PlayerCardFirstShow(benchmark::State& state)
{
    Scene& s = GetScene();
    for (auto _ : state)
    {
        state.PauseTiming();
        Ref<Win108View> card = ChatFixtures::BuildPlayerCard(s.canvas);
        state.ResumeTiming();
        card->ApplyParams(System::Array<int32_t>::From({2}));
        state.PauseTiming();
        if (!(*card->ActionSlots)[Win108View::kSlotCount - 1].Root || !(*card->InfoRows)[Win108View::kInfoRowCount - 1].Root)
            state.SkipWithError("the card built no slots");
        Mod1Sub5Ctrl::Instance()->CardShown = false;
        UITest::DestroyNow(card->get_gameObject());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayerCardFirstShow)->Unit(benchmark::kMicrosecond);

// The same clones alone: each template instantiated, placed under its parent and activated.
void BM_PlayerCardTemplateClonesAlone(benchmark::State& state)
{
    Scene& s = GetScene();
    for (auto _ : state)
    {
        state.PauseTiming();
        Ref<Win108View> card = ChatFixtures::BuildPlayerCard(s.canvas);
        state.ResumeTiming();
        for (const Ref<GameObject>& templ : {card->InfoRowTemplate, card->ActionSlotTemplate})
        {
            const int32_t count = templ == card->InfoRowTemplate ? Win108View::kInfoRowCount : Win108View::kSlotCount;
            for (int32_t i = 0; i < count; ++i)
            {
                Ref<GameObject> clone =
                    System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(templ.Get())));
                clone->SetActive(true);
                clone->get_transform()->SetParent(templ->get_transform()->get_parent(), false);
            }
        }
        state.PauseTiming();
        UITest::DestroyNow(card->get_gameObject());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayerCardTemplateClonesAlone)->Unit(benchmark::kMicrosecond);

// ---- The friends tab: 255 relations sorted and refreshed ----------------------------------------

void BM_FriendsTabSortAndRefresh(benchmark::State& state)
{
    Scene& s = GetScene();
    for (auto _ : state)
        s.friends->Refresh();
}
BENCHMARK(BM_FriendsTabSortAndRefresh)->Unit(benchmark::kMicrosecond);

void BM_FriendsEntriesSortedAndOneRefresh(benchmark::State& state)
{
    Scene& s = GetScene();
    std::vector<ChatFlagEntry> entries = s.friends->FriendEntries;
    // The list holds the rows of the entries, two to a row, as the window's refresh leaves it.
    s.friends->FriendListView->EnsureInitialized();
    s.friends->FriendListView->SetCount(static_cast<int32_t>((entries.size() + 1) / 2));
    for (auto _ : state)
    {
        std::sort(entries.begin(), entries.end(), [](const ChatFlagEntry& a, const ChatFlagEntry& b) { return a.Value8 > b.Value8; });
        s.friends->FriendListView->RefreshItems();
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_FriendsEntriesSortedAndOneRefresh)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN();
