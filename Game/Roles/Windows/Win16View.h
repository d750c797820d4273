#pragma once
// Window 16 on its prefab: the role list of RoleListWindowModel two slots to a row in a recycling
// list, the six filter tabs, the title, the count of roles against role slots and the notice of an
// empty list. Each row cell asks the window to fill its two slots.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Roles/Windows/RoleListWindowModel.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace Game
{
class TabBarWidget;

// The widgets of one role slot.
#define GAME_ROLE_SLOT_WIDGETS_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, extra, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, kindText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, statusText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, rankImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, markImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, typeText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, frameImage, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, hintMark, Public)

GAME_DECLARE_VALUE_STRUCT(RoleSlotWidgets, GAME_ROLE_SLOT_WIDGETS_FIELDS);

// A row of the list: its left and right slots.
#define GAME_ROLE_LIST_ROW_CELL_FIELDS(F)                                                        \
    F(RoleSlotWidgets, left, Public)                                                             \
    F(RoleSlotWidgets, right, Public)

class RoleListRowCell final : public ZorvoEngine::MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(RoleListRowCell, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_ROLE_LIST_ROW_CELL_FIELDS)

public:
    // Both slots filled by window 16 when it is loaded.
    void SetIndex(int32_t row) override;
};

#define GAME_WIN16_VIEW_FIELDS(F)                                                                \
    F(System::Ref<RecyclingScrollList>, scrollList, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<TabBarWidget>, tabBar, Public)                                                 \
    F(System::Ref<ZorvoEngine::Component>, emptyNotice, Public)

class Win16View final : public UIWindow
{
    ZORVO_CLASS(Win16View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN16_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 16;
    static constexpr int32_t kTitleText = 20003;
    static constexpr int32_t kCountText = 20146;
    static constexpr int32_t kLevelText = 20008;
    // The filter tabs' object names, in filter-code order.
    static constexpr const char16_t* kTabNames[RoleListWindowModel::kTabCount] = {u"TabAll", u"TabKind1", u"TabKind2",
                                                                                  u"TabKind3", u"TabKind4", u"TabKind5"};

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void FillSlot(int32_t row, int32_t column, const RoleSlotWidgets& widgets);
    void OnTabClick(const System::Ref<ZorvoEngine::GameObject>& tab);
    void OnBackClick() { m_Model.OnBackClick(); }
    void OnCloseClick() { m_Model.OnCloseClick(); }
    void EnableTabs();

    const RoleListWindowModel& Model() const { return m_Model; }
    // The text of a role status value.
    static int32_t StatusTextId(uint8_t status);

private:
    void ApplyTabs();
    void SetRowCount();
    void ShowCountAndNotice();
    // The opened list: its tabs, title, rows at the kept scroll place, count and notice.
    void ShowOpened();
    RoleListWindowModel m_Model;
};
} // namespace Game
