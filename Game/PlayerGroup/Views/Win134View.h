#pragma once
// Window 134, the guide: a strip of type tabs with a sliding highlight and a badge mark each, the
// selected type's offered entries, and the selected entry's name, description and rewards beside a
// pooled preview whose layer settings follow the entry. Its go button closes the window and starts
// the entry's sequence; the window cannot be left before its preview has spawned.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Guide/Win134Calls.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace Game
{
class ActorModel;
class TabBarWidget;

// One offered entry of the list: its icon, name and badge mark; a touch selects it.
class GuideEntryCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(GuideEntryCell, ZorvoEngine::UI::UIComponentBase)

public:
    static constexpr int32_t kSelectedName = 23, kSelectedMark = 0, kGrey = 45;

    void SetIndex(int32_t index) override { Fill(index); }
    void Fill(int32_t index);
    void SetSelected(bool selected);
    void OnClick();
    void Bind();

    GuideEntry* entry = nullptr;
    System::Ref<ZorvoEngine::UI::Button> button;
    System::Ref<ZorvoEngine::UI::Image> icon;
    System::Ref<ZorvoEngine::UI::Text> name;
    System::Ref<ZorvoEngine::UI::Graphic> badgeMark;

private:
    bool bound = false;
};

// One reward of the selected entry.
class GuideRewardCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(GuideRewardCell, ZorvoEngine::UI::UIComponentBase)

public:
    void SetIndex(int32_t index) override { Fill(index); }
    void Fill(int32_t index);
    void OnClick();
    void Bind();

    ItemCell cell;
    ItemDisplayEntry reward{};

private:
    bool bound = false;
};

#define GAME_WIN134_VIEW_FIELDS(F)                                                               \
    F(int32_t, highlightEase, Public)

class Win134View final : public UIWindow, public Win134Calls, public IEventListener<NavigationRequest>
{
    ZORVO_CLASS(Win134View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN134_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 134;
    static constexpr int32_t kContentShift = 150;
    static constexpr int32_t kPreviewPoolEntry = 10;
    static constexpr float kHighlightSeconds = 1.0f;
    static constexpr int32_t kTabs = 5;

    System::Ref<System::String> GetWindowName() override;
    static System::Ref<System::String> GetResourceName();
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnDestroy() override;
    // The hub's navigation requests reach the window while it shows; it does nothing with them.
    void OnEvent(const NavigationRequest&) override {}

    // The face.
    void ShowSelection(int32_t typeIndex, GuideEntry* selected) override;
    void ShowDetail(GuideEntry* selected) override;

    void MoveTabHighlight(int32_t typeIndex);
    void FillEntryList(GuideEntry* selected);
    void RefreshTabBadges();
    void ApplyPreviewLayer(GuideEntry* selected);
    void OnPreviewSpawned(const System::Ref<ZorvoEngine::GameObject>& spawned);

    // Wired in the layout and by code.
    void OnTabChanged();
    void OnGo();
    void OnClose();
    void Close();

    bool IsPreviewReady() const { return previewReady; }

    System::Ref<ZorvoEngine::UI::Graphic> tabHighlight;
    std::array<System::Ref<ZorvoEngine::Transform>, kTabs> tabs{};
    std::array<System::Ref<ZorvoEngine::GameObject>, kTabs> tabBadgeMarks{};
    System::Ref<ZorvoEngine::UI::Button> goButton;
    System::Ref<TabBarWidget> tabBar;
    System::Ref<ZorvoEngine::UI::Text> nameLabel, descLabel;
    System::Ref<RecyclingScrollList> entryList, rewardList;
    System::Ref<ZorvoEngine::UI::ScrollRect> scrollA, scrollB;
    System::Ref<ZorvoEngine::RectTransform> entryOffsetRect, rewardOffsetRect;
    System::Ref<Tweening::Tween> highlightTween;
    System::Ref<ZorvoEngine::Transform> previewParent;
    System::Ref<ActorModel> previewModel;
    System::Ref<ZorvoEngine::GameObject> detailPanel;

private:
    void BindWidgets();

    bool previewReady = false;
    bool listening = false;
};
} // namespace Game
