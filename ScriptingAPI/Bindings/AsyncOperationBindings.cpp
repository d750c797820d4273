#include "ScriptingAPI/Bindings/AsyncOperationBindings.h"

#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Player/PreloadManager.h"

namespace ZorvoEngine
{
Ref<ZorvoEngine::AsyncOperation> NewAsyncOperationHandle(::AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    Ref<ZorvoEngine::AsyncOperation> handle = System::NewUninitialized<ZorvoEngine::AsyncOperation>();
    operation->Retain();
    handle->m_Ptr = operation;
    return handle;
}

namespace
{
::AsyncOperation& OperationOrThrow(ZorvoEngine::AsyncOperation* handle)
{
    if (handle == nullptr || handle->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::AsyncOperation*>(handle->m_Ptr);
}

float AsyncOperation_get_progress(ZorvoEngine::AsyncOperation* handle) { return OperationOrThrow(handle).GetProgress(); }

// The handle forgets the operation once it gave its reference back, so that a second call finds
// nothing to release instead of releasing someone else's reference.
void AsyncOperation_InternalDestroy(ZorvoEngine::AsyncOperation* handle)
{
    ::AsyncOperation& operation = OperationOrThrow(handle);
    handle->m_Ptr = nullptr;
    operation.Release();
}
} // namespace

void RegisterAsyncOperationInternalCalls()
{
    System::RegisterTypedInternalCall("ZorvoEngine.AsyncOperation::get_progress", &AsyncOperation_get_progress);
    System::RegisterTypedInternalCall("ZorvoEngine.AsyncOperation::InternalDestroy", &AsyncOperation_InternalDestroy);
}
} // namespace ZorvoEngine
