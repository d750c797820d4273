#pragma once
// Window 53, the settings window: nine option toggles bound to the settings store's options and a
// row of account and help buttons. Page 0 is the full window of the game, page 1 the narrower one
// opened from the login window with [1]. Toggles store their option at once and mark it changed
// (switching back clears the mark); going back with marks left asks first.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <vector>

namespace Game
{
using SettingsObjectArray = System::Array<System::Ref<ZorvoEngine::GameObject>>;
using SettingsToggleArray = System::Array<System::Ref<ZorvoEngine::UI::Toggle>>;

#define GAME_WIN53_VIEW_FIELDS(F)                                                                \
    F(System::Ref<SettingsObjectArray>, pageZeroParts, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, pageOnePart, Public)                                 \
    F(System::Ref<ZorvoEngine::RectTransform>, frame, Public)                                    \
    F(System::Ref<ZorvoEngine::RectTransform>, toggleColumn, Public)                             \
    F(System::Ref<ZorvoEngine::RectTransform>, buttonColumn, Public)                             \
    F(System::Ref<SettingsToggleArray>, toggles, Public)                                         \
    F(System::Ref<SettingsObjectArray>, hiddenWhileActiveParts, Public)                          \
    F(System::Ref<ZorvoEngine::GameObject>, bindButton, Public)

class Win53View final : public UIWindow
{
    ZORVO_CLASS(Win53View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN53_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 53;
    static constexpr int32_t kMessageType = 7;
    static constexpr int32_t kTextNoOption = 20541;
    static constexpr int32_t kTextBagFull = 230675;
    static constexpr int32_t kTextLeaveTitle = 20395;
    static constexpr int32_t kTextLeaveBody = 21527;
    static constexpr int32_t kTextContactSubject = 230677;
    static constexpr int32_t kTextContactBody = 230676;
    // Where the letter goes, said as it is handed to the mail program (which may be none).
    static constexpr int32_t kTextContactSent = 99622;
    // The settings store's option of each toggle (0: the toggle has none).
    static constexpr std::array<int32_t, 10> kToggleOptions = {0, 3, 4, 5, 6, 10, 11, 13, 12, 14};
    // The toggles of options 5 (shadows) and 6 (visual effects), which the quick graphics switch flips.
    static constexpr int32_t kShadowsToggle = 3;
    static constexpr int32_t kEffectsToggle = 4;
    // The contact link: mail to the recipient with a subject and a body naming the device, the
    // server and the player; line breaks of the body become the mail's.
    static constexpr const char16_t* kContactLink = u"{0}{1}{2}{3}{4}{5}";
    static constexpr const char16_t* kContactPart1 = u"mailto:";
    static constexpr const char16_t* kContactPart2 = u"?subject=";
    static constexpr const char16_t* kContactPart3 = u"&body=";
    static constexpr const char16_t* kContactTimeFormat = u"yyyy-MM-dd HH:mm:ss";
    static constexpr const char16_t* kBodyReplaced = u"\\n";
    static constexpr const char16_t* kBodyReplacing = u"\n";

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    // [1]: page 1; any other list page 0.
    void OnShowWithParams(const WindowArgs& args) override;
    void Update();

    void SetPage(int32_t page);
    void OnToggle(int32_t toggleIndex);
    bool GetToggleOption(int32_t toggleIndex) const;
    // Stores the option (the store saves at once), runs its side effect and flips its change mark;
    // false for a toggle without an option.
    bool SetToggleOption(int32_t toggleIndex, bool value);
    void OnButton(int32_t buttonKind);
    void OnBack();
    void OnClose();
    // The contact link as button 4 opens it.
    static System::Ref<System::String> BuildContactLink();

    int32_t Page() const { return m_Page; }
    const std::vector<bool>& ChangeMarks() const { return m_Changed; }

private:
    void ApplyShadows();
    // Sets a toggle's on state to its stored option without taking it as the player's switch.
    void ShowToggleOption(int32_t toggleIndex);
    int32_t m_Page = 0;
    bool m_Refreshing = false;
    std::vector<bool> m_Changed;
    std::vector<ZorvoEngine::Vector3> m_TogglePositions;
};
} // namespace Game
