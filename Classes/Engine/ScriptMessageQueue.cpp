#include "Classes/Engine/ScriptMessageQueue.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace
{
int gConversionDepth = 0;
constexpr int kMaxConversionDepth = 10;

System::Ref<System::Object> ToScriptObject(const ScriptMessageValue& value)
{
    struct DepthGuard
    {
        DepthGuard() { ++gConversionDepth; }
        ~DepthGuard() { --gConversionDepth; }
    } guard;
    if (gConversionDepth > kMaxConversionDepth)
        return nullptr;
    switch (value.type)
    {
        case ScriptMessageValue::kInteger:
            return System::Box(int32_t(value.integer));
        case ScriptMessageValue::kFloat:
            return System::Box(value.floatValue);
        case ScriptMessageValue::kText:
            return ScriptingStringNewWithLength(value.text.data(), int(value.text.size()));
        case ScriptMessageValue::kArray:
        {
            auto array = System::Array<System::Ref<System::Object>>::New(int32_t(value.array.size()));
            for (size_t i = 0; i < value.array.size(); ++i)
                (*array)[int32_t(i)] = ToScriptObject(value.array[i]);
            return array;
        }
        default:
            return nullptr;
    }
}

void DeliverOne(const ScriptMessage& message)
{
    Transform* transform = message.objectName.empty() ? nullptr : FindTransformByRootPath(message.objectName.c_str());
    if (transform == nullptr)
    {
        ConsolePrintf("SendMessage: object %s not found!\n", message.objectName.c_str());
        return;
    }
    Zorvo::GameObject& gameObject = transform->GetGameObject();
    int gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    if (gameObject.IsActive())
    {
        System::Ref<System::Object> argument = ToScriptObject(message.value);
        // Components are looked up by ID each time: a call may add, remove or destroy them.
        std::vector<int> componentIDs;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            componentIDs.push_back(gameObject.GetComponentAtIndex(i).GetInstanceID());
        for (int componentID : componentIDs)
        {
            MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(FindObjectInRegistry(componentID));
            if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
                continue;
            ScriptingMethod method = behaviour->FindMethod(message.methodName.c_str());
            if (method == nullptr)
                continue;
            if (argument.Get() != nullptr)
                behaviour->CallMethodWithArgument(method, argument.Get());
            else
            {
                // The behaviour's call by name takes a null argument for none; a null value is still
                // one argument.
                ScriptingInvocation invocation(method, behaviour->GetInstance());
                invocation.AddObject(nullptr);
                invocation.logContextInstanceID = behaviour->GetInstanceID();
                invocation.Invoke();
            }
            received = true;
            if (FindObjectInRegistry(gameObjectID) == nullptr)
                break;
        }
    }
    if (!received)
        ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(),
                      message.methodName.c_str());
}
}

ScriptMessageQueue& GetScriptMessageQueue()
{
    static ScriptMessageQueue* queue = new ScriptMessageQueue();
    return *queue;
}

void QueueScriptMessage(const char* objectName, const char* methodName, const char* text)
{
    ScriptMessage message;
    message.objectName = objectName != nullptr ? objectName : "";
    message.methodName = methodName != nullptr ? methodName : "";
    message.value.type = ScriptMessageValue::kText;
    message.value.integer = -1;
    message.value.floatValue = -1.0f;
    message.value.text = text != nullptr ? text : "";
    AppendScriptMessages(GetScriptMessageQueue(), 1, &message);
}

void AppendScriptMessages(ScriptMessageQueue& queue, int count, const ScriptMessage* messages)
{
    std::lock_guard<std::recursive_mutex> lock(queue.mutex);
    for (int i = 0; i < count; ++i)
        queue.messages.push_back(messages[i]);
}

void DeliverScriptMessages(ScriptMessageQueue& queue)
{
    std::lock_guard<std::recursive_mutex> lock(queue.mutex);
    // The count is read again after every message: messages queued while delivering join this pass.
    for (size_t i = 0; i < queue.messages.size(); ++i)
    {
        ScriptMessage message = queue.messages[i];
        DeliverOne(message);
    }
    queue.messages.clear();
}
