#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Behaviour.h"

namespace
{
MonoBehaviourPropertyBinding* gBinding = nullptr;
}

float MonoBehaviourPropertyBinding::ReadCurveValue(const Behaviour& target) const
{
    return target.GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::WriteCurveValue(Behaviour& target, float value) const
{
    target.SetEnabled(value > 0.001f || value < -0.001f);
}

bool MonoBehaviourPropertyBinding::MatchAttribute(const std::string& attribute, bool isReference) const
{
    return attribute == "m_Enabled" && !isReference;
}

void InitializeMonoBehaviourBinding()
{
    if (GetIAnimation() == nullptr || gBinding != nullptr)
        return;
    gBinding = new MonoBehaviourPropertyBinding();
}

void CleanupMonoBehaviourBinding()
{
    delete gBinding;
    gBinding = nullptr;
}

MonoBehaviourPropertyBinding* GetMonoBehaviourBinding() { return gBinding; }
