// The main screen's frame work: window 2's half-second tick in the activity mode (its event panel
// and countdown, the badges and the features' marks); opening the chapter map the first time with
// three parts of ten chapters (pages and cards made from their templates, the strip laid out) and
// then opening a chapter of ten stages with its cards filled; a battle frame of window 11 with six
// unit cards and thirty floating texts following their targets.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/Ui/BattlePopup.h"
#include "Game/Battle/Ui/BattleSlotMarker.h"
#include "Game/Battle/Ui/BattleUnitCard.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/BattleWindow/Win11View.h"
#include "Game/MainScreen/Campaign/Win42View.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Window/MainWindowView.h"
#include "Game/Module15/Win112Ctrl.h"
#include "Game/Module15Lists/Win79Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Rect;
namespace UI = ZorvoEngine::UI;

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent, float w = 20, float h = 20)
{
    return UITest::MakeUIObject(name, parent, Rect::Make(0, 0, w, h));
}
Ref<UI::Text> Label(const char* name, const Ref<GameObject>& parent) { return Node(name, parent)->AddComponent<UI::Text>(); }
Ref<UI::Image> Picture(const char* name, const Ref<GameObject>& parent) { return Node(name, parent)->AddComponent<UI::Image>(); }

void Tables()
{
    auto table = ConfigTables::TextTable::New();
    table->Add(20146, String::New("{0}/{1}"));
    ConfigTables::SetTextTable(table);
}

// A clock whose frames last half a second: every second update of window 2 runs its tick.
class HalfSecondClock final : public GameClock::Source
{
public:
    float Time() override { return 0; }
    float RealTime() override { return 0; }
    float DeltaTime() override { return 0.5f; }
};

struct TickScene
{
    Ref<GameObject> canvas;
    Ref<MainWindowView> w;
    HalfSecondClock clock;
    GameClock::Source* previous = GameClock::CurrentSource();
    TickScene()
    {
        UITest::StartEngine();
        ReplySink::ResetSeams();
        PlayerData::Release();
        Tables();
        canvas = UITest::MakeCanvas("BenchCanvas");
        Ref<GameObject> root = Node("Wn002Main", canvas, 960, 540);
        w = root->AddComponent<MainWindowView>();
        w->newsBadge = Node("News", root);
        w->eventRoot = Node("Event", root);
        w->eventPanel = Node("EventPanel", root);
        w->countdownText = Label("Countdown", root);
        w->activityCounterText = Label("Counter", root);
        w->Setup();
        root->SetActive(true);
        Mod19Sub1Ctrl::Instance()->activityId = 7;
        Mod19Sub1Ctrl::Instance()->SetEndTime(ConfigTables::GetServerTime().AddSeconds(600));
        MainWindowView::SceneMode = 1;
        GameClock::SetSource(&clock);
    }
    ~TickScene()
    {
        GameClock::SetSource(previous);
        MainWindowView::ResetClassState();
        UITest::DestroyNow(canvas);
        PlayerData::Release();
        ReplySink::ResetSeams();
    }
};

void BM_MainWindowTick(benchmark::State& state)
{
    TickScene scene;
    int64_t ticks = 0;
    for (auto _ : state)
    {
        // One update gathers the half second, the next runs the tick.
        scene.w->Update();
        scene.w->Update();
        ticks += int64_t(ReplySink::LinesOf("Win79Ctrl", "RefreshMainWindowMarks").size());
        ReplySink::Clear();
    }
    state.counters["ticks"] = benchmark::Counter(double(ticks) / double(state.iterations()));
}
BENCHMARK(BM_MainWindowTick)->Unit(benchmark::kMicrosecond);

