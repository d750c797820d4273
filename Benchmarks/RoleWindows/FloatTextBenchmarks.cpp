// 1,000 floating texts and 100 value changes played through window 9 on the virtual clock, against
// two plain queues at the same pace: one starting the same tweens on five bare pooled objects, and
// one doing the same widget work directly (showing, placing, texts, colours, the change's arrow and
// rolling digits, hiding) on five clones per kind of the window's own slot templates, without the
// controller, the window and the slot records; and window 9 against the plain queue run side by
// side.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Windows/FloatTextWindow.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Tween/TweenRunner.h"
#include "Platform/Tween/Tween.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"

#include <algorithm>
#include <ctime>
#include <deque>
#include <random>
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

// A frame starts as the player's does: the delayed calls due then run (a behaviour's Start among
// them, before its first update). Without it every pop-up shown would schedule its text's Start
// and cancel it again when hidden, which no running game does.
void StartFrame()
{
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Update(4);
}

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

// Blocks asked for per text or value change: over the whole run (the first, warming iteration too)
// and from the second iteration on ("warm", once there is one).
class AllocationCount
{
public:
    AllocationCount() : m_Start(GetThreadAllocationRequests()) {}
    // At the start of every iteration.
    void Iteration()
    {
        if (++m_Iterations == 2)
            m_WarmStart = GetThreadAllocationRequests();
    }
    void Report(benchmark::State& state) const
    {
        const uint64_t now = GetThreadAllocationRequests();
        const double items = kTexts + kChanges;
        state.counters["allocs/item"] = static_cast<double>(now - m_Start) / (static_cast<double>(state.iterations()) * items);
        if (m_Iterations >= 2)
            state.counters["warm allocs/item"] = static_cast<double>(now - m_WarmStart) / (static_cast<double>(m_Iterations - 1) * items);
    }

private:
    uint64_t m_Start;
    uint64_t m_WarmStart = 0;
    int64_t m_Iterations = 0;
};

