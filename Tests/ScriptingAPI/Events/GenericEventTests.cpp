#include "ScriptingAPI/Events/ZorvoEventGeneric.h"

#include "Platform/Managed/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <initializer_list>
#include <vector>

namespace GenericEventTestClasses
{
using namespace System;

std::vector<std::string> gCalls;

class Slider : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Slider, ZorvoEngine::MonoBehaviour)
    void OnValue(float v) { gCalls.push_back("OnValue " + std::to_string(v)); }
    void OnText(Ref<String> v) { gCalls.push_back("OnText " + std::string(v->View().begin(), v->View().end())); }
    void OnItem(int32_t index, Ref<ZorvoEngine::Object> item)
    {
        gCalls.push_back("OnItem " + std::to_string(index) + (item.Get() ? " item" : " null"));
    }
};
ZORVO_DEFINE_CLASS_IN(Slider, "GenericEventTests.dll", "Tests", "Slider")
{
    ZORVO_METHOD(OnValue)
    ZORVO_METHOD(OnText)
    ZORVO_METHOD(OnItem)
}
} // namespace GenericEventTestClasses

namespace
{
using namespace System;
using namespace ZorvoEngine;
using namespace GenericEventTestClasses;
const bool g_GenericEventRuntimeReady = (RuntimeIsInitialized() || (RuntimeInitialize("Brelun Root Domain"), true));
int gNative;
using Calls = std::vector<std::string>;

Ref<Slider> LiveSlider()
{
    Ref<Slider> s = New<Slider>();
    s->m_InstanceID = 5;
    s->m_CachedPtr = &gNative;
    return s;
}

template<class Event>
void AddEventArgumentListener(Event& e, const Ref<Slider>& target, const char* method)
{
    Ref<PersistentListener> p = New<PersistentListener>();
    p->m_Target = target;
    p->m_MethodName = String::New(method);
    p->m_Mode = EventArguments;
    e.PersistentEntries()->Add(p);
    e.MarkPersistentDirty();
}

TEST(GenericEvents, OneArgumentEventReachesPersistentThenRuntimeListeners)
{
    gCalls.clear();
    auto e = New<TypedZorvoEvent<float>>();
    Ref<Slider> s = LiveSlider();
    auto runtime = Action<float>::New([](float v) { gCalls.push_back("runtime " + std::to_string(v)); });
    e->AddListener(runtime);
    AddEventArgumentListener(*e, s, "OnValue");
    AddEventArgumentListener(*e, s, "OnText"); // wrong signature for this event: not bound
    e->Invoke(0.25f);
    EXPECT_EQ(gCalls, (Calls{"OnValue 0.250000", "runtime 0.250000"}));

    gCalls.clear();
    e->RemoveAllListeners();
    e->Invoke(1.0f);
    EXPECT_EQ(gCalls, Calls{"OnValue 1.000000"});
}

TEST(GenericEvents, StringAndTwoArgumentEvents)
{
    gCalls.clear();
    Ref<Slider> s = LiveSlider();
    auto text = New<TypedZorvoEvent<Ref<String>>>();
    AddEventArgumentListener(*text, s, "OnText");
    text->Invoke(String::New("abc"));

    auto items = New<TypedZorvoEvent<int32_t, Ref<ZorvoEngine::Object>>>();
    AddEventArgumentListener(*items, s, "OnItem");
    items->Invoke(3, s);
    items->Invoke(4, nullptr);
    EXPECT_EQ(gCalls, (Calls{"OnText abc", "OnItem 3 item", "OnItem 4 null"}));
}

TEST(GenericEvents, ListenerCallChecksCountAndTypes)
{
    gCalls.clear();
    auto call = New<TypedListenerCall<float>>(Action<float>::New([](float) { gCalls.push_back("called"); }));
    auto args = [](std::initializer_list<Ref<System::Object>> values) {
        auto a = Array<Ref<System::Object>>::New(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (const Ref<System::Object>& v : values)
            (*a)[i++] = v;
        return a;
    };
    auto classOf = [&](std::initializer_list<Ref<System::Object>> values) -> std::string {
        try
        {
            call->Invoke(args(values));
            return "ok";
        }
        catch (const ManagedException& e)
        {
            return e.Get()->GetClass()->name;
        }
    };
    EXPECT_EQ(classOf({}), "ArgumentException");
    EXPECT_EQ(classOf({Box(1.0f), Box(2.0f)}), "ArgumentException");
    EXPECT_EQ(classOf({Box(int32_t(1))}), "ArgumentException");
    EXPECT_EQ(classOf({Ref<System::Object>()}), "NullReferenceException");
    EXPECT_EQ(classOf({Box(2.0f)}), "ok");
    EXPECT_EQ(gCalls, Calls{"called"});
}

TEST(GenericEvents, RemovingAMethodListener)
{
    gCalls.clear();
    Ref<Slider> s = LiveSlider();
    const MethodDef* onValue = Slider::StaticClass()->FindMethod("OnValue");
    auto e = New<TypedZorvoEvent<float>>();
    e->AddListener(ActionFromMethod<float>(s, onValue));
    e->RemoveListener(ActionFromMethod<float>(s, onValue));
    e->Invoke(2.0f);
    EXPECT_EQ(gCalls, Calls{});
}
} // namespace
