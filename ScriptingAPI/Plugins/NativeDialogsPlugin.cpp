#include "ScriptingAPI/Plugins/NativeDialogsPlugin.h"

#include "Platform/NativeDialogs/NativeDialogs.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace ZorvoEngine
{
using System::Ref;

ZORVO_DEFINE_CLASS_IN(NativeDialogsReceiver, ZORVO_ENGINE_IMAGE, "ZorvoEngine.NativeDialogs", "NativeDialogsReceiver")
{
    ZORVO_METHOD(Update);
}

namespace
{
struct PluginState
{
    NativeDialogsPlugin::EventSink sink;
    Ref<GameObject> receiver;
};

PluginState& State()
{
    static auto* state = new PluginState();
    return *state;
}
} // namespace

void NativeDialogsReceiver::Update() { NativeDialogsPlugin::DeliverEvents(); }

void NativeDialogsPlugin::SetBadgeNumber(int32_t number) { nativedialogs::SetBadgeNumber(number); }

void NativeDialogsPlugin::RegisterRemoteNotifications(int32_t typeMask)
{
    PluginState& s = State();
    if (!s.receiver || !s.receiver->IsAliveForEquality())
    {
        s.receiver = System::New<GameObject>(System::String::New(kReceiverName));
        s.receiver->AddComponent<NativeDialogsReceiver>();
        ObjectAPI::DontDestroyOnLoad(s.receiver);
    }
    nativedialogs::RegisterForRemoteNotifications(typeMask);
}

void NativeDialogsPlugin::SetEventSink(EventSink sink) { State().sink = std::move(sink); }

void NativeDialogsPlugin::DeliverEvents()
{
    for (const nativedialogs::Event& e : nativedialogs::TakeEvents())
    {
        if (State().sink)
            State().sink(e.name, e.texts);
        else
            LogString("NativeDialogs: no receiver for " + e.name);
    }
}

void NativeDialogsPlugin::Reset()
{
    PluginState& s = State();
    if (s.receiver && s.receiver->IsAliveForEquality())
        ObjectAPI::DestroyImmediate(s.receiver);
    s.receiver = nullptr;
}
} // namespace ZorvoEngine
