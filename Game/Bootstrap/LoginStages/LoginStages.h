#pragma once
// The 3D content behind the two login windows. LoginBackdrop loads the login window's backdrop
// prefab under itself and pops the window's panel in three seconds after the window shows;
// IntroStage plays the story movie between window 101 and window 102 and runs window 102's stage:
// a prefab with three animated figures, two of which (A and B) change places in a tweened switch
// while input is locked.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Hook.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Game
{
class UIWindow;

// What the stages need of the login window (101) and window 102, whose classes sit above this
// library: whether a window is of each one's type, the login window's panel hiding and window 102's
// option-panel refresh. The login windows install them; until then no window is of either type.
struct LoginStageWindows
{
    Hook<bool(UIWindow&)> isLoginWindow{"LoginStageWindows", "isLoginWindow"};
    Hook<void(UIWindow&)> hideLoginPanel{"LoginStageWindows", "hideLoginPanel"};
    Hook<bool(UIWindow&)> isWindow102{"LoginStageWindows", "isWindow102"};
    Hook<void(UIWindow&, uint8_t option)> refreshWindow102{"LoginStageWindows", "refreshWindow102"};
};
LoginStageWindows& GetLoginStageWindows();

#define GAME_INTRO_STAGE_FIELDS(F)                                                               \
    F(uint8_t, currentSide, Public)                                                              \
    F(System::Boolean, loadStarted, Public)                                                      \
    F(System::Ref<ZorvoEngine::GameObject>, instance, Public)                                    \
    F(System::Ref<ZorvoEngine::Animator>, figureC, Public)                                       \
    F(System::Ref<ZorvoEngine::Animator>, figureA, Public)                                       \
    F(System::Ref<ZorvoEngine::Animator>, figureB, Public)                                       \
    F(ZorvoEngine::Vector3, positionA, Public)                                                   \
    F(ZorvoEngine::Vector3, positionB, Public)                                                   \
    F(int32_t, easeA, Public)                                                                    \
    F(int32_t, easeB, Public)                                                                    \
    F(float, switchDuration, Public)                                                             \
    F(float, callbackTime, Public)                                                               \
    F(System::Ref<Tweening::Sequence>, tween, Public)                                            \
    F(System::Boolean, busy, Public)                                                             \
    F(uint8_t, queuedSide, Public)                                                               \
    F(System::Ref<UIWindow>, window102, Public)                                                  \
    F(System::Boolean, inputLocked, Public)                                                      \
    F(System::DateTime, lockUntil, Public)

class IntroStage final : public MonoSingleton<IntroStage>
{
    ZORVO_CLASS(IntroStage, MonoSingleton<IntroStage>)
    ZORVO_DECLARE_FIELDS(GAME_INTRO_STAGE_FIELDS)

public:
    static constexpr const char16_t* kStoryMovie = u"Movies/story.mp4";
    static constexpr uint8_t kNoSide = 255;
    static constexpr const char* kStagePrefab = "Prefabs/Login/IntroStage";
    static constexpr const char16_t* kFigureCName = u"FigureC";
    static constexpr const char16_t* kFigureAName = u"FigureA";
    static constexpr const char16_t* kFigureBName = u"FigureB";
    static constexpr const char16_t* kMidpointTrigger = u"Switch";
    static constexpr float kFigureSpeed = 0.5f;
    static constexpr double kLockSeconds = 4.5;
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
    // Binds window 102 once and, while it is active and enabled, refreshes its option panel with
    // the settings' account-bound flag.
    static void RefreshWindow102();
    void SetSwitchParams(int32_t easeFirst, int32_t easeSecond, ZorvoEngine::Vector3 first, ZorvoEngine::Vector3 second,
                         float duration, float midpoint);
    // Starts CreateLoadRoutine.
    void Load();
    // Loads the stage prefab once, binds the figures and selects side 0.
    System::Ref<System::IEnumerator> CreateLoadRoutine();
    void SelectSide(uint8_t side);
    // The figure not selected moves to positionA, then the selected one to positionB; the midpoint
    // runs at callbackTime into the sequence.
    void SwitchTween(const System::Ref<ZorvoEngine::Animator>& other, const System::Ref<ZorvoEngine::Animator>& selected);
    void OnSwitchMidpoint();
    void ForgetTween() { tween = nullptr; }
    void SetSelectedLayerKind(int32_t kind);
    bool IsLoaded() const { return !IsDead(instance.Get()); }
    void Clear();
    // Clear, and the switch's queued side, the input lock and window 102's binding forgotten: the
    // stage as a new account meets it.
    void ResetAccount();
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
    static constexpr const char* kBackdropPrefab = "Prefabs/Login/LoginBackdrop";
    static constexpr int32_t kStartPopupWindow = 58;

    // Starts CreateRoutine.
    void Start();
    // Binds window 101, loads the backdrop once and pops the panel in.
    System::Ref<System::IEnumerator> CreateRoutine();
    void PopInPanel();
    // With start pop-up data the login window's panel hides and window 58 comes up.
    void AfterPopIn();
    void Stop();
    // The loading window stands in front of the login window from its showing until its panel pops
    // in, so that the seconds the panel waits (and the backdrop's load) show the loading screen rather
    // than the backdrop's empty colour; Uncover closes it once, when the panel comes or the login goes.
    void Cover();
    void Uncover();
    bool Covering() const { return m_Covering; }

private:
    bool m_Covering = false;
    // While a routine loads the backdrop, a start leaves the pop-in to it.
    bool m_Loading = false;
    // A stop came during the load: it ends without instantiating the backdrop.
    bool m_LoadDropped = false;
    // The start notices came up before the panel: the panel waits for them to close.
    bool m_NoticesFirst = false;
};
} // namespace Game
