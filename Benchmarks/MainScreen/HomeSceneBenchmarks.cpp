// The home scene's map and frame work. Opening window 41 on the area map of a room scene with 20
// rooms and 40 unit icons, after its first open (cells, icons and icon images come from the window's
// pools), against placing the same pooled objects directly: 20 cells turned and placed, 40 images
// parented, placed and coloured; the counter "made/open" gives the objects the map's content gained
// per open after the first (none expected). A home-scene frame that changes nothing: the auto-play
// seeking a task without the main menu, the area map's player marker where the character stands,
// window 60's countdown within one second and a dialogue line between two typed letters, against a
// loop making the same reads; the counter "allocs/frame" gives the engine allocations of a frame.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/Activities/Win60Window.h"
#include "Game/MainScreen/AutoPlayCtrl.h"
#include "Game/MainScreen/Dialogue/TypewriterText.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Win60HelperCtrl.h"
#include "Game/Module15Lists/MainMenuView.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Text/GameText.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Game/MainScreen/Map/Win41Window.h"
#include "Game/MainScreen/Win41Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/PlayerMapMarker.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::RectTransform;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;
namespace UI = ZorvoEngine::UI;

constexpr int32_t kRooms = 20;
constexpr int32_t kIcons = 40;

template<class T>
Ref<System::Array<T>> Rows(const std::vector<T>& rows)
{
    auto array = System::Array<T>::New(int32_t(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        (*array)[int32_t(i)] = rows[i];
    return array;
}

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent, float w = 20, float h = 20)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, w, h));
}

// The sample's room scene: map 101 with the area map allowed, 20 rooms in a 5 x 4 grid and 40
// named units of two kinds that have map icons, spread over the rooms.
void Tables()
{
    auto texts = ConfigTables::TextTable::New();
    for (int32_t id : {161518, 20667, 20670})
        texts->Add(id, String::New("T" + std::to_string(id)));
    ConfigTables::SetTextTable(texts);
    Win41Row point = NewRecord<Win41Row>();
    point.id = 101;
    ConfigTables::BuildWin41Table(Rows<Win41Row>({point}));
    MapRow map = NewRecord<MapRow>();
    map.id = 101;
    map.settingsId = 1;
    ConfigTables::BuildMapTable(Rows<MapRow>({map}));
    MapSettingsRow rule = NewRecord<MapSettingsRow>();
    rule.id = 1;
    rule.flags = (1u << 5) | (1u << 6);
    ConfigTables::BuildMapDetailTable(Rows<MapSettingsRow>({rule}));
    std::vector<IdBytesRow> rooms;
    for (int32_t i = 0; i < kRooms; ++i)
    {
        IdBytesRow room = NewRecord<IdBytesRow>();
        room.id = uint16_t((i % 5 + 1) * 100 + i / 5 + 1);
        room.value4 = uint8_t(i % 6 + 1);
        room.value5 = uint16_t(i % 4 * 90);
        rooms.push_back(room);
    }
    ConfigTables::BuildHomeSpawnTable(Rows<IdBytesRow>(rooms));
    PlayerData::Instance()->SetCurrentMapId(101);
    HomeSceneManager* home = HomeSceneManager::Instance();
    home->SetMapRows(ConfigTables::GetMapRow(101), ConfigTables::GetMapDetailRow(1));
    home->sceneId = 101;
    home->sceneMode = 2;
    for (int32_t i = 0; i < kIcons; ++i)
    {
        Ref<SceneUnit> unit = System::New<SceneUnit>();
        unit->name = String::New("Unit" + std::to_string(i));
        unit->row.kind = i % 2 ? 1 : 12;
        unit->position = Vector3{float(i % 5) * 45 + 10, 0, float(i % 4) * 45 + 20};
        SceneUnitManager::Instance()->units[uint16_t(i + 1)] = unit;
    }
}

