#pragma once
// Window 14, the player's profile: the name, id, category and the main role's level, experience,
// step and model beside a picture; its edit panel changes the two profile texts (4,132), renames the
// player for a price (action 81) or sets the label over the player's character (10,34).

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module4/Win14View.h"
#include "Game/UI/Framework/UIWindow.h"

namespace Game
{
#define GAME_MOD4_SUB132_VIEW_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, infoPanel, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, playerIdText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, categoryText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, stepText, Public)                                      \
    F(System::Ref<ZorvoEngine::Transform>, modelHolder, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::RawImage>, picture, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, editPanel, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, promptText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::InputField>, input1, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::InputField>, input2, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, currentNameText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, spareText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, noteText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, renameExtras, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, rowA, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, rowB, Public)

class Mod4Sub132View final : public UIWindow, public Win14View
{
    ZORVO_CLASS(Mod4Sub132View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_MOD4_SUB132_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 14;
    static constexpr uint8_t kRenameAction = 81;
    static constexpr int32_t kProfileTextLimit = 20;
    static constexpr int32_t kNameLimit = 7;
    static constexpr int32_t kLevelText = 20757;
    static constexpr int32_t kNoStepText = 69510;
    static constexpr int32_t kUnavailableText = 20541;
    static constexpr int32_t kBadProfileText = 21486;
    // The window's picture (the texture loader's resource name).
    static constexpr const char* kPictureName = "Profile/pic_profile";

    System::Ref<System::String> GetWindowName() override;
    System::Ref<System::String> GetName() { return GetWindowName(); }
    // One parameter: 0 or 1 the info view, 2 the label edit; no parameters the info view; any
    // other count closes the window.
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnShowParams(const WindowArgs& args) { OnShowWithParams(args); }

    void Refresh() override { ShowInfo(); }
    void ShowInfo();
    void SetMode(int32_t m);
    void Confirm();

    void EditProfile() { SetMode(0); }
    void StartRename();
    void EditActorLabel() { SetMode(2); }
    void FillRandomName();
    void Cancel();
    void Back();
    void OpenRoleDetail();
    void OpenWindow131();
    void ShowUnavailable();
    void ShowInfoAgain();
    void ForgetAccount() override;

    // The experience as a whole percent of the next level's need (single precision, truncated; 0
    // for a need of 0).
    static int32_t ExperiencePercent(uint32_t experience, uint32_t needed);

    int32_t mode = 0;

private:
    System::Ref<System::IEnumerator> LoadModel(int32_t roleIndex, System::Ref<ZorvoEngine::Transform> parent, int32_t poolKind);
    void SetOffsets(float inputY, float rowsY);
};
} // namespace Game
