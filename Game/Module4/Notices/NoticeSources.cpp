#include "Game/Module4/Notices/NoticeSources.h"

#include "Game/Badges/BadgeSources.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/Mod5Sub11Ctrl.h"
#include "Game/Module15Lists/ActivePackage.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Platform/Managed/Delegate.h"

namespace Game
{
namespace
{
// A module-15 entry as the checkers keep it.
class NoticeEntry final : public System::Object
{
    ZORVO_CLASS(NoticeEntry, System::Object)

public:
    ActivePackageRef package;
};
} // namespace
GAME_DEFINE_CLASS(NoticeEntry) {}

void InstallNoticeSources()
{
    BadgeSources& sources = GetBadgeSources();
    sources.mod4Sub110State = [] { return Mod4Sub110Ctrl::Instance()->GetNoticeByte(); };
    sources.win13State = [] { return Win13Ctrl::Instance()->timedState; };
    sources.roleFilterByte = [] { return RoleListFilter::Instance()->FindNoticeRole(); };
    sources.roleFilterListCheck = [] { return RoleListFilter::Instance()->HasNotice(); };
    sources.mod5Sub11ListCheck = [] { return Mod5Sub11Ctrl::Instance()->HasAvailableStage(); };
    sources.loadEntry = [](uint16_t entryId, const BadgeEntryAnswer& answer) {
        Mod15Sub1Ctrl::Instance()->LoadEntry(entryId, [answer](bool loaded, const ActivePackageRef& package) {
            System::Ref<NoticeEntry> entry;
            if (loaded && package)
            {
                entry = System::New<NoticeEntry>();
                entry->package = package;
            }
            if (answer)
                answer->Invoke(loaded && package, System::Ref<System::Object>(entry.Get()));
        });
    };
    sources.entryAvailable = [](const System::Ref<System::Object>& entry) {
        const System::Ref<NoticeEntry> kept = System::As<NoticeEntry>(entry);
        return kept.Get() && kept->package && kept->package->IsAvailable(false);
    };
}
} // namespace Game
