#pragma once
// Window 72, the item set: the set the controller's item belongs to, its members (icon, quality
// frame and name; a tap shows the member's tip) and its bonus rows. Everything comes from the
// item-set table.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Platform/Managed/Array.h"

namespace Game
{
#define GAME_WIN72_BONUS_ROW_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, title, Public)                                         \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, lines, Public)

// One bonus row: its root, title and line texts (at least two).
GAME_DECLARE_VALUE_STRUCT(Win72BonusRow, GAME_WIN72_BONUS_ROW_FIELDS);

#define GAME_WIN72_VIEW_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::RectTransform>, contentRect, Public)                              \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::RectTransform>>>, itemPanels, Public)  \
    F(System::Ref<ZorvoEngine::RectTransform>, setPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, setTitle, Public)                                      \
    F(System::Ref<System::Array<Win72BonusRow>>, bonusRows, Public)                              \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Button>>>, memberButtons, Public) \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, memberNames, Public)     \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, memberFrames, Public)   \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, memberIcons, Public)

class Win72View final : public UIWindow
{
    ZORVO_CLASS(Win72View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN72_VIEW_FIELDS)

public:
    static constexpr int32_t kBonusTitleText = 320565;
    // Between a bonus line's stat name and its value.
    static constexpr const char16_t* kStatSeparator = u" +";

    System::Ref<System::String> GetWindowName() override { return System::String::New(u"Wn072ItemSet"); }
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs&) override { OnShow(true); }
    void Refresh();
    void FillSetPanel();
    void LayoutContent();
    void OnClose();
    static System::Ref<System::String> GetBonusTitle(int32_t number);
};
} // namespace Game
