#pragma once
// The data and actions of window 13's post page: the six posts of the formation controller, the
// two prices of priced actions 13 and 121, the links of the formation's roles, the bonus texts of a
// post, and the actions on a post: assigning a role ((4,65)), unlocking (action 13), raising its
// level (action 143 + level after the cost of (4,68)) and drawing a new row ((4,67) with item 6931,
// else action 121). The page's widgets are drawn by the window (Game/Formation/Views).

#include "Game/Data/Rows/FeatureRows.h"
#include "Platform/Managed/String.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
// A link of a formation role shown on the post page: its row, the role listing it and its position
// in the role's link list.
struct RoleLinkEntry
{
    TalentRow link{};
    uint8_t roleIndex = 0;
    int32_t position = 0;
};

class Win13PostPanel
{
public:
    enum class PostState
    {
        OpenWithRole,
        OpenEmpty,
        Unlockable,
        Locked,
    };
    static constexpr int32_t kPosts = 6;
    static constexpr uint8_t kUnlockAction = 13;
    static constexpr uint8_t kRedrawAction = 121;
    static constexpr uint8_t kFirstLevelAction = 143;
    static constexpr uint16_t kRedrawItem = 6931;
    static constexpr int32_t kPickerWindow = 16;
    // The fixed pieces of the post texts.
    static constexpr const char16_t* kTextSeparator = u"\n";
    static constexpr const char16_t* kPartSeparator = u"  ";
    static constexpr const char16_t* kPercentSuffix = u"%";
    static constexpr const char16_t* kNoRolePlaceholder = u"--";

    PostState StateOf(int32_t post) const;
    // Posts 0-2: above the level threshold; posts 3-5: the tier reaches the threshold.
    bool IsPostUnlocked(int32_t post) const;
    static System::Ref<System::String> BuildBonusText(int32_t post);
    static System::Ref<System::String> BuildStatText(int32_t post);
    void BuildLinkList();
    // The two prices arrive through Mod3Sub30Ctrl and redraw the page (only while the window reads
    // its parameters again).
    void QueryPrices();
    // Redraws the page (the window's widgets).
    void Refresh();

    // ---- Actions ----
    void OpenRolePicker(int32_t post);
    void OnRolePicked();
    void OnAssigned();
    void ShowUnlockDialog(int32_t post);
    void QueryUnlock(int32_t post);
    void Upgrade();
    void OnUpgradeCost(uint32_t cost);
    void ShowUpgradeDialog();
    void ConfirmUpgrade(uint32_t cost, uint32_t price);
    void OnUpgradeDone(bool ok, int32_t actionId);
    void Redraw();
    void StartRedraw();
    void OnActionDone(bool ok, int32_t actionId);
    void PlayActionEffect();

    std::array<uint8_t, kPosts> unlockThresholds{0, 20, 40, 1, 3, 5};
    std::vector<RoleLinkEntry> links;
    bool simpleMode = false;
    std::array<uint32_t, 2> prices{};
    uint8_t selectedPost = 0;
    bool priceReady = false;
    bool costReady = false;
    uint32_t upgradePrice = 0;
    uint32_t upgradeCost = 0;
    uint8_t actionPost = 0;
    uint8_t previousRole = 255;

private:
    // The upgrade the two answers belong to, and the (4,68) answers still out: an answer of an
    // earlier upgrade completes nothing.
    uint32_t m_UpgradeSerial = 0;
    int32_t m_CostAnswersOut = 0;
};
} // namespace Game
