#include "Runtime/Core/CallbackArray.h"

#include "Runtime/Utilities/Log.h"

namespace
{
// Zero-initialised static storage: registrations may come from any static initialiser.
GlobalCallbacks gGlobalCallbacks;
}

void CallbackArray::Register(FunctionType function)
{
    if (m_Count >= kMaxCallback)
    {
        LogMessage("Callback registration failed. Increase kMaxCallback.", 0, __FILE__, __LINE__, kModeFatalError, 0);
        return;
    }
    m_Callbacks[m_Count] = function;
    ++m_Count;
}

void CallbackArray::Unregister(FunctionType function)
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Callbacks[i] != function)
            continue;
        for (uint32_t j = i + 1; j < m_Count; ++j)
            m_Callbacks[j - 1] = m_Callbacks[j];
        --m_Count;
        m_Callbacks[m_Count] = nullptr;
        return;
    }
}

GlobalCallbacks& GetGlobalCallbacks()
{
    return gGlobalCallbacks;
}

ModuleCallbacks& GetModuleCallbacks()
{
    static ModuleCallbacks callbacks{};
    return callbacks;
}
