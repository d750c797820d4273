// Finding managed methods and calling them from native code (the invocation records).
#include <cstring>

#include "Platform/Managed/Box.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/RuntimeInvokeBool.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"

using System::Ref;

ScriptingMethod ScriptingFindMethod(ScriptingClass klass, const char* name, int parameterCount, int flags)
{
    for (const System::ClassInfo* c = klass; c != nullptr; c = c->parent)
    {
        for (const System::MethodDef* m : c->methods)
        {
            if (m->name == nullptr || std::strcmp(m->name, name) != 0)
                continue;
            if (parameterCount >= 0 && m->ParameterCount() != parameterCount)
                continue;
            if (m->isGeneric && !m->isInflated)
                continue;
            if ((flags & kScriptingSearchInstanceOnly) != 0 && m->IsStatic())
                continue;
            if ((flags & kScriptingSearchStaticOnly) != 0 && !m->IsStatic())
                continue;
            if ((flags & kScriptingSearchParameterless) != 0 && m->ParameterCount() != 0)
                continue;
            return m;
        }
        if ((flags & kScriptingSearchThisClassOnly) != 0)
            break;
    }
    return nullptr;
}

ScriptingMethod ScriptingFindMethodInHierarchy(ScriptingClass klass, const char* name, int flags)
{
    return klass != nullptr ? ScriptingFindMethod(klass, name, -1, flags) : nullptr;
}

ScriptingMethod ScriptingFindMethodBelow(const char* name, ScriptingClass klass, ScriptingClass stop)
{
    for (ScriptingClass c = klass; c != nullptr && c != stop; c = c->parent)
        if (ScriptingMethod method = ScriptingFindMethod(c, name, -1, kScriptingSearchThisClassOnly))
            return method;
    return nullptr;
}

ScriptingClass ScriptingSkipGenericClasses(ScriptingClass klass, ScriptingClass stop)
{
    while (klass != nullptr && klass != stop && klass->IsGeneric())
        klass = klass->parent;
    return klass;
}

// ---- Records ----------------------------------------------------------------------------------------------

Ref<System::Object> ScriptingInvocationNoArgs::Run(void** arguments, int count, bool convert, Ref<System::Exception>* exceptionOut)
{
    if (exceptionOut != nullptr)
        *exceptionOut = nullptr;
    exception = nullptr;
    if (method == nullptr)
        return nullptr;
    Ref<System::Exception> raised;
    Ref<System::Object> result = convert ? System::RuntimeInvokeConvertArgs(method, target, reinterpret_cast<System::Object* const*>(arguments), count, &raised)
                                         : System::RuntimeInvoke(method, target, arguments, &raised);
    if (raised.Get() != nullptr)
    {
        exception = raised;
        if (logException)
            LogScriptingException(raised.Get(), logContextInstanceID, "");
        if (exceptionOut != nullptr)
            *exceptionOut = raised;
        return nullptr;
    }
    return result;
}

Ref<System::Object> ScriptingInvocationNoArgs::Invoke(Ref<System::Exception>* exceptionOut) { return Run(nullptr, 0, false, exceptionOut); }

bool ScriptingInvocationNoArgs::CheckArguments() { return method != nullptr && (method->IsStatic() || target != nullptr); }

ScriptingInvocation::ScriptingInvocation(ScriptingObjectPtr t, const char* methodName)
{
    target = t;
    method = t != nullptr ? ScriptingFindMethodAny(t->GetClass(), methodName, -1) : nullptr;
}

ScriptingInvocation::ScriptingInvocation(ScriptingClass klass, const char* methodName)
{
    method = klass != nullptr ? ScriptingFindMethodAny(klass, methodName, -1) : nullptr;
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* namespaze, const char* className, const char* methodName)
{
    method = ScriptingFindMethodByName(assemblyName, namespaze, className, methodName);
}

void ScriptingInvocation::AddBoolean(bool value)
{
    std::memcpy(&values[argCount], &value, sizeof(value));
    kinds[argCount] = kScriptingArgBoolean;
    args[argCount] = &values[argCount];
    ++argCount;
}

void ScriptingInvocation::AddInt(int32_t value)
{
    std::memcpy(&values[argCount], &value, sizeof(value));
    kinds[argCount] = kScriptingArgInt;
    args[argCount] = &values[argCount];
    ++argCount;
}

void ScriptingInvocation::AddFloat(float value)
{
    std::memcpy(&values[argCount], &value, sizeof(value));
    kinds[argCount] = kScriptingArgFloat;
    args[argCount] = &values[argCount];
    ++argCount;
}

