// Window 137 opened from the game sample's prefab to the own group's roster: the prefab
// instantiated, the window set up (its widgets found by their child names), shown on the own
// group's page with its information and online members, and the member tab selected, which fills
// the roster's rows; against instantiating the same prefab alone.

#include "Benchmarks/PlayerGroup/SamplePrefabs.h"
#include "Benchmarks/Support/ReplyPayloads.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/PlayerGroup/Views/PlayerGroupWindowScripts.h"
#include "Game/PlayerGroup/Views/Win137View.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Game/Loading/TextureLoader.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace GroupOpenBench
{
using namespace Game;
using ReplyPayloads::Writer;
using System::Ref;
using ZorvoEngine::GameObject;

constexpr uint32_t kSelf = 500;
constexpr int32_t kMembers = 20;

std::string MemberName(int32_t i) { return "Member" + std::to_string(i); }

struct Scene
{
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<GameObject> prefab;
    std::string error;
    Scene()
    {
        UITest::StartEngine();
        RecyclingScrollList::StaticClass();
        RecyclingScrollListSource::StaticClass();
        TexturePair::StaticClass();
        RegisterPlayerGroupWindowScripts();
        ReplyPayloads::ReadyHandlers();
        PlayerProfile profile = PlayerData::Instance()->GetProfile();
        profile.PlayerId = kSelf;
        PlayerData::Instance()->SetProfile(profile);
        LoginCtrl::Instance()->SetLoginState(true);
        ConfigTables::SetServerTimeForTests(System::DateTime::New(2026, 3, 15, 12, 0, 0));
        prefab = SamplePrefabs::Load({"group.json"}, "@server/groupui.bundle", "assets/ui/group/wn137.prefab", &error);
        canvas = UITest::MakeCanvas("GroupCanvas");
        // The own group of side 1, led by the player, with its members, half of them online.
        Writer info;
        info.U8(1).U16(12).Fixed("Tigers", 16).U8(1).U8(9).U8(3).U32(10).U32(99).Fixed("", 50).U8(1).U8(2).U8(3).U8(4).U8(5)
            .U32(100).U32(200).U8(3).U8(4).U8(0);
        Game::NetMessage infoMessage = ReplyPayloads::Message(10, 11, info.b);
        NetManager::OnMsg_10_11(infoMessage);
        Writer members;
        members.U8(1).U8(kMembers);
        for (int32_t i = 0; i < kMembers; ++i)
        {
            const uint32_t id = i == 0 ? kSelf : 10000u + static_cast<uint32_t>(i);
            members.U8(1).U32(id).Fixed(MemberName(i).c_str(), 16).U8(static_cast<uint8_t>(i == 0 ? 0 : 1 + i % 3)).U16(40).U8(2)
                .U32(0).U32(0).U32(7).U32(0).U8(i % 2 == 0 ? 1 : 0).U8(0).F64(46000).U16(3).U8(1).U8(0);
        }
        Game::NetMessage memberMessage = ReplyPayloads::Message(10, 12, members.b);
        NetManager::OnMsg_10_12(memberMessage);
    }
};

Scene& Shared()
{
    static Scene* scene = new Scene();
    return *scene;
}

Ref<GameObject> Instantiate(const Scene& s)
{
    Ref<GameObject> clone = System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(s.prefab.Get())));
    clone->get_transform()->SetParent(s.canvas->get_transform(), false);
    return clone;
}

// The window as the UI manager's bundle loader and its opening leave it, on the roster.
Ref<Win137View> Open(Scene& s)
{
    Ref<GameObject> clone = Instantiate(s);
    Ref<Win137View> view = clone->GetComponent<Win137View>();
    view->Setup();
    s.ui.windows[Win137View::kWindowId] = Ref<System::Object>(view.Get());
    s.ui.shown.insert(Win137View::kWindowId);
    view->Show(true);
    view->SelectTab(2);
    return view;
}

void Close(Scene& s, const Ref<GameObject>& go)
{
    s.ui.shown.erase(Win137View::kWindowId);
    s.ui.windows.erase(Win137View::kWindowId);
    UITest::DestroyNow(go);
}

// The roster's shown rows and whether its first row names the group's first member.
std::string RosterFill(const Win137View& view)
{
    const Ref<RecyclingScrollList> list = view.rosterList;
    if (!list || !view.rosterRoot || !view.rosterRoot->get_activeInHierarchy())
        return "the roster page is not shown";
    int32_t shown = 0;
    for (int32_t i = 0; i < list->PoolCount(); ++i)
        shown += list->PoolItem(i)->get_gameObject()->get_activeSelf() ? 1 : 0;
    if (shown < std::min(kMembers, list->PoolCount() - 1))
        return "the roster shows " + std::to_string(shown) + " rows";
    const Ref<RosterRowCell> first = list->PoolItem(0)->get_gameObject()->GetComponent<RosterRowCell>();
    if (!first || !first->nameText || !first->nameText->get_text() || first->nameText->get_text()->ToUtf8() != MemberName(0))
        return "the roster's first row does not name the first member";
    return {};
}

void BM_GroupWindowOpenedToTheRoster(benchmark::State& state)
{
    Scene& s = Shared();
    if (!s.prefab)
    {
        state.SkipWithError(("window 137's prefab did not load: " + s.error).c_str());
        return;
    }
    {
        Ref<Win137View> view = Open(s);
        const std::string problem = RosterFill(*view);
        Close(s, view->get_gameObject());
        if (!problem.empty())
        {
            state.SkipWithError(("window 137 did not fill: " + problem).c_str());
            return;
        }
    }
    for (auto _ : state)
    {
        Ref<Win137View> view = Open(s);
        state.PauseTiming();
        Close(s, view->get_gameObject());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GroupWindowOpenedToTheRoster)->Unit(benchmark::kMicrosecond);

void BM_GroupPrefabInstantiated(benchmark::State& state)
{
    Scene& s = Shared();
    if (!s.prefab)
    {
        state.SkipWithError(("window 137's prefab did not load: " + s.error).c_str());
        return;
    }
    for (auto _ : state)
    {
        Ref<GameObject> clone = Instantiate(s);
        state.PauseTiming();
        UITest::DestroyNow(clone);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GroupPrefabInstantiated)->Unit(benchmark::kMicrosecond);
} // namespace GroupOpenBench
