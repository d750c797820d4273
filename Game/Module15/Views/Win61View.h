#pragma once
// Window 61, the banner that names the map the player has just arrived on: after a hold the name
// (and, on a map of the position holdings, the line of the group that holds it) fades in and out,
// then the window closes itself. Maps of map flag 10 use a second, plain panel without the line.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace Game
{
using BannerGraphicArray = System::Array<System::Ref<ZorvoEngine::UI::Graphic>>;
using BannerColourArray = System::Array<ZorvoEngine::Color32>;

#define GAME_WIN61_VIEW_FIELDS(F)                                                                \
    F(float, holdTime, Public)                                                                   \
    F(float, fadeInTime, Public)                                                                 \
    F(float, fadeOutTime, Public)                                                                \
    F(float, shownAlpha, Public)                                                                 \
    F(float, hiddenAlpha, Public)                                                                \
    F(int32_t, fadeInEase, Public)                                                               \
    F(int32_t, fadeOutEase, Public)                                                              \
    F(System::Ref<ZorvoEngine::GameObject>, normalPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, specialPanel, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, holderLine, Public)                                  \
    F(System::Ref<BannerColourArray>, normalColours, Public)                                     \
    F(System::Ref<BannerColourArray>, specialColours, Public)                                    \
    F(System::Ref<BannerGraphicArray>, normalGraphics, Public)                                   \
    F(System::Ref<BannerGraphicArray>, specialGraphics, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, normalNameText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, specialNameText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, holderText, Public)                                    \
    F(ZorvoEngine::Color32, normalNameColour, Public)                                            \
    F(ZorvoEngine::Color32, specialNameColour, Public)                                           \
    F(ZorvoEngine::Color32, holderColour, Public)

class Win61View final : public UIWindow
{
    ZORVO_CLASS(Win61View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN61_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 61;
    static constexpr int32_t kHolderText = 100487;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override { CaptureColours(); }
    void OnShow(bool shown) override;
    void OnDestroy() override;

    void CaptureColours();
    void ResetColours();
    void Play(bool special, const System::Ref<System::String>& mapName);
    void OnSequenceRemoved();

    System::Ref<Tweening::Sequence> sequence;
};
} // namespace Game
