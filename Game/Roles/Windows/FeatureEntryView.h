#pragma once
// Window 21: a strip of buttons, one per role-development feature of the feature entry
// controller. Each shows the feature's name, kind label, icon and hint dot, and while the
// player's level is too low, the level that unlocks it; an unlocked button opens the feature.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"

#include <cstdint>
#include <vector>

namespace Game
{
// One button of the strip.
struct FeatureEntryRow
{
    System::Ref<ZorvoEngine::GameObject> root;
    System::Ref<ZorvoEngine::UI::Text> nameLabel;
    System::Ref<ZorvoEngine::UI::Button> button;
    System::Ref<ZorvoEngine::UI::Text> kindLabel;
    System::Ref<ZorvoEngine::UI::Text> lockLabel;
    System::Ref<ZorvoEngine::GameObject> dot;
};

#define GAME_FEATURE_ENTRY_VIEW_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::RectTransform>, content, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::GridLayoutGroup>, grid, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, entryTemplate, Public)                               \
    F(uint8_t, entryCount, Private)                                                              \
    F(System::Boolean, built, Private)                                                           \
    F(System::Boolean, outsideRoleDetail, Private)                                               \
    F(System::Ref<ZorvoEngine::GameObject>, roleDetailExtra, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, panel, Public)

class FeatureEntryView final : public UIWindow
{
    ZORVO_CLASS(FeatureEntryView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_FEATURE_ENTRY_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 21;
    static constexpr int32_t kLockedText = 68741;
    // The strip object is named after the window with this suffix.
    static constexpr const char16_t* kStripSuffix = u"Strip";
    // The children of the button template.
    static constexpr const char* kButton = "Button";
    static constexpr const char* kLockLabel = "LockLabel";
    static constexpr const char* kNameLabel = "NameLabel";
    static constexpr const char* kKindLabel = "KindLabel";
    static constexpr const char* kDot = "Dot";
    static constexpr const char* kIcon = "Icon";
    // Where the strip starts on showing, and the arrows that move it.
    static constexpr float kStripStartX = -525.0f;
    static constexpr const char* kPreviousArrow = "ScrollPrevious";
    static constexpr const char* kNextArrow = "ScrollNext";

    System::Ref<System::String> GetWindowName() override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    // Reads the clicked button's name as the feature's id and opens the feature.
    void OnEntryClicked(const System::Ref<ZorvoEngine::GameObject>& entry);
    void ScrollNext();
    void ScrollPrevious();
    void GoHome();
    void GoBack();

    bool IsOutsideRoleDetail() const { return outsideRoleDetail; }
    int32_t RowCount() const { return static_cast<int32_t>(m_Rows.size()); }
    const FeatureEntryRow& Row(int32_t i) const { return m_Rows[static_cast<size_t>(i)]; }

private:
    void Build();
    void LayoutStrip();
    void Scroll(float by);
    // How far the strip may move left of its start: its buttons beyond the width it is shown in.
    float ScrollReach() const;
    // An arrow takes taps only while the strip can move its way.
    void RefreshArrows();
    std::vector<FeatureEntryRow> m_Rows;
    // The width the layout shows the strip in, and where the strip's moves are taking it.
    float m_ViewWidth = 0;
    float m_TargetX = kStripStartX;
};
} // namespace Game
