#pragma once
// The main window's badges (window 2): the flags other features set (a module-4 activity, a
// module-15 sign-in, the condition watch, the friends' gifts, window 113, the group), the aggregate
// badge shown while the module-4, condition, friend or group flag is set, and the badges that
// mirror a feature's own test (bag, feature entry, role, placement, module 3, group lists, window
// 36, group, notice).

#include "Game/Foundation/Singleton.h"

namespace Game
{
class MainPanelCtrl final : public Singleton<MainPanelCtrl>
{
    ZORVO_CLASS(MainPanelCtrl, Singleton<MainPanelCtrl>)

public:
    // Also the activity badge.
    bool Mod4Sub17Badge = false;
    // Also the sign-in flag; not part of the aggregate.
    bool Mod15Sub3Badge = false;
    // Also the task badge.
    bool ConditionBadge = false;
    bool FriendBadge = false;
    // Only ever cleared; not part of the aggregate.
    bool Win113Badge = false;
    bool GroupBadge = false;
    // The aggregate last computed.
    static inline bool AnyBadge = false;

    // The aggregate from the flags, then the aggregate badge object.
    void Refresh();
    bool UpdateAnyBadge();
    bool GetGroupBadge() const { return GroupBadge; }
    // Also SetGroupMark: stores the flag, then RefreshBadges and Refresh.
    void SetGroupBadge(bool on);
    // Each badge object from its feature's test, in a fixed order (also RefreshNoticeMarks).
    void RefreshBadges();
    // The badges that read the bag alone (the bag's own, the draw's tokens): the bag arrives and
    // changes while the main window shows, after its RefreshBadges.
    void RefreshBagBadges();
    // The notice badge: unlock 33 and window 12's notice flag (also RefreshWin12Mark).
    void RefreshNoticeBadge();
};
} // namespace Game
