#include "ScriptingAPI/UI/UITweens.h"

namespace ZorvoEngine::UI
{
void ColourTweenInfo::AddListener(const Ref<System::Action<Color>>& callback)
{
    if (m_Target.GetObject() == nullptr)
        m_Target = System::New<ColourTweenEvent>();
    m_Target->AddListener(callback);
}

void ColourTweenInfo::Apply(float fraction)
{
    if (!HasTarget())
        return;
    Color c = Color::Lerp(startColor, targetColor, fraction);
    if (tweenMode == ColourTweenChannels::ColourOnly)
        c.a = startColor.a;
    else if (tweenMode == ColourTweenChannels::AlphaOnly)
    {
        c.r = startColor.r;
        c.g = startColor.g;
        c.b = startColor.b;
    }
    m_Target->Invoke(c);
}

void FloatTweenInfo::AddListener(const Ref<System::Action<float>>& callback)
{
    if (m_Target.GetObject() == nullptr)
        m_Target = System::New<FloatTweenEvent>();
    m_Target->AddListener(callback);
}

void FloatTweenInfo::Apply(float fraction)
{
    if (HasTarget())
        m_Target->Invoke(Mathf::Lerp(startValue, targetValue, fraction));
}
} // namespace ZorvoEngine::UI
