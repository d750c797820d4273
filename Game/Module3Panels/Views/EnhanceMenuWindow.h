#pragma once
// Window 126 on its prefab: the enhancement menu. Opened in mode 0 it offers the give-up window
// and the enhancement's item categories; in mode 1 the categories alone, each passing the material
// the player chose on to the enhancement window. Categories the growth table leaves out are not
// offered; entry buttons past the menu are hidden.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"

#include <cstdint>

namespace Game
{
#define GAME_WIN126_VIEW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, captionText, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::RawImage>, picture, Public)                                   \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Button>>>, entryButtons, Public)

class Win126View final : public UIWindow
{
    ZORVO_CLASS(Win126View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN126_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 126;
    static constexpr int32_t kTitleText = 20441;
    static constexpr int32_t kCaptionText = 21136;
    static constexpr const char16_t* kPicture = u"Enhance/pic_000";

    System::Ref<System::String> GetWindowName() override;
    // [mode]: 0 (the give-up entry and the categories) or 1 (the categories with the material).
    void OnShowWithParams(const WindowArgs& args) override;
    void OnBack();
    // The menu of the mode on the entry buttons, built again each time (the hidden categories and
    // the chosen material may have changed since).
    void ShowMenu(int32_t mode);
    int32_t GetMode() const { return m_Mode; }

private:
    int32_t m_Mode = 0;
};

void RegisterEnhanceMenuWindowScripts();
} // namespace Game
