// Event delivery to handler components, the tween driver, the layout setter and get-or-add of the
// UI library, on real game objects.
#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/UIGenerics.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ZorvoEngine;
using System::Ref;
using System::String;
using ScriptTestSupport::DestroyNow;
using ScriptTestSupport::ExceptionText;
using ScriptTestSupport::MakeGameObject;
using ZTransform = ZorvoEngine::Transform;

namespace UIGenericScripts
{
class IPingHandler : public System::Interface
{
    ZORVO_INTERFACE(IPingHandler, System::Interface)
    virtual void OnPing(const Ref<System::Object>& data) = 0;
};
ZORVO_DEFINE_INTERFACE_IN(IPingHandler, "Assembly-CSharp.dll", "Signals", "IPingHandler") {}

std::vector<std::string> gPings;

class Pinger : public ZorvoEngine::MonoBehaviour, public IPingHandler
{
    ZORVO_CLASS(Pinger, ZorvoEngine::MonoBehaviour)
    void OnPing(const Ref<System::Object>&) override
    {
        const std::string name = get_name()->ToUtf8();
        gPings.push_back(name);
        if (name == "Thrower")
            System::ThrowInvalidOperationException("ping refused");
    }
};
ZORVO_DEFINE_CLASS_IN(Pinger, "Assembly-CSharp.dll", "Signals", "Pinger")
{
    b.Interface(IPingHandler::StaticClass());
}

class Deaf : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Deaf, ZorvoEngine::MonoBehaviour)
};
ZORVO_DEFINE_CLASS_IN(Deaf, "Assembly-CSharp.dll", "Signals", "Deaf") {}

class TweenHost : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(TweenHost, ZorvoEngine::MonoBehaviour)
};
ZORVO_DEFINE_CLASS_IN(TweenHost, "Assembly-CSharp.dll", "Signals", "TweenHost") {}
} // namespace UIGenericScripts

namespace
{
using namespace UIGenericScripts;
using UI::EventDispatch;


Ref<UI::EventHandlerFunction<IPingHandler>> PingFunction()
{
    return UI::EventHandlerFunction<IPingHandler>::New(
        [](Ref<IPingHandler> handler, Ref<System::Object> data) { handler->OnPing(data); });
}
} // namespace

TEST(UIEventDispatch, ExecuteCallsEveryHandlerAndSurvivesTheirErrors)
{
    Ref<GameObject> target = MakeGameObject("Pinged");
    Ref<Pinger> first = target->AddComponent<Pinger>();
    target->AddComponent<Deaf>();
    Ref<Pinger> second = target->AddComponent<Pinger>();

    gPings.clear();
    EXPECT_TRUE(EventDispatch::Execute<IPingHandler>(target, nullptr, PingFunction()));
    EXPECT_EQ(gPings, (std::vector<std::string>{"Pinged", "Pinged"}));

    // A handler that raises is logged; the next one still runs and the event counts as handled.
    ObjectAPI::set_name(target, String::New("Thrower"));
    gPings.clear();
    {
        LogCapture log;
        EXPECT_TRUE(EventDispatch::Execute<IPingHandler>(target, nullptr, PingFunction()));
        EXPECT_EQ(gPings.size(), 2u);
        EXPECT_EQ(log.Size(), 2u);
        EXPECT_TRUE(log.ContainsSubstring("ping refused"));
    }

    // Disabled behaviours do not receive it; with none left nothing is handled.
    BehaviourAPI::set_enabled(first, false);
    BehaviourAPI::set_enabled(second, false);
    gPings.clear();
    EXPECT_FALSE(EventDispatch::Execute<IPingHandler>(target, nullptr, PingFunction()));
    EXPECT_FALSE(EventDispatch::HasHandler<IPingHandler>(target));
    BehaviourAPI::set_enabled(second, true);
    EXPECT_TRUE(EventDispatch::HasHandler<IPingHandler>(target));

    // Inactive or destroyed targets have no handlers.
    target->SetActive(false);
    EXPECT_FALSE(EventDispatch::Execute<IPingHandler>(target, nullptr, PingFunction()));
    DestroyNow(target);
    EXPECT_FALSE(EventDispatch::Execute<IPingHandler>(target, nullptr, PingFunction()));
    EXPECT_FALSE(EventDispatch::Execute<IPingHandler>(nullptr, nullptr, PingFunction()));
    EXPECT_TRUE(gPings.empty());

    EXPECT_EQ(ExceptionText([] { EventDispatch::CollectHandlers<IPingHandler>(MakeGameObject("NoList"), nullptr); }),
              "ArgumentException: A list to collect the handlers in is needed.\nParameter name: results");
    DestroyNow(GameObject::Find(String::New("NoList")));
}

