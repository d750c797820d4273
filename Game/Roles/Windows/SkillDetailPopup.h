#pragma once
// Window 39, the skill detail popup, headless: one skill at one level (name, grade, icon, level,
// description, extra value line and the effect text with the level's numbers) and the panel's size
// by kind. Opened with (kind, skill id, level); an unknown skill or other parameters close it.

#include "Platform/Managed/String.h"

#include <cstdint>
#include <vector>

namespace Game
{
class SkillDetailPopup
{
public:
    static constexpr int32_t kWindowId = 39;
    static constexpr int32_t kSkillWindowId = 131;
    static constexpr int32_t kTextDescription = 21450;
    static constexpr int32_t kTextExtra = 21451;
    static constexpr int32_t kTextNoExtra = 69981;
    static constexpr float kPanelWidth = 474.5f;
    static constexpr float kPanelHeightWithKind = 401.4f;
    static constexpr float kPanelHeight = 340.0f;

    int32_t kind = 0;
    uint16_t skillId = 0;
    uint16_t skillLevel = 0;

    // What the widgets show.
    System::Ref<System::String> skillNameText;
    uint8_t nameColourIndex = 0; // the palette index (the skill's grade)
    uint16_t iconNumber = 0;
    System::Ref<System::String> skillLevelText;
    System::Ref<System::String> skillDescText;
    System::Ref<System::String> skillExtraText;
    System::Ref<System::String> skillEffectText;
    int32_t frameSprite = 0; // offset sprite 232 + n: frame index + 1
    bool commonPartShown = false;
    bool kindPartShown = false;
    float panelWidth = 0.0f;
    float panelHeight = 0.0f;

    // Each returns whether the popup was filled (false: it was closed instead).
    bool OnShowParams(const std::vector<int32_t>& params);
    bool OnShow(bool) { return Show(0, 1, 1); }
    bool Show(int32_t kind, int32_t skillId, int32_t level);
    void Close();
    void OnGoClicked();
};
} // namespace Game
