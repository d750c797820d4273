#pragma once
// Window 39 on its prefab: the skill popup's widgets filled from SkillDetailPopup (name coloured by
// grade, icon, frame, level, description, extra line, effect text) and the panel sized by kind.
// Opened with (kind, skill id, level); an unknown skill or other parameters close it.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Roles/Windows/SkillDetailPopup.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"

namespace Game
{
#define GAME_WIN39_VIEW_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::RectTransform>, panelRect, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, skillNameText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Graphic>, skillNameGraphic, Public)                           \
    F(System::Ref<ZorvoEngine::UI::Image>, skillIconImage, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, skillLevelText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, skillDescText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, skillExtraText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, skillEffectText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, skillFrameImage, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, commonPart, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, kindPart, Public)                                    \
    F(int32_t, kind, Private)                                                                    \
    F(uint16_t, skillId, Private)                                                                \
    F(uint16_t, skillLevel, Private)

class Win39View final : public UIWindow
{
    ZORVO_CLASS(Win39View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN39_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = SkillDetailPopup::kWindowId;

    System::Ref<System::String> GetWindowName() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    using UIWindow::Show;
    void Show(int32_t kind, int32_t skillId, int32_t level);
    void Close();
    // The popup's button: closes it and opens the role skill window.
    void OnGoClicked();

    int32_t GetKind() const { return kind; }
    uint16_t GetSkillId() const { return skillId; }
    uint16_t GetSkillLevel() const { return skillLevel; }

private:
    void Apply();
    SkillDetailPopup m_Popup;
};
} // namespace Game
