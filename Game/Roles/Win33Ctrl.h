#pragma once
// The seven role-development features of the feature entry window: their titles, the player level
// from which each is open, whether something can be done there (the hint marker), and opening one
// with the role list prepared.

#include "Game/Foundation/Singleton.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace Game
{
struct FeatureEntry
{
    int32_t textId = 0;
    std::string iconName;
    int32_t kind = 0; // 0 every role listed, 1 role 0 left out, 2 every role
    uint8_t requiredLevel = 0;
    bool hasHint = false;
};

class Win33Ctrl final : public Singleton<Win33Ctrl>
{
    ZORVO_CLASS(Win33Ctrl, Singleton<Win33Ctrl>)

public:
    static constexpr int32_t kLevelUp = 20826;
    static constexpr int32_t kStepAdvance = 20244;
    static constexpr int32_t kOptions = 21452;
    static constexpr int32_t kSkillTree = 20714;
    static constexpr int32_t kTraining = 21033;
    static constexpr int32_t kStarAdvance = 21578;
    static constexpr int32_t kActions = 20766;
    static constexpr int32_t kNoRolesText = 980075;
    static constexpr int32_t kNoTreeText = 980074;

    std::array<FeatureEntry, 7>& GetFeatureEntries();
    uint8_t GetRequiredLevel(int32_t textId);
    void SetHint(int32_t textId, bool value);
    void ResetEntryChecks();
    // Whether the feature has something to do now (not stored).
    bool HasHint(int32_t textId);
    // The badge checkers of the feature entries ask HasHint (also the entry check of a text id).
    static void InstallBadgeSource();
    // Prepares the role list and the selected role and opens the feature's window.
    void OpenFeature(int32_t textId, bool force);
    // Asks the server (4,60), the training uses and the module-3 entries of the features, then
    // computes every feature's hint and hands the marker whether any has one (also QueryEntryBadge).
    // A query that never completes leaves the marker and the hints as they were.
    void RefreshHints(std::function<void(bool)> setMarker);

private:
    std::array<FeatureEntry, 7> m_Features{};
    bool m_Built = false;
};
} // namespace Game