// The tick's calls alone: the badge, the features' marks and the countdown written, without the
// window's own steps.
void BM_MainWindowTickCallsAlone(benchmark::State& state)
{
    TickScene scene;
    for (auto _ : state)
    {
        scene.w->newsBadge->SetActive(false);
        Win112Ctrl::Instance()->Tick();
        Mod4Sub110Ctrl::Instance()->UpdateCountdown(scene.w->timerText.Get());
        Win79Ctrl::Instance()->RefreshMainWindowMarks();
        const System::TimeSpan left = Mod19Sub1Ctrl::Instance()->GetRemainingTime();
        scene.w->countdownText->set_text(
            String::Format(String::New(MainWindowView::kCountdownFormat), int32_t(left.get_TotalSeconds() / 60), left.get_Seconds()));
        ReplySink::Clear();
    }
}
BENCHMARK(BM_MainWindowTickCallsAlone)->Unit(benchmark::kMicrosecond);

// Three parts of ten chapters of ten stages each, all opened and cleared.
void CampaignTables()
{
    std::vector<StageFlagsRow> index;
    std::vector<StageRow> stages;
    uint32_t id = 1;
    for (uint8_t part = 1; part <= 3; ++part)
    {
        StageFlagsRow row = NewRecord<StageFlagsRow>();
        row.id = id++;
        row.flag1 = part;
        row.value6 = 1;
        index.push_back(row);
        for (uint8_t chapter = 1; chapter <= 10; ++chapter)
        {
            row.id = id++;
            row.flag2 = chapter;
            index.push_back(row);
            for (uint8_t stage = 1; stage <= 10; ++stage)
            {
                StageRow s = NewRecord<StageRow>();
                s.id = uint32_t(part) * 100000 + chapter * 1000 + stage * 10 + 1;
                s.flagId = 1;
                s.flagId2 = 1;
                stages.push_back(s);
            }
        }
    }
    Ref<System::Array<StageFlagsRow>> a = System::Array<StageFlagsRow>::New(int32_t(index.size()));
    for (size_t i = 0; i < index.size(); ++i)
        (*a)[int32_t(i)] = index[i];
    ConfigTables::BuildStageIndexTable(a);
    Ref<System::Array<StageRow>> b = System::Array<StageRow>::New(int32_t(stages.size()));
    for (size_t i = 0; i < stages.size(); ++i)
        (*b)[int32_t(i)] = stages[i];
    ConfigTables::BuildStageTable(b);
    ConfigTables::BuildStageValueTable(System::Array<StageValueRow>::New(1));
    ConfigTables::BuildRewardGroupTable(System::Array<RewardGroupRow>::New(1));
    ConfigTables::BuildItemTable(System::Array<ItemRow>::New(1));
    PlayerData::Instance()->SetFlagB(1, 1);
}

// The campaign benchmarks' engine, tables and canvas, released when the benchmark ends.
struct CampaignScope
{
    Ref<GameObject> canvas;
    CampaignScope()
    {
        UITest::StartEngine();
        ReplySink::ResetSeams();
        ConfigTables::ResetForTests();
        PlayerData::Release();
        Tables();
        CampaignTables();
        canvas = UITest::MakeCanvas("BenchCanvas");
    }
    ~CampaignScope()
    {
        UITest::DestroyNow(canvas);
        ConfigTables::ResetForTests();
        PlayerData::Release();
    }
};

