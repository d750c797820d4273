#pragma once
// Window 85, the paid uses: the uses so far against their limit, the uses left, the first action's
// price and second counter and the cap of the player's tier; its buttons use the first action or
// the priced second one.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module4/Win85Ctrl.h"
#include "Game/UI/Framework/UIWindow.h"

namespace Game
{
#define GAME_WIN85_VIEW_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::UI::Text>, usesText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, firstPriceText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, firstCountText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, remainingText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, capText, Public)

class Win85View final : public UIWindow, public Win85Face
{
    ZORVO_CLASS(Win85View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN85_VIEW_FIELDS)

public:
    static constexpr int32_t kUsesText = 28089;
    static constexpr int32_t kRemainingText = 21283;
    static constexpr int32_t kCapText = 38232;
    static constexpr uint8_t kSecondAction = 61;
    // Between the uses and their limit.
    static constexpr const char16_t* kUsesSeparator = u"/";

    System::Ref<System::String> GetWindowName() override;
    void OnShow(bool shown) override;
    void Refresh() override;
    void OnRefreshNeeded(bool ok);
    void ShowPriceFirst();
    void ShowCountFirst();
    void ShowUses();
    void ShowRemaining();
    void RequestCap();
    void Back();
    void UseFirst();
    void UseSecond();
    void OnSecondPrice(bool ok);
};
} // namespace Game