struct AreaMapScene
{
    Ref<GameObject> canvas;
    Ref<Win41Window> w;
    AreaMapScene()
    {
        UITest::StartEngine();
        ReplySink::ResetSeams();
        ConfigTables::ResetForTests();
        PlayerData::Release();
        Win41Ctrl::Release();
        PlayerMapMarker::Release();
        SceneUnitManager::Release();
        Tables();
        canvas = UITest::MakeCanvas("BenchCanvas");
        Ref<GameObject> root = Node("Wn041", canvas, 960, 540);
        w = root->AddComponent<Win41Window>();
        w->titleText = Node("Title", root)->AddComponent<UI::Text>();
        w->worldRoot = Node("WorldRoot", root);
        w->areaRoot = Node("AreaRoot", root);
        w->areaHeader2 = Node("Header2", w->areaRoot);
        w->areaHeaderName2 = Node("HeaderName2", w->areaHeader2)->AddComponent<UI::Text>();
        w->unitListHeader = Node("UnitsHeader", w->areaRoot)->AddComponent<UI::Text>();
        w->roomRoot = Node("RoomRoot", w->areaRoot);
        w->roomViewport = Node("RoomViewport", w->roomRoot, 400, 300)->GetComponent<RectTransform>();
        w->roomContent = Node("RoomContent", w->roomViewport->get_gameObject(), 300, 300)->GetComponent<RectTransform>();
        w->roomCellTemplate = Node("RoomCell", w->roomContent->get_gameObject(), 60, 60)->AddComponent<UI::RawImage>();
        w->roomPlayerMarker = Node("PlayerMarker", w->roomContent->get_gameObject())->GetComponent<RectTransform>();
        w->roomIconTemplate = Node("IconTemplate", w->roomContent->get_gameObject())->AddComponent<UI::Image>();
        w->Setup();
        root->SetActive(true);
    }
    ~AreaMapScene()
    {
        UITest::DestroyNow(canvas);
        Win41Ctrl::Release();
        PlayerMapMarker::Release();
        SceneUnitManager::Release();
        ConfigTables::ResetForTests();
        PlayerData::Release();
        ReplySink::ResetSeams();
    }
    void OpenAndClose()
    {
        Win41Ctrl::Instance()->Open(2);
        w->Show(true);
        w->Show(false);
        ReplySink::Clear();
    }
    int32_t Made() const { return w->roomContent->get_childCount(); }
};

void BM_AreaMapOpenWithTwentyRoomsAndFortyIcons(benchmark::State& state)
{
    AreaMapScene scene;
    scene.OpenAndClose();
    if (scene.w->UnitIconCount() != kIcons)
        state.SkipWithError("the area map did not list the forty units");
    const int32_t before = scene.Made();
    for (auto _ : state)
        scene.OpenAndClose();
    state.counters["made/open"] = benchmark::Counter(double(scene.Made() - before) / double(state.iterations()));
    state.counters["icons"] = double(scene.w->UnitIconCount());
}
BENCHMARK(BM_AreaMapOpenWithTwentyRoomsAndFortyIcons)->Unit(benchmark::kMicrosecond);

// The same pooled objects placed directly: the window's 20 cells turned and placed, and 40 images
// taken from beside the content, parented under it, placed and coloured, then given back.
void BM_AreaMapPooledObjectsPlacedDirectly(benchmark::State& state)
{
    AreaMapScene scene;
    scene.OpenAndClose();
    std::vector<Ref<UI::RawImage>> cells;
    for (int32_t i = 0; i < kRooms; ++i)
        cells.push_back(scene.w->RoomCellImage(i));
    const Ref<GameObject> spare = Node("Spare", scene.canvas);
    std::vector<Ref<UI::Image>> images;
    for (int32_t i = 0; i < kIcons; ++i)
        images.push_back(Node("Icon", spare)->AddComponent<UI::Image>());
    const Ref<ZorvoEngine::Transform> content = scene.w->roomContent->get_transform();
    const Ref<ZorvoEngine::Transform> home = spare->get_transform();
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kRooms; ++i)
        {
            const Ref<UI::RawImage>& cell = cells[size_t(i)];
            cell->get_transform()->set_localEulerAngles(Vector3{0, 0, float(-90 * (i % 4))});
            cell->get_gameObject()->GetComponent<RectTransform>()->set_anchoredPosition(Vector2{60.0f * float(i % 5 + 1), 60.0f * float(i / 5 + 1)});
            cell->get_transform()->SetAsFirstSibling();
        }
        for (int32_t i = 0; i < kIcons; ++i)
        {
            const Ref<UI::Image>& image = images[size_t(i)];
            image->get_transform()->SetParent(content, false);
            image->get_gameObject()->GetComponent<RectTransform>()->set_anchoredPosition(Vector2{float(i), float(i)});
            image->set_color(ZorvoEngine::Color{1, 1, 1, 1});
            image->get_transform()->SetAsLastSibling();
        }
        for (const Ref<UI::Image>& image : images)
            image->get_transform()->SetParent(home, false);
    }
}
BENCHMARK(BM_AreaMapPooledObjectsPlacedDirectly)->Unit(benchmark::kMicrosecond);

