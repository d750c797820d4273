#pragma once
// Window 86, the role reveal: the role's model under its holder, an effect by the role's grade (a
// special reveal its own), a title, the name in the grade's colour, two icons of the reveal's kind
// and the role's voice. Win86Ctrl opens it for each role of its queue; closing it hands back there.

#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"

#include <array>

namespace Game
{
class EffectData;

#define GAME_EFFECT_SOUND_VIEW_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::Transform>, modelHolder, Public)                                  \
    F(System::Ref<ZorvoEngine::Transform>, effectAnchor, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, plainMark, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, kindIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, typeIcon, Public)

class EffectSoundView final : public UIWindow
{
    ZORVO_CLASS(EffectSoundView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_EFFECT_SOUND_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 86;
    // The model's pool entry and the object kind whose layer settings it takes.
    static constexpr int32_t kPoolEntry = 10;
    static constexpr int32_t kModelLayerKind = 9;
    // The kinds of reveal: a special one, a plain one; any other is shown as an icon number.
    static constexpr uint8_t kSpecial = 254;
    static constexpr uint8_t kPlain = 255;
    static constexpr uint16_t kSpecialEffect = 54;
    static constexpr int32_t kSpecialTitle = 21495;
    static constexpr int32_t kPlainTitle = 20109;
    // Effect ids by grade; grades 0 and 1 and grades past the table have none.
    static constexpr std::array<uint16_t, 5> kGradeEffects{0, 0, 14, 15, 16};

    // The effect a reveal of this kind plays for a role of this grade (0: none).
    static uint16_t EffectFor(uint8_t kind, uint8_t grade);

    System::Ref<System::String> GetWindowName() override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnShowParams(const WindowArgs& args) { OnShowWithParams(args); }
    // The close button: back to Win86Ctrl once the role was shown.
    void OnClose();
    void Setup(uint16_t id, uint8_t revealKind, int32_t index);
    using UIWindow::Show;
    void Show(const System::Ref<ZorvoEngine::GameObject>& spawned);
    void Reset();

    bool IsShown() const { return shown != 0; }
    uint8_t GetKind() const { return kind; }
    uint16_t GetRoleId() const { return roleId; }
    uint16_t GetPlayedEffect() const;

private:
    uint8_t shown = 0;
    uint8_t kind = 0;
    uint16_t roleId = 0;
    RoleRow row;
    System::Ref<EffectData> m_Effect;
};
} // namespace Game
