// Window 130 from the game sample's prefab, its frame while the cooldown line's shown second stays:
// the line asks the cooldown's end again (answered from the known dates) and rebuilds no text. The
// counters give the line's text rebuilds and the blocks asked for per frame.

#include "Benchmarks/PlayerGroup/SamplePrefabs.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module15/Views/Module15WindowScripts.h"
#include "Game/Module15/Views/Win130View.h"
#include "Game/Module15/Win130Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Runtime/Memory/MemoryManager.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace CooldownBench
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

struct Scene
{
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win130View> view;
    std::string error;
    Scene()
    {
        UITest::StartEngine();
        RegisterModule15WindowScripts();
        TexturePair::StaticClass();
        Ref<ConfigTables::TextTable> texts(ConfigTables::GetTextTable());
        if (!texts)
            texts = ConfigTables::TextTable::New();
        texts->set_Item(Win130View::kCooldownLine, String::New(u"{0}: {1}"));
        texts->set_Item(Win130View::kCooldownName, String::New(u"Cooldown"));
        texts->set_Item(Win130View::kNoCooldownText, String::New(u"Ready"));
        ConfigTables::SetTextTable(texts);
        // The cooldown ends an hour, two minutes and five and a half seconds after the server's time,
        // which stands still: every frame shows the same second.
        const System::DateTime now = System::DateTime::New(2026, 3, 15, 12, 0, 0);
        ConfigTables::SetServerTimeForTests(now);
        const double end = now.AddSeconds(3725.5).ToOADate();
        Mod4Sub106Ctrl::Instance()->Store130(7, end);
        Win130Ctrl::Instance()->OnCooldownReply(true, end);
        const Ref<GameObject> prefab = SamplePrefabs::Load({"group.json", "challenge.json"}, "@server/challengeui.bundle", "assets/ui/challenge/wn130.prefab", &error);
        if (!prefab)
            return;
        canvas = UITest::MakeCanvas("ChallengeCanvas");
        Ref<GameObject> clone = System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(prefab.Get())));
        clone->get_transform()->SetParent(canvas->get_transform(), false);
        view = clone->GetComponent<Win130View>();
        view->Setup();
        ui.windows[Win130View::kWindowId] = Ref<System::Object>(view.Get());
        ui.shown.insert(Win130View::kWindowId);
        clone->SetActive(true);
    }
};

Scene& Shared()
{
    static Scene* scene = new Scene();
    return *scene;
}

void BM_ChallengeCooldownFrameOnTheSameSecond(benchmark::State& state)
{
    Scene& s = Shared();
    if (!s.view)
    {
        state.SkipWithError(("window 130's prefab did not load: " + s.error).c_str());
        return;
    }
    const Ref<ZorvoEngine::UI::Text> line = s.view->cooldownText;
    s.view->Update();
    const Ref<String> shown = line ? line->get_text() : nullptr;
    if (!shown || shown->ToUtf8() != "Cooldown: 62:05")
    {
        state.SkipWithError(("window 130's cooldown line did not fill: " + (shown ? shown->ToUtf8() : std::string("no line"))).c_str());
        return;
    }
    int64_t rebuilds = 0;
    const uint64_t before = GetThreadAllocationRequests();
    for (auto _ : state)
    {
        String* was = line->get_text().Get();
        s.view->Update();
        rebuilds += line->get_text().Get() != was ? 1 : 0;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["text rebuilds/frame"] = static_cast<double>(rebuilds) / frames;
    state.counters["allocs/frame"] = static_cast<double>(GetThreadAllocationRequests() - before) / frames;
}
BENCHMARK(BM_ChallengeCooldownFrameOnTheSameSecond);
} // namespace CooldownBench
