#pragma once
// The 3D content behind the two login windows. LoginBackdrop pops the login window's panel in
// three seconds after the window shows; IntroStage plays the story movie between window 101 and
// window 102 and keeps window 102's stage state (the selected side, the switch lock). The
// backdrop and stage prefabs wait for the character models and their animation: until then no
// instance is loaded, the pop-in still runs, and the stage's side switches are recorded
// (Game/Foundation/ReplySink.h).

#include "Game/Behaviour/GameBehaviour.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <cstdint>

namespace Game
{
class UIWindow;

#define GAME_INTRO_STAGE_FIELDS(F)                                                               \
    F(uint8_t, currentSide, Public)                                                              \
    F(System::Boolean, loadStarted, Public)                                                      \
    F(System::Ref<ZorvoEngine::GameObject>, instance, Public)                                    \
    F(ZorvoEngine::Vector3, positionA, Public)                                                   \
    F(ZorvoEngine::Vector3, positionB, Public)                                                   \
    F(int32_t, easeA, Public)                                                                    \
    F(int32_t, easeB, Public)                                                                    \
    F(float, switchDuration, Public)                                                             \
    F(float, callbackTime, Public)                                                               \
    F(System::Boolean, busy, Public)                                                             \
    F(uint8_t, queuedSide, Public)                                                               \
    F(System::Boolean, inputLocked, Public)                                                      \
    F(System::DateTime, lockUntil, Public)

class IntroStage final : public MonoSingleton<IntroStage>
{
    ZORVO_CLASS(IntroStage, MonoSingleton<IntroStage>)
    ZORVO_DECLARE_FIELDS(GAME_INTRO_STAGE_FIELDS)

public:
    static constexpr const char16_t* kStoryMovie = u"Movies/story.mp4";
    static constexpr uint8_t kNoSide = 255;
    // The stage's two lists of voices (sound ids), one of which the role creation plays from; the
    // selector picks the second list while it is set.
    using VoiceList = std::array<int32_t, 6>;
    static constexpr VoiceList kVoicesA{5101, 5102, 5103, 5104, 5105, 5106};
    static constexpr VoiceList kVoicesB{5201, 5202, 5203, 5204, 5205, 5206};
    bool voiceSelector = true;
    VoiceList voicesA = kVoicesA;
    VoiceList voicesB = kVoicesB;
    const VoiceList& CurrentVoiceList() const { return voiceSelector ? voicesB : voicesA; }

    void Ctor();
    // Closes window 101, plays the story movie and opens window 102.
    static void PlayStoryAndOpenWindow102();
    void SetSwitchParams(int32_t easeFirst, int32_t easeSecond, ZorvoEngine::Vector3 first, ZorvoEngine::Vector3 second,
                         float duration, float midpoint);
    void Load();
    void SelectSide(uint8_t side);
    void SetSelectedLayerKind(int32_t kind);
    bool IsLoaded() const { return !IsDead(instance.Get()); }
    void Clear();
};

#define GAME_LOGIN_BACKDROP_FIELDS(F)                                                            \
    F(System::Boolean, loaded, Public)                                                           \
    F(System::Ref<ZorvoEngine::GameObject>, instance, Public)                                    \
    F(System::Ref<UIWindow>, loginWindow, Public)                                                \
    F(System::Ref<Tweening::Sequence>, tween, Public)

class LoginBackdrop final : public MonoSingleton<LoginBackdrop>
{
    ZORVO_CLASS(LoginBackdrop, MonoSingleton<LoginBackdrop>)
    ZORVO_DECLARE_FIELDS(GAME_LOGIN_BACKDROP_FIELDS)

public:
    static constexpr float kPopInDelay = 3.0f;
    static constexpr float kPopInDuration = 0.2f;
    static constexpr float kAfterPopIn = 0.8f;

    // Binds window 101, loads the backdrop once and pops the panel in.
    void Start();
    void PopInPanel();
    void AfterPopIn();
    void Stop();
};
} // namespace Game
