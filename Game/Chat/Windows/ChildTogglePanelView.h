#pragma once
// Window 113: a panel of two main tabs (each a content and a header object) and two sub-tabs drawn in
// the selected and unselected tab colours. The second main tab shows two pictures loaded by name and
// two captions. The main window opens it with [0] (the first tab), the developer commands with [1].

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace Game
{
// A main tab: its content and its header (whose caption is the header's child "Caption").
#define GAME_TOGGLE_PANEL_TAB_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, Content, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, Header, Public)
GAME_DECLARE_VALUE_STRUCT(TabPart, GAME_TOGGLE_PANEL_TAB_FIELDS);

// A sub-tab: caption and icon coloured as selected or not, its marker and the panel it shows.
#define GAME_TOGGLE_PANEL_SUB_TAB_FIELDS(F)                                                      \
    F(System::Ref<ZorvoEngine::UI::Graphic>, Caption, Public)                                    \
    F(System::Ref<ZorvoEngine::Component>, Marker, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Graphic>, Icon, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, Panel, Public)
GAME_DECLARE_VALUE_STRUCT(SubTabPart, GAME_TOGGLE_PANEL_SUB_TAB_FIELDS);

#define GAME_CHILD_TOGGLE_PANEL_VIEW_FIELDS(F)                                                   \
    F(System::Ref<System::Array<TabPart>>, Tabs, Public)                                         \
    F(uint8_t, MainTab, Public)                                                                  \
    F(System::Ref<ZorvoEngine::GameObject>, ObjectA, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, ObjectB, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, ExtraPanel, Public)                                  \
    F(int32_t, SubTab, Public)                                                                   \
    F(System::Ref<System::Array<SubTabPart>>, SubTabs, Public)                                   \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, SpareObjects, Public)

class ChildTogglePanelView final : public UIWindow
{
    ZORVO_CLASS(ChildTogglePanelView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_CHILD_TOGGLE_PANEL_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 113;
    // Names of the layout: the header's caption, the extra panel's caption (a grandchild), tab 1's
    // two pictures and two captions, and the pictures loaded into them.
    static constexpr const char* kHeaderCaption = "Caption";
    static constexpr const char* kExtraCaptionParent = "ExtraFrame";
    static constexpr const char* kExtraCaption = "ExtraCaption";
    static constexpr const char* kPictureNames[2] = {"PictureA", "PictureB"};
    static constexpr const char* kPictureFiles[2] = {"Panel113/pic_000", "Panel113/pic_001"};
    static constexpr const char* kCaptionA = "CaptionA";
    static constexpr const char* kCaptionB = "CaptionB";
    static constexpr const char16_t* kCaptionBText = u"Luoyang";

    void Ctor();
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnShowWithParams(const WindowArgs& args) override;

    void SetSubTab(int32_t tab);
    void ShowExtraPanel(bool show);
    void ShowTab1Variant(bool flag);
    void ShowTab1Content();
    void Back();
    // The entry cells' value hook; the window does nothing with it.
    void OnEntryValue(int32_t value);

    void RefreshSubTabs();
    void RefreshMainTabs();
};

// An entry of a window-113 cell: an object and its label.
#define GAME_WIN113_ENTRY_FIELDS(F)                                                              \
    F(System::Ref<ZorvoEngine::GameObject>, Object, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, Label, Public)
struct Win113Entry
{
    ZORVO_VALUE_TYPE(Win113Entry)
    ZORVO_DECLARE_FIELDS(GAME_WIN113_ENTRY_FIELDS)

    void SetText(const System::Ref<System::String>& text) const;
    // Shown for kind 6, hidden for any other.
    void ShowForKind(int32_t kind) const;
};

#define GAME_WIN113_ENTRY_CELL_FIELDS(F) F(System::Ref<System::Array<Win113Entry>>, Entries, Public)
class Win113EntryCell final : public ZorvoEngine::UI::UIComponentBase
{
    ZORVO_CLASS(Win113EntryCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN113_ENTRY_CELL_FIELDS)
public:
    void Ctor();
    // Window 113's value hook, once per entry.
    void NotifyWindow(int32_t value);
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
};
} // namespace Game
