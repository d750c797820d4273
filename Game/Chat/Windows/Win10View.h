#pragma once
// Window 10, the level-up notice: the level reached with its three description lines, then the
// skill the main role's class learns at the level, whose icon flies to its place, then the
// feature the level opens, whose icon flies to its place and then to the feature's button on the
// main window, and the feature's guide. Entries of the unlock queue go straight to their guide. The
// window shows what the level-up controller (Game/Chat/Win10Ctrl.h) holds in its current entry.

#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace Tweening
{
class Sequence;
}

namespace Game
{
class EffectData;

#define GAME_WIN10_VIEW_FIELDS(F)                                                                \
    F(float, FlyDelay, Public)                                                                   \
    F(ZorvoEngine::Vector3, IconStart, Public)                                                   \
    F(System::Ref<ZorvoEngine::GameObject>, LevelPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, UnlockPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, ExtraObject, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, LevelTitle, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, Description1, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, Description2, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, Description3, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Graphic>, Mask, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, Icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, UnlockName, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, UnlockTitle, Public)                                   \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::Transform>>>, TargetMarkers, Public)     \
    F(System::Boolean, Flown, Public)                                                            \
    F(System::Boolean, UnlockMode, Public)                                                       \
    F(float, FlyDuration, Public)                                                                \
    F(System::Boolean, Busy, Public)                                                             \
    F(System::Ref<EffectData>, LevelEffect, Public | NotSerialized)                              \
    F(System::Ref<Tweening::Sequence>, IconTween, Public | NotSerialized)

class Win10View final : public UIWindow
{
    ZORVO_CLASS(Win10View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN10_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 10;
    static constexpr int32_t kMainWindow = 2;
    static constexpr uint16_t kLevelEffect = 23;
    static constexpr uint16_t kIconEffect = 32;
    static constexpr uint16_t kButtonEffect = 34;
    static constexpr int32_t kLevelSound = 1011;
    // The icon sprite of a feature: this prefix and its icon number.
    static constexpr const char16_t* kFeatureIconPrefix = u"feature_icon_";

    void Ctor();
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnShow(bool shown) override { OnShowChanged(shown); }
    void OnShowWithParams(const WindowArgs&) override { ShowLevel(); }
    void OnDestroy() override;

    void OnShowChanged(bool shown);
    void ShowLevel();
    // The continue control (a tap on the window).
    void ShowUnlockOrFinish();
    bool ShowUnlock();
    void FlyIcon();
    void OnTweenRemoved();
    void OnFlyDelayDone();
    void OnFlyDone();
    void FlyToButton();
    void OnButtonEffectDone();
    void Finish();
    static void NextOrEnd();

    // The feature of the current unlock pair.
    UnlockRow FeatureRow{};
    // The skill learned at the level (the class-skill table's battle action).
    BattleActionRow SkillRow{};

private:
    void StopLevelEffect();
    // Looks the level's skill up; false when the level teaches the main role's class none.
    bool LoadSkill(uint8_t skillKey);
    void ShowIcon(const System::Ref<System::Object>& sprite);
    // The main window lays out its entry buttons and opens the menu of the feature's button.
    void OpenFeatureMenu(bool layout);
};
} // namespace Game
