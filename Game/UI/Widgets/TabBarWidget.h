#pragma once
// A shared active/inactive look for a group of UI objects. Mode 1: parts (children found by a
// name pattern, or the widget's own object) whose state code sets; mode 2: a strip of buttons, in
// tab mode showing the selected tab active, otherwise each tab's interactable state; mode 3: a
// strip of toggles following their on state. An inactive part turns its texts and images grey;
// an active one gets its texts' own colours back and near-white images. Looks change on the
// next frame.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace Game
{
using TextArrayRef = System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>;
using ImageArrayRef = System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>;
using ColorArrayRef = System::Ref<System::Array<ZorvoEngine::Color>>;

#define GAME_GREYABLE_PART_FIELDS(F)                                                             \
    F(System::Ref<ZorvoEngine::GameObject>, object, Public)                                      \
    F(System::Boolean, state, Public)                                                            \
    F(System::Boolean, dirty, Public)                                                            \
    F(TextArrayRef, texts, Public)                                                               \
    F(ColorArrayRef, textColors, Public)                                                         \
    F(ImageArrayRef, images, Public)

#define GAME_SELECTABLE_TAB_FIELDS(F)                                                            \
    F(System::Boolean, state, Public)                                                            \
    F(System::Boolean, dirty, Public)                                                            \
    F(System::Ref<ZorvoEngine::UI::Selectable>, selectable, Public)                              \
    F(TabBarWidget::GreyablePart, part, Public)

#define GAME_TOGGLE_TAB_FIELDS(F)                                                                \
    F(System::Boolean, state, Public)                                                            \
    F(System::Boolean, dirty, Public)                                                            \
    F(System::Ref<ZorvoEngine::UI::Toggle>, toggle, Public)                                      \
    F(TabBarWidget::GreyablePart, part, Public)

#define GAME_SELECTABLE_TAB_STRIP_FIELDS(F)                                                      \
    F(System::Boolean, tabMode, Public)                                                          \
    F(System::Ref<ZorvoEngine::RectTransform>, marker, Public)                                   \
    F(int32_t, selectedIndex, Public)                                                            \
    F(System::Boolean, refreshPending, Public)                                                   \
    F(System::Ref<System::Array<TabBarWidget::SelectableTab>>, tabs, Public)

#define GAME_TOGGLE_TAB_STRIP_FIELDS(F)                                                          \
    F(int32_t, currentIndex, Public)                                                             \
    F(System::Boolean, tabMode, Public)                                                          \
    F(System::Boolean, allowNone, Public)                                                        \
    F(System::Boolean, refreshPending, Public)                                                   \
    F(System::Ref<System::Array<TabBarWidget::ToggleTab>>, tabs, Public)

#define GAME_TAB_BAR_WIDGET_FIELDS(F)                                                            \
    F(int32_t, mode, Public)                                                                     \
    F(System::Ref<System::String>, partNamePattern, Public)                                      \
    F(int32_t, partCount, Public)                                                                \
    F(System::Ref<System::Array<TabBarWidget::GreyablePart>>, parts, Public)                     \
    F(TabBarWidget::SelectableTabStrip, selectableStrip, Public)                                 \
    F(TabBarWidget::ToggleTabStrip, toggleStrip, Public)

class TabBarWidget final : public GameBehaviour
{
    ZORVO_CLASS(TabBarWidget, GameBehaviour)

public:
    // The fixed name of the selection marker looked up in mode 2.
    static constexpr const char* kMarkerName = "TabMarker";
    static ZorvoEngine::Color GreyColor();
    static ZorvoEngine::Color ActiveImageColor();

    struct GreyablePart
    {
        ZORVO_VALUE_TYPE(GreyablePart)
        ZORVO_DECLARE_FIELDS(GAME_GREYABLE_PART_FIELDS)
        void Init();
        void Apply();
        void SetLook(bool grey);
        bool GetState() const { return state; }
        void SetState(bool value);
    };
    struct SelectableTab
    {
        ZORVO_VALUE_TYPE(SelectableTab)
        ZORVO_DECLARE_FIELDS(GAME_SELECTABLE_TAB_FIELDS)
        System::Ref<ZorvoEngine::GameObject> GetGameObject();
        void SetInteractable(bool value);
        void Init();
        void Apply();
    };
    struct ToggleTab
    {
        ZORVO_VALUE_TYPE(ToggleTab)
        ZORVO_DECLARE_FIELDS(GAME_TOGGLE_TAB_FIELDS)
        void SetInteractable(bool value);
        void Init();
        void Apply();
        bool IsOn();
        void SetOn(bool on);
    };
    struct SelectableTabStrip
    {
        ZORVO_VALUE_TYPE(SelectableTabStrip)
        ZORVO_DECLARE_FIELDS(GAME_SELECTABLE_TAB_STRIP_FIELDS)
        void Init(const System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Selectable>>>& selectables,
                  const System::Ref<ZorvoEngine::GameObject>& root);
        void Update();
        void Select(int32_t index);
        void SelectTab(int32_t index);
        void SetTabState(int32_t index, bool interactable);
        void MoveMarker();
        int32_t GetSelected() const { return selectedIndex; }
        int32_t Count() const;
    };
    struct ToggleTabStrip
    {
        ZORVO_VALUE_TYPE(ToggleTabStrip)
        ZORVO_DECLARE_FIELDS(GAME_TOGGLE_TAB_STRIP_FIELDS)
        void Init(const System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Toggle>>>& toggles);
        void Update();
        void Select(int32_t index);
        void OnToggleChanged(int32_t index);
        void SetTabState(int32_t index, bool interactable);
        int32_t GetCurrent() const { return currentIndex; }
        int32_t Count() const;
    };
    ZORVO_DECLARE_FIELDS(GAME_TAB_BAR_WIDGET_FIELDS)

    // Engine messages.
    void Start() { Init(); }
    void Update();

    void Init();
    // Mode 1.
    void SetPartState(int32_t index, bool active);
    void SetAllPartsState(bool active);
    // Mode 2.
    void SelectTab(int32_t index);
    int32_t GetSelectedTab() const { return selectableStrip.selectedIndex; }
    void SetTabState(int32_t index, bool interactable);
    void SetTabIcon(int32_t index, const System::Ref<ZorvoEngine::Sprite>& sprite);
    void SetTabLabel(int32_t index, const System::Ref<System::String>& text);
    // Mode 3.
    void OnToggleChanged(int32_t index);
    void SetToggleTabState(int32_t index, bool interactable);
    void SetToggleTabImageEnabled(int32_t index, bool enabled);
    void SetToggleTabIcon(int32_t index, const System::Ref<ZorvoEngine::Sprite>& sprite);
    void SetToggleTabLabel(int32_t index, const System::Ref<System::String>& text);
};
} // namespace Game