TEST(UIEventDispatch, UpwardDeliveryAndSearch)
{
    Ref<GameObject> top = MakeGameObject("Top");
    Ref<GameObject> middle = MakeGameObject("Middle", top);
    Ref<GameObject> leaf = MakeGameObject("Leaf", middle);
    top->AddComponent<Pinger>();

    gPings.clear();
    EXPECT_EQ(EventDispatch::ExecuteUpward<IPingHandler>(leaf, nullptr, PingFunction()).Get(), top.Get());
    EXPECT_EQ(gPings, (std::vector<std::string>{"Top"}));
    EXPECT_EQ(EventDispatch::FindHandlerUpward<IPingHandler>(leaf).Get(), top.Get());

    leaf->AddComponent<Pinger>();
    EXPECT_EQ(EventDispatch::ExecuteUpward<IPingHandler>(leaf, nullptr, PingFunction()).Get(), leaf.Get());
    EXPECT_EQ(EventDispatch::FindHandlerUpward<IPingHandler>(leaf).Get(), leaf.Get());

    Ref<GameObject> lone = MakeGameObject("Lone");
    EXPECT_EQ(EventDispatch::ExecuteUpward<IPingHandler>(lone, nullptr, PingFunction()).Get(), nullptr);
    EXPECT_EQ(EventDispatch::FindHandlerUpward<IPingHandler>(lone).Get(), nullptr);
    EXPECT_EQ(EventDispatch::FindHandlerUpward<IPingHandler>(nullptr).Get(), nullptr);
    EXPECT_EQ(EventDispatch::ExecuteUpward<IPingHandler>(nullptr, nullptr, PingFunction()).Get(), nullptr);
    // Every chain went back to the list pool.
    EXPECT_EQ(UI::TempLists<Ref<ZTransform>>::Pool().CountActive(), 0);
    DestroyNow(top);
    DestroyNow(lone);
}

TEST(UIEventDispatch, CastEventData)
{
    Ref<String> text = String::New("data");
    EXPECT_EQ(EventDispatch::CastEventData<String>(text).Get(), text.Get());
    EXPECT_EQ(ExceptionText([&] { EventDispatch::CastEventData<ZorvoEngine::Object>(text); }),
              "ArgumentException: Event data of type String cannot be handled as Object.");
    EXPECT_EQ(ExceptionText([] { EventDispatch::CastEventData<String>(nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object");
}

namespace
{
struct RecordedTween
{
    std::vector<float>* applied;
    float duration;
    bool target = true;
    bool HasTarget() const { return target; }
    float GetDuration() const { return duration; }
    bool GetIgnoreTimeScale() const { return false; }
    void Apply(float percentage) { applied->push_back(percentage); }
};
} // namespace

TEST(UITweenDriver, StartAndRun)
{
    std::vector<float> applied;
    UI::TweenDriver<RecordedTween> driver;
    {
        LogCapture log;
        driver.StartTween({&applied, 0.0f});
        EXPECT_EQ(log.Size(), 1u);
        EXPECT_TRUE(applied.empty());
    }

    Ref<GameObject> host = MakeGameObject("Tweener");
    driver.Init(host->AddComponent<TweenHost>());
    // Zero duration: 1.0 is applied once, in the first step, which runs when the tween starts.
    driver.StartTween({&applied, 0.0f});
    EXPECT_EQ(applied, std::vector<float>{1.0f});

    // An inactive container applies the end at once and starts nothing.
    applied.clear();
    host->SetActive(false);
    driver.StartTween({&applied, 5.0f});
    EXPECT_EQ(applied, std::vector<float>{1.0f});

    // Without a target nothing is applied.
    applied.clear();
    Ref<System::IEnumerator> run = UI::TweenDriver<RecordedTween>::RunTween({&applied, 0.0f, false});
    EXPECT_FALSE(run->MoveNext());
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(ExceptionText([&] { run->Reset(); }).rfind("NotSupportedException", 0), 0u);

    // A destroyed container is as good as none.
    DestroyNow(host);
    LogCapture log;
    driver.StartTween({&applied, 0.0f});
    EXPECT_EQ(log.Size(), 1u);
}

namespace
{
struct CountingGroup
{
    int dirty = 0;
    void SetDirty() { ++dirty; }
};
} // namespace

TEST(UILayoutSetter, MarksDirtyOnlyOnAChange)
{
    CountingGroup group;
    float spacing = 0.0f;
    UI::SetPropertyAndDirty(group, spacing, -0.0f);
    EXPECT_EQ(group.dirty, 0);
    UI::SetPropertyAndDirty(group, spacing, 4.0f);
    EXPECT_EQ(group.dirty, 1);
    EXPECT_EQ(spacing, 4.0f);
    Vector2 cell = Vector2::Make(1, 2);
    UI::SetPropertyAndDirty(group, cell, Vector2::Make(1, 2));
    EXPECT_EQ(group.dirty, 1);

    // References: a destroyed object equals null, so storing null over it is no change.
    Ref<GameObject> gone = MakeGameObject("Padding");
    Ref<GameObject> field = gone;
    DestroyNow(gone);
    UI::SetPropertyAndDirty(group, field, Ref<GameObject>());
    EXPECT_EQ(group.dirty, 1);
    EXPECT_EQ(field.Get(), gone.Get());
    Ref<GameObject> other = MakeGameObject("Other");
    UI::SetPropertyAndDirty(group, field, other);
    EXPECT_EQ(group.dirty, 2);
    DestroyNow(other);
}

TEST(UIEnsureComponent, GetsOrAdds)
{
    Ref<GameObject> go = MakeGameObject("Template");
    Ref<Pinger> added = UI::EnsureComponent<Pinger>(go);
    ASSERT_NE(added.Get(), nullptr);
    EXPECT_EQ(UI::EnsureComponent<Pinger>(go).Get(), added.Get());
    EXPECT_EQ(UI::EnsureComponent<ZTransform>(go).Get(), go->get_transform().Get());
    DestroyNow(go);
}
