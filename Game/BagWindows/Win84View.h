#pragma once
// Window 84, the item tip: the detail panel of the item Win84Ctrl holds, framed by three
// rectangles, in one of three layouts (the open argument): 0 with the use button, 1 a larger frame
// that closes after using a pack or equipment, 2 the fragments' small frame without a button.

#include "Game/BagWindows/ItemDetailPanel.h"
#include "Game/UI/Framework/UIWindow.h"

#include <array>
#include <memory>

namespace Game
{
class Win84View;

// One layout of the tip: its frame places and sizes and its action.
class ItemTipLayout
{
public:
    struct Frame
    {
        ZorvoEngine::Vector3 firstPosition;
        ZorvoEngine::Vector2 firstSize;
        ZorvoEngine::Vector2 thirdSize;
        bool hasButton;
        bool closesAfterUse;
        int32_t setMode;
    };

    ItemTipLayout(Win84View& view, const Frame& frame) : m_View(view), m_Frame(frame) {}
    void Show();
    void Close();
    // The attribute lines' callback: the tip closes, then window 89 when it is shown.
    void OnLinkFollowed();
    void UseItem(const ItemInfo& item);
    const ItemInfo& Item() const { return m_Item; }

private:
    Win84View& m_View;
    Frame m_Frame;
    ItemInfo m_Item;
};

// The three layouts' frames by mode.
using ItemTipLayout0 = ItemTipLayout;
using ItemTipLayout1 = ItemTipLayout;
using ItemTipLayout2 = ItemTipLayout;

#define GAME_WIN84_VIEW_FIELDS(F)                                                                \
    F(ItemDetailPanel, detailPanel, Public)                                                      \
    F(System::Ref<ZorvoEngine::RectTransform>, firstFrame, Public)                               \
    F(System::Ref<ZorvoEngine::RectTransform>, secondFrame, Public)                              \
    F(System::Ref<ZorvoEngine::RectTransform>, thirdFrame, Public)

class Win84View final : public UIWindow
{
    ZORVO_CLASS(Win84View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN84_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 84;
    static const ItemTipLayout::Frame kFrames[3];

    void Ctor();
    System::Ref<System::String> GetWindowName() override { return System::String::New(u"Wn084ItemTip"); }
    void OnShowWithParams(const WindowArgs& args) override;
    void Close();

    void PlaceFirst(float x, float y, float z, float width, float height);
    // The frame below the head (the details, the use button).
    void ShowLowerFrame(bool shown);
    void PlaceSecond(float x, float y, float z, float width, float height);
    void PlaceThird(float x, float y, float z, float width, float height);

    ItemDetailPanel& Panel() { return detailPanel; }
    ItemTipLayout* CurrentLayout() const { return m_Current; }
    ItemTipLayout* Layout(int32_t mode) const { return m_Layouts[static_cast<size_t>(mode)].get(); }

private:
    std::array<std::unique_ptr<ItemTipLayout>, 3> m_Layouts;
    ItemTipLayout* m_Current = nullptr;
};
} // namespace Game
