// The script side of the legacy network's remote calls: the managed types they use, finding a
// script's remote-call method, decoding its parameters from the call's bits and invoking it, the
// state callback of scripts observed by a network view, and the registration of remote-call names.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Net/BitStream.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Network/NetworkScriptCalls.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "ScriptingAPI/Network/NetworkBindings.h"

namespace ZorvoEngine
{
ZORVO_DEFINE_ENGINE_VALUE_TYPE(NetworkPlayer)
{
    b.AddField("index", offsetof(NetworkPlayer, index), System::TypeRefOf<int32_t>(), System::kFieldAssembly);
}
ZORVO_DEFINE_ENGINE_VALUE_TYPE(NetworkViewID)
{
    b.AddField("a", offsetof(NetworkViewID, a), System::TypeRefOf<int32_t>(), System::kFieldAssembly);
    b.AddField("b", offsetof(NetworkViewID, b), System::TypeRefOf<int32_t>(), System::kFieldAssembly);
    b.AddField("c", offsetof(NetworkViewID, c), System::TypeRefOf<int32_t>(), System::kFieldAssembly);
}
ZORVO_DEFINE_ENGINE_VALUE_TYPE(NetworkMessageInfo)
{
    b.AddField("m_TimeStamp", offsetof(NetworkMessageInfo, m_TimeStamp), System::TypeRefOf<double>(), System::kFieldPrivate);
    b.AddField("m_Sender", offsetof(NetworkMessageInfo, m_Sender), System::TypeRefOf<NetworkPlayer>(), System::kFieldPrivate);
    b.AddField("m_ViewID", offsetof(NetworkMessageInfo, m_ViewID), System::TypeRefOf<NetworkViewID>(), System::kFieldPrivate);
}
ZORVO_DEFINE_ENGINE_CLASS(RPC) {}
ZORVO_DEFINE_ENGINE_CLASS(BitStream) {}
static_assert(sizeof(NetworkViewID) == 12, "view identifiers travel in arrays as 12 bytes");

namespace
{
using System::Ref;

NetworkViewID NetRPCToManaged(const ::NetworkViewID& id) { return NetworkViewID{int32_t(id.levelPrefix), int32_t(id.m_ID), int32_t(id.m_Type)}; }

NetworkMessageInfo NetRPCMessageInfo(const ::NetworkMessageInfo& info)
{
    NetworkMessageInfo managed;
    managed.m_TimeStamp = info.timestamp;
    managed.m_Sender.index = info.sender;
    managed.m_ViewID = NetRPCToManaged(info.viewID);
    return managed;
}

::MonoBehaviour& NetRPCBehaviour(Zorvo::Component& component) { return static_cast<::MonoBehaviour&>(component); }

bool NetRPCHasInstance(Zorvo::Component& script) { return NetRPCBehaviour(script).GetInstance() != nullptr; }

int NetRPCFindMethod(Zorvo::Component& script, const char* name, void*& method, int context)
{
    if (!script.IsDerivedFrom(ClassID_MonoBehaviour))
    {
        ErrorStringObject("RPC call failed because the observed object is not a script.", context);
        return -1;
    }
    ::MonoBehaviour& behaviour = NetRPCBehaviour(script);
    ScriptingClass klass = behaviour.GetScriptClass();
    if (behaviour.GetInstance() == nullptr || klass == nullptr)
    {
        ErrorStringObject(std::string("RPC call failed because the script couldn't be loaded. The function was '") + name + "'.", context);
        return -1;
    }
    const System::MethodDef* found = klass->FindMethod(name, -1);
    if (found == nullptr)
        return 0;
    if (!found->HasAttribute(RPC::StaticClass()))
    {
        ErrorStringObject(std::string("RPC call failed because the function '") + name + "' in '" + found->klass->name +
                              "' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration",
                          context);
        return -1;
    }
    method = const_cast<System::MethodDef*>(found);
    return 1;
}

void* NetRPCOnNetworkInstantiate(Zorvo::Component& script)
{
    return const_cast<System::MethodDef*>(NetRPCBehaviour(script).GetMethod(kSlotOnNetworkInstantiate));
}

// The element size of the value arrays a remote call may carry, or 0.
size_t NetRPCArrayElementSize(System::ClassInfo* element)
{
    if (element == nullptr)
        return 0;
    switch (element->typeCode)
    {
    case System::kTypeBoolean:
    case System::kTypeU1:
        return 1;
    case System::kTypeI4:
    case System::kTypeR4:
        return 4;
    default:
        break;
    }
    if (element == NetworkPlayer::StaticClass())
        return 4;
    if (element == NetworkViewID::StaticClass() || element == Vector3::StaticClass())
        return 12;
    if (element == Quaternion::StaticClass())
        return 16;
    return 0;
}

// Decodes one argument into scratch storage; false when the type is not one a remote call carries or
// an array's count does not fit the bits left.
bool NetRPCDecodeArgument(const System::TypeRef& type, StatePacker& packer, const NetworkMessageInfo& info, std::vector<std::unique_ptr<uint64_t[]>>& scratch,
                          std::vector<Ref<System::Object>>& objects, std::vector<void*>& args)
{
    if (type.byRef)
        return false;
    auto slot = [&](size_t bytes) {
        scratch.emplace_back(new uint64_t[(bytes + 7) / 8]());
        return static_cast<void*>(scratch.back().get());
    };
    System::ClassInfo* klass = type.Class();
    switch (type.code)
    {
    case System::kTypeBoolean:
    {
        bool* value = static_cast<bool*>(slot(sizeof(bool)));
        packer.SerializeBool(*value);
        args.push_back(value);
        return true;
    }
    case System::kTypeI4:
    {
        int32_t* value = static_cast<int32_t*>(slot(4));
        packer.SerializeInt(*value);
        args.push_back(value);
        return true;
    }
    case System::kTypeR4:
    {
        float* value = static_cast<float*>(slot(4));
        packer.SerializeFloat(*value);
        args.push_back(value);
        return true;
    }
    case System::kTypeString:
    {
        std::string text;
        Ref<System::String> value;
        if (ReadRPCString(packer.GetStream(), text))
            value = ScriptingStringNewWithLength(text.data(), int(text.size()));
        objects.push_back(value);
        args.push_back(value.Get());
        return true;
    }
    case System::kTypeValueType:
        if (klass == NetworkPlayer::StaticClass())
        {
            NetworkPlayer* value = static_cast<NetworkPlayer*>(slot(sizeof(NetworkPlayer)));
            packer.SerializeInt(value->index);
            args.push_back(value);
            return true;
        }
        if (klass == NetworkViewID::StaticClass())
        {
            NetworkViewID* value = static_cast<NetworkViewID*>(slot(sizeof(NetworkViewID)));
            ::NetworkViewID id;
            packer.SerializeViewID(id);
            *value = NetRPCToManaged(id);
            args.push_back(value);
            return true;
        }
        if (klass == Vector3::StaticClass())
        {
            Vector3* value = static_cast<Vector3*>(slot(sizeof(Vector3)));
            Vector3f v;
            packer.SerializeVector3(v);
            *value = Vector3{v.x, v.y, v.z};
            args.push_back(value);
            return true;
        }
        if (klass == Quaternion::StaticClass())
        {
            Quaternion* value = static_cast<Quaternion*>(slot(sizeof(Quaternion)));
            Quaternionf q;
            packer.SerializeQuaternion(q);
            *value = Quaternion{q.x, q.y, q.z, q.w};
            args.push_back(value);
            return true;
        }
        if (klass == NetworkMessageInfo::StaticClass())
        {
            NetworkMessageInfo* value = static_cast<NetworkMessageInfo*>(slot(sizeof(NetworkMessageInfo)));
            *value = info;
            args.push_back(value);
            return true;
        }
        return false;
    case System::kTypeSZArray:
    {
        System::ClassInfo* element = klass != nullptr ? klass->elementClass : nullptr;
        int32_t count = 0;
        packer.SerializeInt(count);
        if (count < 0)
            return false;
        if (element != nullptr && element->typeCode == System::kTypeString)
        {
            // Texts travel one after the other, each in the parameter form of a text.
            if (size_t(count) * 16 > packer.GetStream().GetNumberOfUnreadBits())
                return false;
            Ref<System::Array<Ref<System::String>>> array = System::Array<Ref<System::String>>::New(count);
            for (int32_t i = 0; i < count; ++i)
            {
                std::string text;
                if (ReadRPCString(packer.GetStream(), text))
                    array->Data()[i] = ScriptingStringNewWithLength(text.data(), int(text.size()));
            }
            objects.push_back(array);
            args.push_back(array.Get());
            return true;
        }
        const size_t size = NetRPCArrayElementSize(element);
        if (size == 0 || size_t(count) * size * 8 > packer.GetStream().GetNumberOfUnreadBits())
            return false;
        Ref<System::ArrayBase> array = System::RuntimeArrayNew(element, count);
        packer.SerializeBytes(array->DataBytes(), size_t(count) * size);
        objects.push_back(array);
        args.push_back(array.Get());
        return true;
    }
    default:
        return false;
    }
}

bool NetRPCInvoke(Zorvo::Component& script, void* methodPointer, ::BitStream& stream, const ::NetworkMessageInfo& nativeInfo, int context)
{
    ::MonoBehaviour& behaviour = NetRPCBehaviour(script);
    const System::MethodDef* method = static_cast<const System::MethodDef*>(methodPointer);
    const NetworkMessageInfo info = NetRPCMessageInfo(nativeInfo);
    StatePacker packer(stream, true);
    std::vector<std::unique_ptr<uint64_t[]>> scratch;
    std::vector<Ref<System::Object>> objects;
    std::vector<void*> args;
    bool matched = true;
    for (const System::TypeRef& parameter : method->parameters)
        if (!NetRPCDecodeArgument(parameter, packer, info, scratch, objects, args))
        {
            matched = false;
            break;
        }
    if (!matched || !packer.IsOk())
    {
        ErrorStringObject(std::string("Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '") +
                              method->name + "' of '" + method->klass->name + "'.",
                          context);
        return false;
    }
    Ref<System::Exception> exception;
    Ref<System::Object> result = System::RuntimeInvoke(method, behaviour.GetInstance(), args.empty() ? nullptr : args.data(), &exception);
    if (exception.Get() != nullptr)
    {
        LogScriptingException(exception.Get(), context, "");
        return false;
    }
    if (result.Get() != nullptr && method->returnType.Class() == System::IEnumerator::StaticClass())
        behaviour.StartCoroutineManaged(result.Get());
    return true;
}

// The state callback of a script observed by a network view.
bool NetRPCSerializeScriptState(::MonoBehaviour& script, StatePacker& packer, const ::NetworkMessageInfo& nativeInfo)
{
    Zorvo::GameObject* gameObject = script.GetGameObjectPtr();
    ScriptingMethod method = script.GetMethod(kSlotOnSerializeNetworkView);
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || script.GetInstance() == nullptr || method == nullptr)
        return false;
    Ref<BitStream> stream = System::New<BitStream>();
    stream->m_Ptr = &packer;
    NetworkMessageInfo info = NetRPCMessageInfo(nativeInfo);
    void* args[2] = {stream.Get(), &info};
    Ref<System::Exception> exception;
    System::RuntimeInvoke(method, script.GetInstance(), args, &exception);
    stream->m_Ptr = nullptr;
    if (exception.Get() != nullptr)
        LogScriptingException(exception.Get(), script.GetInstanceID(), "");
    return packer.HasWritten();
}

// Every instance method carrying the remote-call attribute, in the class and its bases up to the
// engine's base object class.
void NetRPCRegisterNames(ScriptingClass klass, ScriptingClass stop)
{
    for (System::ClassInfo* k = klass; k != nullptr; k = k->parent)
    {
        for (const System::MethodDef* method : k->methods)
            if (!method->IsStatic() && method->name != nullptr && method->HasAttribute(RPC::StaticClass()))
                RegisterScriptRPCName(method->name);
        if (k == stop)
            break;
    }
}
} // namespace

void InstallNetworkScriptCalls()
{
    NetworkScriptCallbacks callbacks;
    callbacks.hasScriptInstance = &NetRPCHasInstance;
    callbacks.findRPCMethod = &NetRPCFindMethod;
    callbacks.invokeRPCMethod = &NetRPCInvoke;
    callbacks.onNetworkInstantiateMethod = &NetRPCOnNetworkInstantiate;
    SetNetworkScriptCallbacks(callbacks);
    SetScriptStateSerializer(&NetRPCSerializeScriptState);
    SetScriptMethodTableHook(&NetRPCRegisterNames);
}
} // namespace ZorvoEngine