Ref<Win42View> ChapterMap(const Ref<GameObject>& canvas)
{
    Ref<GameObject> root = Node("Wn042ChapterMap", canvas, 960, 540);
    Ref<Win42View> w = root->AddComponent<Win42View>();
    w->pageParent = Node("Pages", root, 0, 300);
    w->pageTemplate = Node("Page", w->pageParent, 200, 300);
    Ref<Win42PageItem> page = w->pageTemplate->AddComponent<Win42PageItem>();
    page->pageButton = w->pageTemplate->AddComponent<UI::Button>();
    page->partTitleGroup = Node("PartGroup", w->pageTemplate);
    page->partTitleText = Label("PartTitle", page->partTitleGroup);
    page->chapterGroup = Node("ChapterGroup", w->pageTemplate);
    page->chapterNameText = Label("ChapterName", page->chapterGroup);
    page->tallyText = Label("Tally", page->chapterGroup);
    page->claimableMarker = Node("Claimable", page->chapterGroup);
    page->chestButton = Node("Chest", page->chapterGroup)->AddComponent<UI::Button>();
    page->chestImage = page->chestButton->get_gameObject()->AddComponent<UI::Image>();
    w->cardPoolParent = Node("CardPool", root);
    w->cardTemplate = Node("Card", w->cardPoolParent, 150, 200);
    Ref<Win42CardItem> card = w->cardTemplate->AddComponent<Win42CardItem>();
    card->cardButton = w->cardTemplate->AddComponent<UI::Button>();
    card->nameText = Label("Name", w->cardTemplate);
    card->limitLabel = Label("Limit", w->cardTemplate);
    card->portrait = Picture("Portrait", w->cardTemplate);
    card->frame = Picture("Frame", w->cardTemplate);
    card->stars = System::Array<Ref<UI::Graphic>>::New(3);
    for (int32_t k = 0; k < 3; ++k)
        (*card->stars)[k] = Ref<UI::Graphic>(Picture("Star", w->cardTemplate).Get());
    w->Setup();
    w->SetScrollOnShow(false);
    return w;
}

void BM_ChapterMapFirstShow(benchmark::State& state)
{
    CampaignScope scope;
    const Ref<GameObject>& canvas = scope.canvas;
    for (auto _ : state)
    {
        Ref<Win42View> w = ChapterMap(canvas);
        w->Show(true);
        benchmark::DoNotOptimize(w->GetPageCount());
        state.PauseTiming();
        UITest::DestroyNow(w->get_gameObject());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChapterMapFirstShow)->Unit(benchmark::kMillisecond);

// What the first show cannot do without: its 33 pages and 10 cards made from the templates and the
// index rows looked up.
void BM_ChapterMapInstantiationsAlone(benchmark::State& state)
{
    CampaignScope scope;
    const Ref<GameObject>& canvas = scope.canvas;
    for (auto _ : state)
    {
        state.PauseTiming();
        Ref<Win42View> w = ChapterMap(canvas);
        state.ResumeTiming();
        const auto copy = [](const Ref<GameObject>& templ, const Ref<GameObject>& parent, int32_t n) {
            for (int32_t i = 0; i < n; ++i)
            {
                Ref<GameObject> c = ZorvoEngine::CheckedCast<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(templ.Get())));
                c->get_transform()->SetParent(parent->get_transform(), false);
            }
        };
        copy(w->pageTemplate, w->pageParent, 33);
        copy(w->cardTemplate, w->cardPoolParent, 10);
        for (uint32_t id = 1; id <= 33; ++id)
            benchmark::DoNotOptimize(ConfigTables::GetStageIndexRow(id));
        state.PauseTiming();
        UITest::DestroyNow(w->get_gameObject());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChapterMapInstantiationsAlone)->Unit(benchmark::kMillisecond);

void BM_ChapterOpenWithTenCards(benchmark::State& state)
{
    CampaignScope scope;
    const Ref<GameObject>& canvas = scope.canvas;
    Ref<Win42View> w = ChapterMap(canvas);
    w->Show(true);
    for (auto _ : state)
    {
        // Open chapter 1 of part 1, let its routine fill the ten cards and their slides finish,
        // then close it.
        w->OpenChapter(1);
        for (int i = 0; i < 3; ++i)
            UITest::Frame();
        Tweening::Tweens::Update(1.0f);
        w->OpenChapter(1);
    }
    CoroutineMgr::StopAll();
}
BENCHMARK(BM_ChapterOpenWithTenCards)->Unit(benchmark::kMicrosecond);

