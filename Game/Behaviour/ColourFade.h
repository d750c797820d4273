#pragma once
// Two small material-colour components configured on prefabs. ColourFade lowers the alpha of its
// renderer's material tick by tick while painting it in a fade colour, then deactivates the object,
// restores the colour, calls back and removes itself. MaterialColorFade blends the material's main
// colour to a target over a time (the transition) and can hold another colour for a while on top of
// it (the override), writing a float property of the material with each.

#include "Game/Foundation/EngineFwd.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>
#include <optional>

namespace Game
{
#define GAME_COLOUR_FADE_FIELDS(F)                                                               \
    F(float, lifetime, ::System::Fields::Public)                                                 \
    F(float, alphaStep, ::System::Fields::Public)                                                \
    F(float, tickTimer, ::System::Fields::Public)                                                \
    F(float, fadeDuration, ::System::Fields::Public)

class ColourFade : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ColourFade, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_COLOUR_FADE_FIELDS)

public:
    static constexpr float kTick = 0.02f;

    ColourFade();
    void Start();
    void Update();

    void SetFadeDuration(float seconds);
    ZorvoEngine::Color GetSavedColour() const { return m_SavedColour; }
    void RestoreColour();
    void Finish();

    bool IsActive() const { return m_Active; }
    ZorvoEngine::Color fadeColour = ZorvoEngine::Color::Make(255.0f, 255.0f, 255.0f, 1.0f);
    std::function<void()> onFinished;

private:
    System::Ref<ZorvoEngine::Material> Material() const;

    System::Ref<ZorvoEngine::Renderer> m_Renderer;
    ZorvoEngine::Color m_SavedColour{};
    bool m_Active = false;
};

struct ColorFadeStep
{
    ZorvoEngine::Color target{};
    ZorvoEngine::Color start{};
    float duration = 0;
    float value = 0;
    float startTime = 0; // 0: not started
};

class MaterialColorFade : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(MaterialColorFade, ZorvoEngine::MonoBehaviour)

public:
    // The colour property the component works on and the float property it writes.
    static constexpr const char* kColourProperty = "_Color";
    static constexpr const char* kValueProperty = "_Intensity";

    void SetOverride(float r, float g, float b, float a, float duration, float value);
    void SetTransition(float r, float g, float b, float a, float duration, float value);
    void Update() { UpdateFades(); }
    void UpdateFades();

    const std::optional<ColorFadeStep>& Transition() const { return m_Transition; }
    const std::optional<ColorFadeStep>& Override() const { return m_Override; }

private:
    void StepTransition(ZorvoEngine::Material& material, float now);
    void StepOverride(ZorvoEngine::Material& material, float now);

    std::optional<ColorFadeStep> m_Transition;
    std::optional<ColorFadeStep> m_Override;
};
} // namespace Game
