#pragma once
// The sample game window (id 960) of the sample content: three buttons, one opening a two-button
// message box whose handler shows the pressed button's tag in a tip, one showing a notice tip, one
// showing a list of 1,000 rows in the window's list panel, and a close button. Its prefab names the
// elements; the window finds them by name and attaches its listeners when it binds them.

#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

namespace ZorvoEngine::UI
{
class Button;
class Text;
} // namespace ZorvoEngine::UI

namespace Game
{
// One row of the sample list: its label shows "Row " and the row's number from 1.
#define GAME_SAMPLE_LIST_ROW_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(int32_t, index, Public)

class SampleListRow final : public ZorvoEngine::MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(SampleListRow, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_SAMPLE_LIST_ROW_FIELDS)

public:
    void SetIndex(int32_t value) override;
};

#define GAME_SAMPLE_WINDOW_FIELDS(F)                                                             \
    F(System::Ref<ZorvoEngine::UI::Button>, messageButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Button>, tipButton, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Button>, listButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Button>, closeButton, Public)                                 \
    F(System::Ref<ZorvoEngine::RectTransform>, listPanel, Public)                                \
    F(System::Ref<RecyclingScrollList>, list, Private)                                           \
    F(int32_t, lastTag, Private)

class SampleWindow final : public UIWindow
{
    ZORVO_CLASS(SampleWindow, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_SAMPLE_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 960;
    static constexpr int32_t kRowCount = 1000;
    static constexpr float kRowHeight = 30.0f;
    // Element names of the prefab.
    static constexpr const char* kMessageButton = "SampleMessageButton";
    static constexpr const char* kTipButton = "SampleTipButton";
    static constexpr const char* kListButton = "SampleListButton";
    static constexpr const char* kCloseButton = "SampleCloseButton";
    static constexpr const char* kListPanel = "SampleListPanel";

    System::Ref<System::String> GetWindowName() override;
    void OnBindElements() override;
    void OnShow(bool shown) override;

    // The two-button box: "Yes" reports tag 1, "No" tag 2, each in a tip ("Button tag 1").
    void OpenMessageBox();
    void OnBoxButton(int32_t tag);
    void ShowTip();
    // The list of kRowCount rows, made in the list panel on first use; shown (again) at its start.
    void ShowList();
    void CloseWindow();

    // The tag of the last box button pressed (0: none yet).
    int32_t LastTag() const { return lastTag; }
    System::Ref<RecyclingScrollList> GetList() const { return list; }

private:
    void BuildList();
};
} // namespace Game
