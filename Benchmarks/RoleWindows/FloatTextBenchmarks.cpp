// 1,000 floating texts and 100 value changes played through window 9 on the virtual clock, against
// a plain queue that starts the same tweens on five pooled objects per kind at the same pace.

#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Windows/FloatTextWindow.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Tween/TweenRunner.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector3;

constexpr int kTexts = 1000;
constexpr int kChanges = 100;
constexpr float kFrame = 0.05f;

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 100, 30));
}

struct Scene
{
    Ref<GameObject> canvas;
    Ref<GameObject> managerObject;
    Ref<Ui::UIManager> manager;
    Ref<FloatTextWindow> window;
    Ref<String> text = String::New(u"Gain");
    Scene()
    {
        UITest::StartEngine();
        managerObject = System::New<GameObject>(String::New("UIManager"));
        manager = managerObject->AddComponent<Ui::UIManager>();
        manager->Setup();
        canvas = UITest::MakeCanvas("BenchCanvas");
        Ref<GameObject> root = Node("Wn009FloatText", canvas);
        window = root->AddComponent<FloatTextWindow>();
        Ref<GameObject> t = Node("TextSlot", root);
        Node("Label", t)->AddComponent<ZorvoEngine::UI::Text>();
        Ref<GameObject> c = Node("ChangeSlot", root);
        Node("Background", c);
        Node("Value", Node("Number", c))->AddComponent<ZorvoEngine::UI::Text>();
        Node("Arrow", c)->AddComponent<ZorvoEngine::UI::Image>();
        window->textTemplate = t;
        window->changeTemplate = c;
        window->Setup();
        manager->RegisterWindow(window);
        TweenRunner::Ensure();
    }
};

Scene& GetScene()
{
    static Scene* scene = new Scene();
    return *scene;
}

void BM_FloatTextWindow(benchmark::State& state)
{
    Scene& s = GetScene();
    FloatTextCtrl* ctrl = FloatTextCtrl::Instance();
    for (auto _ : state)
    {
        for (int i = 0; i < kTexts; ++i)
            ctrl->Enqueue(s.text, ZorvoEngine::Color{1, 1, 1, 1}, Vector3{0, 10, 0});
        int changesLeft = kChanges;
        ctrl->OpenWindow();
        while (s.manager->IsWindowShown(9) || changesLeft > 0)
        {
            // A waiting change is replaced by a newer one: the next is queued once the last started.
            if (changesLeft > 0 && ctrl->PendingChangeCount() == 0)
            {
                ctrl->ShowValueChange(static_cast<uint32_t>(changesLeft), static_cast<uint32_t>(changesLeft + 7));
                --changesLeft;
                ctrl->OpenWindow();
            }
            s.window->UpdateTexts(kFrame);
            s.window->UpdateChanges(kFrame);
            Tweening::Tweens::Update(kFrame);
        }
    }
}
BENCHMARK(BM_FloatTextWindow)->Unit(benchmark::kMillisecond);

// The same pace and tweens without the controller, the window and the slot records.
void BM_PlainTweenQueue(benchmark::State& state)
{
    Scene& s = GetScene();
    std::vector<Ref<Transform>> pool;
    for (int i = 0; i < 5; ++i)
        pool.push_back(Node("Plain", s.canvas)->get_transform());
    std::vector<bool> busy(pool.size(), false);
    for (auto _ : state)
    {
        int texts = kTexts;
        int changes = kChanges;
        int showing = 0;
        float textTimer = 0, changeTimer = 0;
        while (texts > 0 || changes > 0 || showing > 0)
        {
            auto start = [&](float rise, bool change) {
                for (size_t k = 0; k < pool.size(); ++k)
                {
                    if (busy[k])
                        continue;
                    busy[k] = true;
                    ++showing;
                    Ref<Transform> t = pool[k];
                    Ref<Tweening::Sequence> seq = Tweening::Tweens::NewSequence();
                    seq->OnKill(Tweening::TweenCallback::New([&busy, &showing, k] {
                        busy[k] = false;
                        --showing;
                    }));
                    seq->Append(Tweening::Tweens::ToFloat([t] { return t->get_localPosition().y; },
                                                          [t](float y) { t->set_localPosition(Vector3{0, y, 0}); },
                                                          rise, change ? 0.3f : 1.5f));
                    if (change)
                    {
                        seq->AppendInterval(1.1f);
                    }
                    else
                    {
                        const float one[3] = {1, 1, 1};
                        const float zero[3] = {0, 0, 0};
                        auto get = [t](float* v) {
                            const Vector3 sc = t->get_localScale();
                            v[0] = sc.x, v[1] = sc.y, v[2] = sc.z;
                        };
                        auto set = [t](const float* v) { t->set_localScale(Vector3{v[0], v[1], v[2]}); };
                        seq->Insert(0, Tweening::Tweens::To(get, set, one, 3, 0.25f));
                        seq->Insert(0.75f, Tweening::Tweens::To(get, set, zero, 3, 0.25f));
                    }
                    return true;
                }
                return false;
            };
            if (texts > 0 && (textTimer -= kFrame) <= 0)
            {
                if (start(60, false))
                    --texts;
                textTimer = 0.6f;
            }
            if (changes > 0 && (changeTimer -= kFrame) <= 0)
            {
                if (start(30, true))
                    --changes;
                changeTimer = 1.2f;
            }
            Tweening::Tweens::Update(kFrame);
        }
    }
}
BENCHMARK(BM_PlainTweenQueue)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
