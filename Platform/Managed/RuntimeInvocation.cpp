// Invocation of methods by record, call frames and the exceptions of a call.
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/RuntimeInternal.h"
#include "Platform/Managed/RuntimeInvokeBool.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/String.h"
#include "Platform/Managed/Type.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace System
{
using namespace internal;

// ---- Invocation --------------------------------------------------------------------------------------

namespace
{
Ref<Exception> ExceptionFromCurrent()
{
    try
    {
        throw;
    }
    catch (const ManagedException& e)
    {
        return e.Get();
    }
    catch (const std::bad_alloc&)
    {
        return RuntimeExceptionFromName(CorlibImage(), "System", "OutOfMemoryException", nullptr);
    }
    catch (const std::exception& e)
    {
        return RuntimeExceptionFromName(CorlibImage(), "System", "Exception", e.what());
    }
    catch (...)
    {
        return RuntimeExceptionFromName(CorlibImage(), "System", "Exception", nullptr);
    }
}

// valueOut: where a value result is written instead of being boxed (room for the value; null boxes it).
Ref<Object> InvokeChecked(const MethodDef* method, Object* target, void** args, void* valueOut = nullptr)
{
    RuntimeFrameScope frame(method);
    if (!method->IsStatic() && !target)
        ThrowNullReferenceException();
    if (method->isGeneric)
        ThrowWithMessage(ImageClassByName(CorlibImage(), "System", "InvalidOperationException"),
                         "Late bound operations cannot be performed on types or methods for which ContainsGenericParameters is true.");
    // Value and by-reference arguments are read through their pointers: a missing one is refused.
    const size_t count = method->parameters.size();
    for (size_t i = 0; i < count; ++i)
    {
        const TypeRef& p = method->parameters[i];
        if ((!args || !args[i]) && (p.byRef || !p.IsReference()))
            ThrowWithMessage(ImageClassByName(CorlibImage(), "System.Reflection", "TargetParameterCountException"),
                             "Parameter count mismatch.");
    }
    const TypeRef& rt = method->returnType;
    if (rt.code == kTypeVoid)
    {
        method->thunk(method, target, args, nullptr);
        return nullptr;
    }
    if (rt.IsReference())
    {
        Object* slot = nullptr;
        method->thunk(method, target, args, &slot);
        return Ref<Object>::Adopt(slot);
    }
    if (valueOut)
    {
        method->thunk(method, target, args, valueOut);
        return nullptr;
    }
    ClassInfo* valueClass = rt.Class();
    Object* box = AllocateObject(valueClass);
    if (!box)
        throw std::bad_alloc();
    box->AddRef();
    Ref<Object> result = Ref<Object>::Adopt(box);
    method->thunk(method, target, args, reinterpret_cast<char*>(box) + kBoxedValueOffset);
    return result;
}

[[gnu::cold, gnu::noinline]] bool ReportUnattached(const MethodDef* method)
{
    std::string text = "Managed method '";
    text += method->klass ? method->klass->FullName() : std::string("?");
    text += "::";
    text += method->name;
    text += "' was not run: the calling thread is not attached to the runtime";
    RuntimeLogError(text.c_str());
    return true;
}

} // namespace

bool internal::RefuseUnattached(const MethodDef* method)
{
    return RuntimeCurrentThread() == nullptr && ReportUnattached(method);
}

Ref<Object> RuntimeInvoke(const MethodDef* method, Object* target, void** args, Ref<Exception>* exception) noexcept
{
    if (exception)
        *exception = nullptr;
    if (!method || !method->thunk || RefuseUnattached(method))
        return nullptr;
    try
    {
        RuntimeKeepAliveScope keepAlive;
        return InvokeChecked(method, target, args);
    }
    catch (...)
    {
        Ref<Exception> e = ExceptionFromCurrent();
        if (exception)
            *exception = std::move(e);
        return nullptr;
    }
}

bool RuntimeInvokeReturningBool(const MethodDef* method, Object* target, Ref<Exception>* exception) noexcept
{
    if (exception)
        *exception = nullptr;
    if (!method || !method->thunk)
        return false;
    if (method->returnType.code != kTypeBoolean || method->returnType.byRef || !method->parameters.empty())
    {
        Ref<Object> boxed = RuntimeInvoke(method, target, nullptr, exception);
        const void* value = boxed ? RuntimeObjectUnbox(boxed.Get()) : nullptr;
        return value && *static_cast<const uint8_t*>(value) != 0;
    }
    if (RefuseUnattached(method))
        return false;
    try
    {
        RuntimeKeepAliveScope keepAlive;
        alignas(16) uint8_t value[16] = {};
        InvokeChecked(method, target, nullptr, value);
        return value[0] != 0;
    }
    catch (...)
    {
        Ref<Exception> e = ExceptionFromCurrent();
        if (exception)
            *exception = std::move(e);
        return false;
    }
}

bool RuntimeMayCallOnUnattachedThread(const MethodDef* method) noexcept { return !RefuseUnattached(method); }

Ref<Exception> RuntimeExceptionFromCurrent() noexcept
{
    try
    {
        return ExceptionFromCurrent();
    }
    catch (...)
    {
        return nullptr;
    }
}

bool RuntimeIsPlainInstanceCall(const MethodDef* method) noexcept
{
    return method && method->thunk && !method->IsStatic() && !method->isGeneric && method->parameters.empty() &&
           method->returnType.code == kTypeVoid;
}

bool RuntimeTargetPassesThunkChecks(const MethodDef* method, const Object* target) noexcept
{
    if (method == nullptr || target == nullptr || method->knownTargetThunk == nullptr)
        return false;
    return method->targetCheck == nullptr || method->targetCheck(target);
}

Ref<Exception> RuntimeInvokeWithoutArguments(const MethodDef* method, Object* target) noexcept
{
    // The checks of InvokeChecked that a parameterless instance method returning nothing passes
    // whatever the call: only the thread and the target are left to look at.
    Ref<Exception> exception;
    if (!RuntimeIsPlainInstanceCall(method))
    {
        RuntimeInvoke(method, target, nullptr, &exception);
        return exception;
    }
    if (RefuseUnattached(method))
        return exception;
    try
    {
        if (!target)
            ThrowNullReferenceException();
        RuntimeKeepAliveScope keepAlive;
        RuntimeFrameScope frame(method);
        method->thunk(method, target, nullptr, nullptr);
    }
    catch (...)
    {
        exception = ExceptionFromCurrent();
    }
    return exception;
}

namespace
{
// Widening of a boxed primitive to a primitive parameter, as late-bound calls allow.
bool WidenPrimitive(const Object* box, TypeCode to, void* out)
{
    const ClassInfo* k = box->m_Class;
    if (k->IsEnum())
        k = k->enumBaseType;
    if (!k)
        return false;
    const void* v = reinterpret_cast<const char*>(box) + kBoxedValueOffset;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    bool isSigned = true, isFloat = false;
    switch (k->typeCode)
    {
    case kTypeI1: i = *static_cast<const int8_t*>(v); break;
    case kTypeI2: i = *static_cast<const int16_t*>(v); break;
    case kTypeI4: i = *static_cast<const int32_t*>(v); break;
    case kTypeI8: i = *static_cast<const int64_t*>(v); break;
    case kTypeU1: u = *static_cast<const uint8_t*>(v); isSigned = false; break;
    case kTypeU2: u = *static_cast<const uint16_t*>(v); isSigned = false; break;
    case kTypeChar: u = *static_cast<const char16_t*>(v); isSigned = false; break;
    case kTypeU4: u = *static_cast<const uint32_t*>(v); isSigned = false; break;
    case kTypeU8: u = *static_cast<const uint64_t*>(v); isSigned = false; break;
    case kTypeR4: d = *static_cast<const float*>(v); isFloat = true; break;
    default: return false;
    }
    if (isFloat)
    {
        if (to != kTypeR8)
            return false;
        *static_cast<double*>(out) = d;
        return true;
    }
    const int64_t s = isSigned ? i : static_cast<int64_t>(u);
    const int rank = [&] {
        switch (k->typeCode)
        {
        case kTypeI1: case kTypeU1: return 1;
        case kTypeI2: case kTypeU2: case kTypeChar: return 2;
        case kTypeI4: case kTypeU4: return 4;
        default: return 8;
        }
    }();
    switch (to)
    {
    case kTypeI2: if (rank >= 2 || (!isSigned && rank >= 1 && k->typeCode != kTypeU1)) return false; *static_cast<int16_t*>(out) = static_cast<int16_t>(s); return true;
    case kTypeI4: if (rank > 4 || (!isSigned && rank == 4)) return false; *static_cast<int32_t*>(out) = static_cast<int32_t>(s); return true;
    case kTypeI8: if (!isSigned && rank == 8) return false; *static_cast<int64_t*>(out) = s; return true;
    case kTypeU2: if (isSigned || rank > 2) return false; *static_cast<uint16_t*>(out) = static_cast<uint16_t>(u); return true;
    case kTypeU4: if (isSigned || rank > 4) return false; *static_cast<uint32_t*>(out) = static_cast<uint32_t>(u); return true;
    case kTypeU8: if (isSigned) return false; *static_cast<uint64_t*>(out) = u; return true;
    case kTypeR4: *static_cast<float*>(out) = isSigned ? static_cast<float>(i) : static_cast<float>(u); return true;
    case kTypeR8: *static_cast<double*>(out) = isSigned ? static_cast<double>(i) : static_cast<double>(u); return true;
    default: return false;
    }
}
} // namespace

Ref<Object> RuntimeInvokeConvertArgs(const MethodDef* method, Object* target, Object* const* args, int32_t count,
                                     Ref<Exception>* exception) noexcept
{
    if (exception)
        *exception = nullptr;
    if (!method || !method->thunk || RefuseUnattached(method))
        return nullptr;
    try
    {
        RuntimeKeepAliveScope keepAlive;
        const int32_t n = method->ParameterCount();
        if (count != n)
            ThrowWithMessage(ImageClassByName(CorlibImage(), "System.Reflection", "TargetParameterCountException"),
                             "Parameter count mismatch.");
        std::vector<void*> pointers(static_cast<size_t>(n));
        std::vector<Ref<Object>> temporaries;
        std::vector<Object*> refSlots(static_cast<size_t>(n), nullptr);
        for (int32_t i = 0; i < n; ++i)
        {
            const TypeRef& p = method->parameters[static_cast<size_t>(i)];
            Object* a = args ? args[i] : nullptr;
            ClassInfo* pk = p.Class();
            if (p.IsReference())
            {
                if (a && pk && !detail::ObjectIsInstanceOf(a, pk))
                {
                    std::string text = "Object of type '" + a->m_Class->FullName() + "' cannot be converted to type '" +
                                       pk->FullName() + "'.";
                    ThrowArgumentException(text.c_str(), nullptr);
                }
                if (p.byRef)
                {
                    if (a)
                        a->AddRef(); // the slot owns what it holds
                    refSlots[static_cast<size_t>(i)] = a;
                    pointers[static_cast<size_t>(i)] = &refSlots[static_cast<size_t>(i)];
                }
                else
                    pointers[static_cast<size_t>(i)] = a;
                continue;
            }
            // A value parameter: the boxed argument of its class, a widened primitive, or the zero value for null.
            if (a && BoxMatches(a->m_Class, pk))
            {
                pointers[static_cast<size_t>(i)] = RuntimeObjectUnbox(a);
                continue;
            }
            Ref<Object> temp = RuntimeValueBox(pk, nullptr);
            if (!temp.Get())
                ThrowArgumentException("Parameter type is not a value type.", nullptr);
            if (a && !(a->m_Class->IsValueType() && WidenPrimitive(a, pk->IsEnum() ? pk->enumBaseType->typeCode : pk->typeCode,
                                                                    RuntimeObjectUnbox(temp.Get()))))
            {
                std::string text = "Object of type '" + a->m_Class->FullName() + "' cannot be converted to type '" +
                                   pk->FullName() + "'.";
                ThrowArgumentException(text.c_str(), nullptr);
            }
            pointers[static_cast<size_t>(i)] = RuntimeObjectUnbox(temp.Get());
            temporaries.push_back(std::move(temp));
        }
        struct SlotRelease
        {
            std::vector<Object*>& slots;
            ~SlotRelease()
            {
                for (Object* o : slots)
                    if (o)
                        o->Release();
            }
        } release{refSlots};
        // By-reference slots own what the method stored; the caller's objects are not updated.
        return InvokeChecked(method, target, pointers.data());
    }
    catch (...)
    {
        Ref<Exception> e = ExceptionFromCurrent();
        if (exception)
            *exception = std::move(e);
        return nullptr;
    }
}

static bool SameSignature(const MethodDef* a, const MethodDef* b)
{
    if (a->parameters.size() != b->parameters.size())
        return false;
    for (size_t i = 0; i < a->parameters.size(); ++i)
        if (a->parameters[i].code != b->parameters[i].code)
            return false;
    return true;
}

const MethodDef* RuntimeClassVirtualMethod(const ClassInfo* klass, const MethodDef* method) noexcept
{
    if (!klass || !method)
        return nullptr;
    if (method->IsStatic())
        return method;
    for (const ClassInfo* c = klass; c; c = c->parent)
    {
        for (const MethodDef* m : c->methods)
            if (m == method || (std::strcmp(m->name, method->name) == 0 && !m->IsStatic() && SameSignature(m, method)))
                return m;
        if (c == method->klass)
            return method;
    }
    // An interface method implemented without its own record keeps the interface's record when
    // the class implements the interface.
    if (method->klass && method->klass->IsInterface() && klass->IsSubclassOf(method->klass, true))
        return method;
    return nullptr;
}
const MethodDef* RuntimeObjectVirtualMethod(const Object* o, const MethodDef* method) noexcept
{
    return o ? RuntimeClassVirtualMethod(o->m_Class, method) : nullptr;
}

// ---- Call frames -----------------------------------------------------------------------------------

thread_local constinit detail::FrameStack detail::tFrames{};

std::vector<RuntimeFrame> RuntimeCurrentFrames()
{
    const detail::FrameStack& stack = detail::tFrames;
    std::vector<RuntimeFrame> frames;
    for (int32_t i = std::min(stack.depth, detail::kMaxRecordedFrames) - 1; i >= 0; --i)
        frames.push_back(RuntimeFrame{stack.frames[i].method, stack.frames[i].file, stack.frames[i].line});
    return frames;
}

std::string RuntimeFormatRawStackTrace(const std::vector<RuntimeFrame>& frames)
{
    std::string text;
    for (const RuntimeFrame& frame : frames)
    {
        if (!frame.method || !frame.method->klass)
            continue;
        if (!text.empty())
            text += '\n';
        text += "at ";
        text += frame.method->klass->FullName();
        text += ':';
        text += frame.method->name;
        text += '(';
        for (size_t i = 0; i < frame.method->parameters.size(); ++i)
        {
            if (i > 0)
                text += ", ";
            text += RuntimeShortTypeName(frame.method->parameters[i]);
        }
        text += ')';
        if (frame.file && *frame.file)
        {
            text += " in: ";
            text += frame.file;
            text += ':';
            text += std::to_string(frame.line);
        }
    }
    return text;
}

// ---- Exceptions -------------------------------------------------------------------------------------

Ref<Exception> RuntimeExceptionFromName(Image* image, const char* namespaze, const char* name, const char* message)
{
    ClassInfo* k = ImageClassByName(image ? image : CorlibImage(), namespaze, name);
    if (!k || !k->IsSubclassOf(Exception::StaticClass(), false))
        return nullptr;
    Object* raw = AllocateObject(k);
    if (!raw)
        return nullptr;
    raw->AddRef();
    Ref<Exception> e = Ref<Exception>::Adopt(static_cast<Exception*>(raw));
    RuntimeObjectInit(raw, nullptr);
    if (message)
        e->SetMessage(String::New(message));
    return e;
}

void RaiseManagedException(const Ref<Exception>& exception)
{
    if (!exception.Get())
        ThrowNullReferenceException();
    throw ManagedException(exception);
}
} // namespace System
