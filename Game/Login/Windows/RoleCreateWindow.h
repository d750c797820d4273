#pragma once
// Window 102: a new account names its role, picks a gender and one of three choices while the
// intro stage's preview follows, and creates the role. The window also shows the account's
// credentials, so that a player with a server-issued account keeps them.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace Game
{
#define GAME_ROLE_CREATE_WINDOW_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::UI::InputField>, nameInput, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Toggle>, genderToggle0, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Toggle>, genderToggle1, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Toggle>, choiceToggle0, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Toggle>, choiceToggle2, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Toggle>, choiceToggle1, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, choiceText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Button>, createButton, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, credentialsPanel, Public)                            \
    F(System::Ref<ZorvoEngine::UI::Text>, credentialsText, Public)                               \
    F(int32_t, previewEaseA, Public)                                                             \
    F(int32_t, previewEaseB, Public)                                                             \
    F(ZorvoEngine::Vector3, previewPositionA, Public)                                            \
    F(ZorvoEngine::Vector3, previewPositionB, Public)                                            \
    F(float, previewDuration, Public)                                                            \
    F(float, previewMidpoint, Public)

class RoleCreateWindow final : public UIWindow
{
    ZORVO_CLASS(RoleCreateWindow, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_ROLE_CREATE_WINDOW_FIELDS)

public:
    static constexpr uint8_t kNoChoice = 255;
    static constexpr int32_t kShowSound = 4001;
    static constexpr float kShowLockSeconds = 4.5f;
    static constexpr float kTapLockSeconds = 0.9f;
    static constexpr const char16_t* kNoChoiceMessage = u"Choose one of the three paths first.";
    // An empty name, or one of blanks only, is missing rather than unfit.
    static constexpr const char16_t* kNoNameMessage = u"Enter a name for your role.";
    static constexpr const char16_t* kSeparator = u": ";
    static constexpr const char16_t* kLineBreak = u"\n";

    void Ctor();
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnBindElements() override;
    void OnShow(bool show) override;
    void Update();

    uint8_t GetGender() const;
    uint8_t GetChoice() const;
    void OnGenderChanged();
    void OnRandomName();
    void OnChoiceChanged();
    void OnPreviewTap();
    void ResetToggles();
    void SetupPreview();
    void OnCreate();
    void ShowCredentials(bool show);
    // The object kind a choice gives the preview model and its text (false for no choice).
    static bool ChoiceKind(uint8_t choice, int32_t& kind, int32_t& textId);
};
} // namespace Game
