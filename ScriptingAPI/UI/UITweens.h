#pragma once
// Colour and float tweens: value records describing one tween, and the runner that plays at most
// one of them at a time as a coroutine of its host behaviour.

#include "ScriptingAPI/Events/ZorvoEventGeneric.h"
#include "ScriptingAPI/UI/UIGenerics.h"

namespace ZorvoEngine::UI
{
enum class ColourTweenChannels : int32_t
{
    All = 0,
    ColourOnly = 1,
    AlphaOnly = 2,
};

using ColourTweenEvent = TypedZorvoEvent<Color>;
using FloatTweenEvent = TypedZorvoEvent<float>;

struct ColourTweenInfo
{
    Ref<ColourTweenEvent> m_Target;
    Color startColor{};
    Color targetColor{};
    ColourTweenChannels tweenMode = ColourTweenChannels::All;
    float duration = 0.0f;
    bool ignoreTimeScale = false;

    void AddListener(const Ref<System::Action<Color>>& callback);
    bool HasTarget() const { return m_Target.GetObject() != nullptr; }
    float GetDuration() const { return duration; }
    bool GetIgnoreTimeScale() const { return ignoreTimeScale; }
    // The colour at the fraction (clamped to 0..1), the channels kept as the mode says.
    void Apply(float fraction);
};

struct FloatTweenInfo
{
    Ref<FloatTweenEvent> m_Target;
    float startValue = 0.0f;
    float targetValue = 0.0f;
    float duration = 0.0f;
    bool ignoreTimeScale = false;

    void AddListener(const Ref<System::Action<float>>& callback);
    bool HasTarget() const { return m_Target.GetObject() != nullptr; }
    float GetDuration() const { return duration; }
    bool GetIgnoreTimeScale() const { return ignoreTimeScale; }
    void Apply(float fraction);
};

using ColorTweenValue = ColourTweenInfo;
using FloatTweenValue = FloatTweenInfo;

template<TweenValue T>
class TweenCoroutineRunner : public TweenDriver<T>
{
public:
    void Bind(const Ref<MonoBehaviour>& host) { this->Init(host); }
    void Play(const T& value) { this->StartTween(value); }
    static Ref<System::IEnumerator> Run(T value) { return TweenDriver<T>::RunTween(value); }
};
} // namespace ZorvoEngine::UI