// The area map shown on its room grid, window 60 on an open track of two attempts whose next
// attempt is an hour away, auto-play on in an active activity, and a dialogue line being typed with
// its next letter a second away.
struct HomeFrameScene
{
    AreaMapScene map;
    Ref<Win60Window> tracks;
    Ref<TypewriterText> typewriter;
    HomeFrameScene()
    {
        for (uint8_t d : {1, 2, 3})
        {
            ActivityRow row = NewRecord<ActivityRow>();
            row.id = 500 + d;
            row.kind = 4;
            row.index = d;
            row.dailyLimit = 2;
            row.counterId = 1;
            Win60HelperCtrl::Instance()->AddRow(row);
        }
        Win60HelperCtrl::Instance()->GetTrack(4)->open = true;
        auto texts = ConfigTables::TextTable::New();
        texts->Add(21405, String::New("next in {0}"));
        texts->Add(20627, String::New("left {0}"));
        ConfigTables::SetTextTable(texts);
        Mod4Sub106Ctrl::Instance()->Store130(8, ConfigTables::GetServerTime().AddHours(1).ToOADate());
        Ref<GameObject> root = Node("Wn060", map.canvas);
        tracks = root->AddComponent<Win60Window>();
        tracks->countdownText = Node("Countdown", root)->AddComponent<UI::Text>();
        tracks->attemptText = Node("Attempts", root)->AddComponent<UI::Text>();
        tracks->Setup();
        root->SetActive(true);
        Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(1);
        (*args)[0] = 0;
        tracks->OnShowWithParams(args);

        Win41Ctrl::Instance()->Open(2);
        map.w->Show(true);

        Mod19Sub1Ctrl::Instance()->SetActivityId(7);
        AutoPlayCtrl::Instance()->SetAutoPlay(true);

        Ref<GameObject> line = Node("Line", map.canvas);
        typewriter = line->AddComponent<TypewriterText>();
        typewriter->textWidget = line->AddComponent<UI::Text>();
        typewriter->interval = 1000;
        typewriter->SetText(String::New("The riders <color=#F82323FF>hold</color> the pass."));
        typewriter->Update();
        ReplySink::Clear();
    }
    ~HomeFrameScene()
    {
        AutoPlayCtrl::Instance()->SetAutoPlay(false);
        Mod19Sub1Ctrl::Release();
        Win60HelperCtrl::Release();
        Mod4Sub106Ctrl::Release();
    }
};

void BM_HomeSceneFrameChangingNothing(benchmark::State& state)
{
    HomeFrameScene scene;
    AutoPlayCtrl* autoPlay = AutoPlayCtrl::Instance();
    scene.tracks->Update();
    if (scene.tracks->countdownText->get_text()->get_Length() == 0 || !scene.typewriter->IsTyping() ||
        PlayerMapMarker::Instance()->GetMode() != 2 || autoPlay->autoPlay == 0)
        state.SkipWithError("the frame's countdown, line, map or auto-play is not running");
    const uint64_t start = GetThreadAllocationRequests();
    for (auto _ : state)
    {
        autoPlay->Update();
        scene.map.w->Update();
        scene.tracks->Update();
        scene.typewriter->Update();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(GetThreadAllocationRequests() - start) / static_cast<double>(state.iterations());
    state.counters["state"] = double(autoPlay->GetStateIndex());
}
BENCHMARK(BM_HomeSceneFrameChangingNothing)->Unit(benchmark::kNanosecond);

// The same frame's reads: the activity, the current state and the main menu for the auto-play (the
// game's scene and battle questions are not installed here); the player's actor's place and the marker's for the map; the server time and the track's
// next attempt for the countdown; the typewriter's state and the frame's time for the dialogue.
void BM_HomeSceneFrameReadsAlone(benchmark::State& state)
{
    HomeFrameScene scene;
    Win60Track* track = Win60HelperCtrl::Instance()->GetTrack(4);
    const Ref<RectTransform> marker = scene.map.w->roomPlayerMarker;
    for (auto _ : state)
    {
        Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
        benchmark::DoNotOptimize(activity->IsActive() && !activity->battleEnded);
        benchmark::DoNotOptimize(AutoPlayCtrl::Instance()->GetStateIndex());
        benchmark::DoNotOptimize(MainMenuView::Find());
        SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
        benchmark::DoNotOptimize(actor->GetX() + actor->GetZ());
        benchmark::DoNotOptimize(marker->get_anchoredPosition());
        benchmark::DoNotOptimize(ConfigTables::GetServerTime() < track->GetNextTime());
        benchmark::DoNotOptimize(scene.typewriter->IsTyping());
        benchmark::DoNotOptimize(GameClock::DeltaTime());
    }
}
BENCHMARK(BM_HomeSceneFrameReadsAlone)->Unit(benchmark::kNanosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
