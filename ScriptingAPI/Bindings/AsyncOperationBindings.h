#pragma once
// The native side of script handles of engine operations that run over several frames.

#include "ScriptingAPI/Core/EngineObject.h"

class AsyncOperation;

namespace ZorvoEngine
{
// A new handle holding one more reference to the operation (null for no operation).
Ref<ZorvoEngine::AsyncOperation> NewAsyncOperationHandle(::AsyncOperation* operation);

void RegisterAsyncOperationInternalCalls();
} // namespace ZorvoEngine
