#pragma once
// The script-owned gradient whose keys live in a native gradient.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"

namespace ZorvoEngine
{
#define ZORVO_GRADIENT_FIELDS(F) F(void*, m_Ptr, ::System::Fields::Internal)

// Holds one native gradient (white and opaque until keys are set), made by the constructor and
// freed with the wrapper.
class Gradient : public System::Object
{
    ZORVO_CLASS(Gradient, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_GRADIENT_FIELDS)

    void Ctor() { Init(); }
    ~Gradient() override { Cleanup(); }
    void Init();
    void Cleanup();
};

void RegisterGradientInternalCalls();
} // namespace ZorvoEngine
