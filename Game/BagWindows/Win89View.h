#pragma once
// Window 89, the item preview: a title, up to two paragraphs, a grid of the controller's items
// (four per row, the shared reward cells) and a confirm button when the caller gave a confirm
// action; the frame grows with what it shows.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

namespace Game
{
#define GAME_WIN89_VIEW_FIELDS(F)                                                                \
    F(System::Ref<RecyclingScrollList>, list, Public)                                            \
    F(System::Ref<ZorvoEngine::UI::ScrollRect>, listScroll, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, firstText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, secondText, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, confirmObject, Public)                               \
    F(System::Ref<ZorvoEngine::RectTransform>, frame, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, paragraphArea, Public)

class Win89View final : public UIWindow
{
    ZORVO_CLASS(Win89View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN89_VIEW_FIELDS)

public:
    System::Ref<System::String> GetWindowName() override { return System::String::New(u"Wn089ItemPreview"); }
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs&) override { OnShow(true); }
    void OnConfirm();
    void OnClose();
};
} // namespace Game