void BM_BattleFrameCardsAndTexts(benchmark::State& state)
{
    UITest::StartEngine();
    ReplySink::ResetSeams();
    PlayerData::Release();
    Tables();
    BattleScene::Instance()->ResetForTests();
    Ref<GameObject> canvas = UITest::MakeCanvas("BenchCanvas");
    Ref<GameObject> root = Node("Wn011Battle", canvas, 960, 540);
    Ref<Win11View> w = root->AddComponent<Win11View>();
    const Ref<GameObject> cards = Node("Cards", root);
    const Ref<GameObject> cardRoot = Node("CardTemplate", cards);
    Ref<BattleUnitCard> card = cardRoot->AddComponent<BattleUnitCard>();
    card->button = cardRoot->AddComponent<UI::Button>();
    card->portrait = Picture("Portrait", cardRoot);
    card->energyBar = Picture("Energy", cardRoot);
    card->hpBar = Picture("Hp", cardRoot);
    card->energyFullMark = Ref<ZorvoEngine::Component>(Picture("Full", cardRoot).Get());
    card->energyFullEffect = Ref<ZorvoEngine::Behaviour>(Picture("FullEffect", cardRoot).Get());
    card->actionIcon = Picture("ActionIcon", cardRoot);
    card->actionBack = Ref<UI::Graphic>(Picture("ActionBack", cardRoot).Get());
    card->actionName = Label("ActionName", cardRoot);
    card->actionNameGhost = Label("Ghost", cardRoot);
    w->CardTemplate = cardRoot;
    const Ref<GameObject> textRoot = Node("FloatTemplate", root);
    Ref<BattlePopup> popup = textRoot->AddComponent<BattlePopup>();
    popup->body = Node("Body", textRoot);
    popup->mainText = Label("Main", popup->body);
    popup->subText = Label("Sub", popup->body);
    popup->icon = Picture("Icon", popup->body);
    w->FloatTextTemplate = textRoot;
    w->Setup();
    w->Show(true);
    BattleScene* scene = BattleScene::Instance().Get();
    for (uint8_t slot = 0; slot < 6; ++slot)
    {
        BattleUnit& u = *scene->units[0][slot];
        u.data = BattleUnitRecord::Create();
        u.data.Slot = slot;
        u.serial = slot + 1;
        u.view->Setup(u.serial, u.data);
        u.view->SetModel(Node("Model", root, 1, 1));
        w->AddUnitCard(u);
    }
    const Ref<BattleUnitView> target = scene->units[0][0]->view;
    for (int i = 0; i < 30; ++i)
    {
        Ref<System::IEnumerator> texts = w->PlayFloatTexts(target, {BattleWindow::MakeFloatTextEntry(0, nullptr, String::New("120"))});
        while (texts->MoveNext())
        {
        }
    }
    for (auto _ : state)
    {
        w->TrackOverlays();
        for (int32_t id = 1; id <= 6; ++id)
            w->SetCardEnergy(id, 0.5f);
        w->Update();
    }
    UITest::DestroyNow(canvas);
    BattleScene::Instance()->ResetForTests();
    PlayerData::Release();
    ReplySink::ResetSeams();
}
BENCHMARK(BM_BattleFrameCardsAndTexts)->Unit(benchmark::kMicrosecond);

// The same conversions and writes without the window: 30 canvas points placed on 30 rects, six bars
// filled.
void BM_BattleFrameWritesAlone(benchmark::State& state)
{
    UITest::StartEngine();
    Ref<GameObject> canvas = UITest::MakeCanvas("BenchCanvas");
    const Ref<ZorvoEngine::Transform> target = Node("Target", canvas, 1, 1)->get_transform();
    std::vector<Ref<ZorvoEngine::RectTransform>> rects;
    for (int i = 0; i < 30; ++i)
        rects.push_back(UITest::RectOf(Node("Text", canvas)));
    std::vector<Ref<UI::Image>> bars;
    for (int i = 0; i < 6; ++i)
        bars.push_back(Picture("Bar", canvas));
    for (auto _ : state)
    {
        for (const Ref<ZorvoEngine::RectTransform>& rect : rects)
        {
            const ZorvoEngine::Vector3 point = BattleScene::WorldToCanvasPoint(target);
            rect->set_anchoredPosition(ZorvoEngine::Vector2{point.x, point.y});
        }
        for (const Ref<UI::Image>& bar : bars)
            bar->set_fillAmount(0.5f);
    }
    UITest::DestroyNow(canvas);
}
BENCHMARK(BM_BattleFrameWritesAlone)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