void ScriptingInvocation::AddEnum(int32_t value)
{
    AddInt(value);
    kinds[argCount - 1] = kScriptingArgEnum;
}

void ScriptingInvocation::AddNativePointer(const void* pointer)
{
    std::memcpy(&values[argCount], &pointer, sizeof(pointer));
    kinds[argCount] = kScriptingArgNativePointer;
    args[argCount] = &values[argCount];
    ++argCount;
}

void ScriptingInvocation::AddString(const char* text)
{
    Ref<System::String> string = ScriptingStringNew(text);
    kinds[argCount] = kScriptingArgString;
    args[argCount] = string.Get();
    m_Keep.push_back(string);
    ++argCount;
}

void ScriptingInvocation::AdjustArgumentCount(ScriptingMethod forMethod)
{
    if (forMethod != nullptr && forMethod->ParameterCount() < argCount)
        argCount = forMethod->ParameterCount();
}

bool ScriptingInvocation::CheckArguments() { return ScriptingInvocationNoArgs::CheckArguments() && argCount == method->ParameterCount(); }

namespace
{
// A value the Add calls copied into its slot, read back the same way.
template<class T>
T ValueAt(const void* slot)
{
    T value;
    std::memcpy(&value, slot, sizeof value);
    return value;
}
} // namespace

Ref<System::Object> ScriptingInvocation::Invoke(Ref<System::Exception>* exceptionOut, bool convertArguments)
{
    if (!convertArguments)
        return Run(args, argCount, false, exceptionOut);
    // The runtime converts objects: values go in boxed.
    Ref<System::Object> boxed[kMaxArguments];
    void* objects[kMaxArguments] = {};
    for (int i = 0; i < argCount; ++i)
    {
        switch (kinds[i])
        {
        case kScriptingArgBoolean:
            boxed[i] = System::Box(ValueAt<bool>(&values[i]));
            break;
        case kScriptingArgInt:
        case kScriptingArgEnum:
            boxed[i] = System::Box(ValueAt<int32_t>(&values[i]));
            break;
        case kScriptingArgFloat:
            boxed[i] = System::Box(ValueAt<float>(&values[i]));
            break;
        case kScriptingArgNativePointer:
            boxed[i] = System::Box(ValueAt<intptr_t>(&values[i]));
            break;
        default:
            objects[i] = args[i];
            continue;
        }
        objects[i] = boxed[i].Get();
    }
    return Run(objects, argCount, true, exceptionOut);
}

bool ScriptingInvocation::InvokeReturningBool(Ref<System::Exception>* exceptionOut) { return ScriptingInvokeReturningBool(*this, exceptionOut, false); }

Ref<System::Object> ScriptingInvokeDiscardingException(ScriptingInvocationNoArgs& invocation)
{
    Ref<System::Exception> discarded;
    return invocation.Invoke(&discarded);
}

Ref<System::Object> ScriptingInvokeChecked(ScriptingInvocationNoArgs& invocation)
{
    return invocation.CheckArguments() ? invocation.Invoke(nullptr) : nullptr;
}

bool ScriptingInvokeReturningBool(ScriptingInvocation& invocation, Ref<System::Exception>* exceptionOut, bool convertArguments)
{
    if (!convertArguments && invocation.argCount == 0 && invocation.method != nullptr)
    {
        // Without arguments the result is read without boxing it (coroutines step this way every frame).
        invocation.exception = nullptr;
        Ref<System::Exception> raised;
        const bool result = System::RuntimeInvokeReturningBool(invocation.method, invocation.target, &raised);
        if (exceptionOut != nullptr)
            *exceptionOut = raised;
        if (raised.Get() == nullptr)
            return result;
        invocation.exception = raised;
        if (invocation.logException)
            LogScriptingException(raised.Get(), invocation.logContextInstanceID, "");
        return false;
    }
    Ref<System::Exception> raised;
    Ref<System::Object> result = invocation.Invoke(&raised, convertArguments);
    if (exceptionOut != nullptr)
        *exceptionOut = raised;
    if (raised.Get() != nullptr || result.Get() == nullptr)
        return false;
    void* value = System::RuntimeObjectUnbox(result.Get());
    return value != nullptr && *static_cast<uint8_t*>(value) != 0;
}

Ref<System::Object> ScriptingInvokeWithObject(ScriptingMethod method, Object* object)
{
    ScriptingInvocation invocation(method);
    invocation.AddObject(GetScriptingObjectOf(object));
    return invocation.Invoke(nullptr);
}
