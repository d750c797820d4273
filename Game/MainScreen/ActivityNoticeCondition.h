#pragma once
// The notice of the timed activity tracks: set while a track of window 60 is open and has attempts
// left. It is the badge condition that the list entry of the tracks asks (badge 9000); the main
// screen installs it, with the activity controller's category checks, among the badge sources.

#include "Game/Badges/BadgeChecker.h"

namespace Game
{
class ActivityNoticeCondition final : public BadgeChecker
{
    ZORVO_CLASS(ActivityNoticeCondition, BadgeChecker)

public:
    // The first of the activity categories 4, 5 and 6 that has something available (false when
    // none), kept and reported. Alias: Evaluate.
    void Check(const BadgeCallback& callback) override;
    void Evaluate(const BadgeCallback& callback) { Check(callback); }

    // The badge sources the main screen answers: the activity condition (9000) and the activity
    // controller's category checks (6000, 8000).
    static void InstallBadgeSources();
};
} // namespace Game
