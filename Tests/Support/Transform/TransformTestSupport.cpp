#include "Tests/Support/Transform/TransformTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Startup/EngineStartup.h"

IMPLEMENT_OBJECT_CLASS(TransformMessageRecorder)

namespace
{
void Record(Zorvo::Component& receiver, int messageIndex, MessageData& data)
{
    RecordedMessage m;
    m.gameObject = receiver.GetGameObjectPtr() != nullptr ? receiver.GetGameObject().GetName() : "";
    m.message = GetMessageHandlerTables().GetMessageName(messageIndex);
    m.mask = data.kind == kMessageParamInt ? data.GetInt() : 0;
    TransformMessageRecorder::Messages().push_back(m);
    if (TransformMessageRecorder::hook != nullptr)
        TransformMessageRecorder::hook(static_cast<TransformMessageRecorder&>(receiver), m);
}
}

std::vector<RecordedMessage>& TransformMessageRecorder::Messages()
{
    static std::vector<RecordedMessage> messages;
    return messages;
}

std::vector<RecordedMessage> TransformMessageRecorder::Of(const std::string& message, const std::string& gameObject)
{
    std::vector<RecordedMessage> result;
    for (const RecordedMessage& m : Messages())
        if (m.message == message && (gameObject.empty() || m.gameObject == gameObject))
            result.push_back(m);
    return result;
}

void TransformMessageRecorder::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &Record, kMessageParamInt);
    RegisterMessageHandler(kClassID, kOnTransformParentChanged, &Record, 0);
    RegisterMessageHandler(kClassID, kOnBeforeTransformParentChanged, &Record, 0);
    RegisterMessageHandler(kClassID, kOnTransformChildrenChanged, &Record, 0);
    RegisterMessageHandler(kClassID, kOnRectTransformDimensionsChange, &Record, 0);
}

void StartTransformTestEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    EngineStartup startup;
    startup.registerClasses = {
        &RegisterTransformClass,
        &RegisterTagManagerClass,
        [] {
            SetClassImplementation(TransformMessageRecorder::kClassID, &TransformMessageRecorder::ProduceInstance,
                                   int(sizeof(TransformMessageRecorder)), &TransformMessageRecorder::InitializeClass);
        },
    };
    StartEngine(startup);
}

namespace
{
template<class T>
T& Make(const char* name, const char* className, Transform* parent, bool recorder)
{
    StartTransformTestEngine();
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, className, nullptr);
    if (recorder)
        AddComponent(*go, TransformMessageRecorder::kClassID);
    T& t = *static_cast<T*>(go->GetTransform());
    if (parent != nullptr)
        t.SetParent(parent, kTransformLocalPositionStays);
    return t;
}
}

Transform& MakeTransform(const char* name, Transform* parent, bool recorder)
{
    return Make<Transform>(name, "Transform", parent, recorder);
}

UI::RectTransform& MakeRectTransform(const char* name, Transform* parent, bool recorder)
{
    return Make<UI::RectTransform>(name, "RectTransform", parent, recorder);
}

void DestroyTransformHierarchy(Transform& root)
{
    DestroyGameObjectHierarchy(root.GetGameObject());
}

std::vector<std::string> ChildNames(const Transform& t)
{
    std::vector<std::string> names;
    for (Transform* child : t.GetChildren())
        names.push_back(child->GetGameObject().GetName());
    return names;
}