// One run of window 9: the texts queued at once, the value changes one after another, played
// frame by frame until the window has closed.
void PlayWindow(Scene& s)
{
    FloatTextCtrl* ctrl = FloatTextCtrl::Instance();
    for (int i = 0; i < kTexts; ++i)
        ctrl->Enqueue(s.text, ZorvoEngine::Color{1, 1, 1, 1}, Vector3{0, 10, 0});
    int changesLeft = kChanges;
    ctrl->OpenWindow();
    while (s.window->IsShown() || changesLeft > 0)
    {
        StartFrame();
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

// The same pace and tweens without the controller, the window and the slot records: five bare
// pooled objects, each with one removal callback made once, as the window's slots make theirs.
class PlainQueue
{
public:
    explicit PlainQueue(Scene& s)
    {
        for (size_t k = 0; k < 5; ++k)
        {
            m_Pool.push_back(Node("Plain", s.canvas)->get_transform());
            m_Ended.push_back(Tweening::TweenCallback::New([this, k] {
                m_Busy[k] = false;
                --m_Showing;
            }));
        }
        m_Busy.assign(m_Pool.size(), false);
    }
    PlainQueue(const PlainQueue&) = delete;
    PlainQueue& operator=(const PlainQueue&) = delete;

    void Play()
    {
        int texts = kTexts;
        int changes = kChanges;
        m_Showing = 0;
        float textTimer = 0, changeTimer = 0;
        while (texts > 0 || changes > 0 || m_Showing > 0)
        {
            StartFrame();
            if (texts > 0 && (textTimer -= kFrame) <= 0)
            {
                if (Start(10, 50, false))
                    --texts;
                textTimer = 0.6f;
            }
            if (changes > 0 && (changeTimer -= kFrame) <= 0)
            {
                if (Start(-170, 30, true))
                    --changes;
                changeTimer = 1.2f;
            }
            Tweening::Tweens::Update(kFrame);
        }
    }

private:
    // Each tween starts where the window's does (a text at y 10 at scale 0, a change at y -170 at
    // scale 1) and rises as far: a pooled object left at its last end would not move at all.
    bool Start(float from, float rise, bool change)
    {
        for (size_t k = 0; k < m_Pool.size(); ++k)
        {
            if (m_Busy[k])
                continue;
            m_Busy[k] = true;
            ++m_Showing;
            Ref<Transform> t = m_Pool[k];
            t->set_localScale(change ? Vector3{1, 1, 1} : Vector3{0, 0, 0});
            t->set_localPosition(Vector3{0, from, 0});
            Ref<Tweening::Sequence> seq = Tweening::Tweens::NewSequence();
            seq->OnKill(m_Ended[k]);
            seq->Append(Tweening::Tweens::ToFloat([t] { return t->get_localPosition().y; },
                                                  [t](float y) { t->set_localPosition(Vector3{0, y, 0}); }, from + rise,
                                                  change ? 0.3f : 1.5f));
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
    }

    std::vector<Ref<Transform>> m_Pool;
    std::vector<bool> m_Busy;
    int m_Showing = 0;
    std::vector<Ref<Tweening::TweenCallback>> m_Ended;
};

void BM_FloatTextWindow(benchmark::State& state)
{
    Scene& s = GetScene();
    AllocationCount allocations;
    for (auto _ : state)
    {
        allocations.Iteration();
        PlayWindow(s);
    }
    allocations.Report(state);
}
BENCHMARK(BM_FloatTextWindow)->Unit(benchmark::kMillisecond);

void BM_PlainTweenQueue(benchmark::State& state)
{
    static PlainQueue* plain = new PlainQueue(GetScene());
    AllocationCount allocations;
    for (auto _ : state)
    {
        allocations.Iteration();
        plain->Play();
    }
    allocations.Report(state);
}
BENCHMARK(BM_PlainTweenQueue)->Unit(benchmark::kMillisecond);

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Window 9 and the plain queue in one benchmark, one run of each per iteration (which goes first
// alternates), each run timed on its own: the machine's speed drifts between benchmarks a few
// seconds apart, and runs side by side see the same speed. Reports both times and their ratio
// (over all runs, and the median of the iterations' ratios).
void BM_FloatTextWindowAgainstPlain(benchmark::State& state)
{
    Scene& s = GetScene();
    static PlainQueue* plain = new PlainQueue(s);
    double windowSeconds = 0, plainSeconds = 0;
    std::vector<double> ratios;
    bool windowFirst = true;
    for (auto _ : state)
    {
        double w = 0, p = 0;
        for (int pass = 0; pass < 2; ++pass)
        {
            const bool window = (pass == 0) == windowFirst;
            const double begin = ThreadSeconds();
            if (window)
                PlayWindow(s);
            else
                plain->Play();
            (window ? w : p) = ThreadSeconds() - begin;
        }
        windowFirst = !windowFirst;
        windowSeconds += w;
        plainSeconds += p;
        ratios.push_back(w / p);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["window ms"] = 1e3 * windowSeconds / n;
    state.counters["plain ms"] = 1e3 * plainSeconds / n;
    state.counters["ratio"] = windowSeconds / plainSeconds;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["median ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_FloatTextWindowAgainstPlain)->Unit(benchmark::kMillisecond);

// One pooled clone of a slot template and its widgets.
struct DirectSlot
{
    Ref<GameObject> root;
    Ref<ZorvoEngine::UI::Text> label;
    Ref<ZorvoEngine::RectTransform> background, number;
    Ref<ZorvoEngine::UI::Image> arrow;
    bool busy = false;
    bool rolling = false;
};

template<class T>
Ref<T> Part(const Ref<GameObject>& root, const char* path)
{
    return root->get_transform()->Find(String::New(path))->get_gameObject()->GetComponent<T>();
}

std::vector<DirectSlot> ClonePool(const Ref<GameObject>& parent, bool change)
{
    Ref<GameObject> templ = Node(change ? "DirectChange" : "DirectText", parent);
    if (change)
    {
        Node("Background", templ);
        Node("Value", Node("Number", templ))->AddComponent<ZorvoEngine::UI::Text>();
        Node("Arrow", templ)->AddComponent<ZorvoEngine::UI::Image>();
    }
    else
    {
        Node("Label", templ)->AddComponent<ZorvoEngine::UI::Text>();
    }
    std::vector<DirectSlot> pool(5);
    for (size_t i = 0; i < pool.size(); ++i)
    {
        DirectSlot& slot = pool[i];
        slot.root = i == 0 ? templ
                           : System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(templ.Get())));
        slot.root->get_transform()->SetParent(parent->get_transform(), true);
        if (change)
        {
            slot.label = Part<ZorvoEngine::UI::Text>(slot.root, "Number/Value");
            slot.background = Part<ZorvoEngine::RectTransform>(slot.root, "Background");
            slot.number = Part<ZorvoEngine::RectTransform>(slot.root, "Number");
            slot.arrow = Part<ZorvoEngine::UI::Image>(slot.root, "Arrow");
        }
        else
        {
            slot.label = Part<ZorvoEngine::UI::Text>(slot.root, "Label");
        }
        slot.root->SetActive(false);
    }
    return pool;
}

void BM_DirectWidgetQueue(benchmark::State& state)
{
    Scene& s = GetScene();
    Ref<GameObject> parent = Node("DirectRoot", s.canvas);
    std::vector<DirectSlot> texts = ClonePool(parent, false);
    std::vector<DirectSlot> changes = ClonePool(parent, true);
    std::mt19937_64 random(7);
    const ZorvoEngine::Color white{1, 1, 1, 1};
    for (auto _ : state)
    {
        int textsLeft = kTexts;
        int changesLeft = kChanges;
        int showing = 0;
        float textTimer = 0, changeTimer = 0;
        auto take = [&](std::vector<DirectSlot>& pool, Vector3 scale) -> DirectSlot* {
            for (DirectSlot& slot : pool)
            {
                if (slot.busy)
                    continue;
                slot.busy = true;
                ++showing;
                slot.root->SetActive(true);
                Ref<Transform> t = slot.root->get_transform();
                t->SetSiblingIndex(10);
                t->set_localScale(scale);
                t->set_localPosition(Vector3{0, 0, 0});
                return &slot;
            }
            return nullptr;
        };
        auto finish = [&showing](DirectSlot* slot) {
            return Tweening::TweenCallback::New([slot, &showing] {
                slot->busy = false;
                slot->rolling = false;
                slot->root->SetActive(false);
                --showing;
            });
        };
        while (textsLeft > 0 || changesLeft > 0 || showing > 0)
        {
            StartFrame();
            if (textsLeft > 0 && (textTimer -= kFrame) <= 0)
            {
                if (DirectSlot* slot = take(texts, Vector3{0, 0, 0}))
                {
                    --textsLeft;
                    slot->label->set_text(s.text);
                    slot->label->set_color(white);
                    Ref<Transform> t = slot->root->get_transform();
                    Ref<Tweening::Sequence> seq = Tweening::Tweens::NewSequence();
                    seq->OnKill(finish(slot));
                    seq->Append(Tweening::Tweens::ToFloat([t] { return t->get_localPosition().y; },
                                                          [t](float y) { t->set_localPosition(Vector3{0, y, 0}); }, 60,
                                                          1.5f));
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
                textTimer = 0.6f;
            }
            if (changesLeft > 0 && (changeTimer -= kFrame) <= 0)
            {
                if (DirectSlot* slot = take(changes, Vector3{1, 1, 1}))
                {
                    const uint32_t oldValue = static_cast<uint32_t>(changesLeft), newValue = oldValue + 7;
                    --changesLeft;
                    slot->label->set_text(String::Format(u"{0}", oldValue));
                    slot->label->set_color(white);
                    slot->arrow->get_transform()->set_localEulerAngles(Vector3{0, 0, 0});
                    slot->arrow->set_color(white);
                    slot->arrow->get_rectTransform()->set_anchoredPosition(ZorvoEngine::Vector2{134, -6});
                    slot->background->set_sizeDelta(ZorvoEngine::Vector2{270, 56});
                    slot->number->set_anchoredPosition(ZorvoEngine::Vector2{-18, 6});
                    slot->arrow->get_gameObject()->SetActive(false);
                    Ref<Transform> t = slot->root->get_transform();
                    Ref<Tweening::Sequence> seq = Tweening::Tweens::NewSequence();
                    seq->OnKill(finish(slot));
                    seq->Append(Tweening::Tweens::ToFloat([t] { return t->get_localPosition().y; },
                                                          [t](float y) { t->set_localPosition(Vector3{0, y, 0}); }, 30,
                                                          0.3f));
                    seq->AppendInterval(0.2f);
                    seq->AppendCallback(Tweening::TweenCallback::New([slot] {
                        slot->rolling = true;
                        slot->arrow->get_gameObject()->SetActive(true);
                    }));
                    seq->AppendInterval(0.5f);
                    seq->AppendCallback(Tweening::TweenCallback::New([slot, newValue] {
                        slot->rolling = false;
                        slot->label->set_text(String::Format(u"{0}", newValue));
                    }));
                    seq->AppendInterval(0.4f);
                }
                changeTimer = 1.2f;
            }
            for (DirectSlot& slot : changes)
                if (slot.rolling)
                    slot.label->set_text(String::Format(u"{0}", std::uniform_int_distribution<uint64_t>(10, 99)(random)));
            Tweening::Tweens::Update(kFrame);
        }
    }
    UITest::DestroyNow(parent);
}
BENCHMARK(BM_DirectWidgetQueue)->Unit(benchmark::kMillisecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
