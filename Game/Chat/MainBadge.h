#pragma once
// The badge objects of the main window (window 2) that the chat, mail, friends and badge
// controllers show and hide.

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace Game
{
enum class MainBadge : int32_t
{
    Mail,
    Friend,
    Bag,
    Aggregate,
    Role,
    FeatureEntry,
    Placement,
    Module3,
    List,
    Win36,
    Group,
    Notice,
    // The tasks window's (36) own: a task or title waiting to be claimed. Win36 above is the
    // campaign's chest badge.
    Achievement,
};

inline const char* MainBadgeName(MainBadge badge)
{
    static constexpr const char* kNames[] = {"Mail",      "Friend",  "Bag",  "Aggregate", "Role",  "FeatureEntry",
                                             "Placement", "Module3", "List", "Win36",     "Group", "Notice",
                                             "Achievement"};
    const auto i = static_cast<size_t>(badge);
    return i < std::size(kNames) ? kNames[i] : "?";
}
} // namespace Game
