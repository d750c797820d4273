#include "Game/MainScreen/ActivityNoticeCondition.h"

#include "Game/Badges/BadgeSources.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"

namespace Game
{
GAME_DEFINE_CLASS(ActivityNoticeCondition) {}

void ActivityNoticeCondition::Check(const BadgeCallback& callback)
{
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    hasBadge = activity->HasAvailable(4) || activity->HasAvailable(5) || activity->HasAvailable(6);
    ReportResult(callback);
}

void ActivityNoticeCondition::InstallBadgeSources()
{
    BadgeSources& sources = GetBadgeSources();
    sources.activityCondition = [] { return System::Ref<BadgeChecker>(System::New<ActivityNoticeCondition>()); };
    sources.mod19StateCheck = [](int32_t category) { return Mod19Sub1Ctrl::Instance()->HasAvailable(category); };
}
} // namespace Game
