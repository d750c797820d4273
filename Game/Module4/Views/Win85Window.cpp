#include "Game/Module4/Views/Win85Window.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(Win85View)
{
    ZORVO_FIELDS(GAME_WIN85_VIEW_FIELDS)
    ZORVO_METHOD(Back);
    ZORVO_METHOD(UseFirst);
    ZORVO_METHOD(UseSecond);
}

namespace
{
Ref<String> Number(int64_t n) { return String::New(std::to_string(n)); }
} // namespace

Ref<String> Win85View::GetWindowName() { return String::New(u"Wn085Uses"); }

void Win85View::OnShow(bool shown)
{
    if (shown)
        Refresh();
}

void Win85View::Refresh()
{
    ShowPriceFirst();
    ShowCountFirst();
    ShowUses();
    ShowRemaining();
    RequestCap();
}

void Win85View::OnRefreshNeeded(bool ok)
{
    if (ok)
        Refresh();
}

void Win85View::ShowPriceFirst() { SetText(firstPriceText, Number(Win85Ctrl::Instance()->priceFirst)); }

void Win85View::ShowCountFirst() { SetText(firstCountText, Number(Win85Ctrl::Instance()->countFirst)); }

void Win85View::ShowUses()
{
    const Win85Ctrl* ctrl = Win85Ctrl::Instance();
    const Ref<String> pair = String::Concat(Number(ctrl->uses), String::New(kUsesSeparator), Number(ctrl->limit));
    SetText(usesText, GameText::GetTextWith(kUsesText, pair));
}

void Win85View::ShowRemaining()
{
    SetText(remainingText, GameText::GetTextWith(kRemainingText, Win85Ctrl::Instance()->GetRemaining()));
}

void Win85View::RequestCap()
{
    const Module4Services& services = GetModule4Services();
    if (!services.RequestTier)
        return;
    System::WeakRef<Win85View> weak = Ref<Win85View>(this);
    services.RequestTier([weak](uint8_t value) {
        if (Ref<Win85View> self = weak.Lock(); !IsDead(self.Get()))
            SetText(self->capText, GameText::GetTextWith(kCapText, static_cast<int32_t>(value),
                                                  static_cast<int32_t>(Win85Ctrl::Instance()->cap)));
    });
}

void Win85View::Back() { UIManager::Back(); }

void Win85View::UseFirst()
{
    Win85Ctrl* ctrl = Win85Ctrl::Instance();
    ctrl->choice = 0;
    if (ctrl->CanUse())
        ctrl->UseFirst();
    else
        ctrl->OfferMore();
}

void Win85View::UseSecond()
{
    System::WeakRef<Win85View> weak = Ref<Win85View>(this);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kSecondAction,
        [weak](bool ok, const Ref<System::Array<uint8_t>>&) {
            if (Ref<Win85View> self = weak.Lock(); !IsDead(self.Get()))
                self->OnSecondPrice(ok);
        },
        true, 0);
}

void Win85View::OnSecondPrice(bool ok)
{
    if (!ok)
        return;
    Win85Ctrl* ctrl = Win85Ctrl::Instance();
    ctrl->priceSecond = Mod3Sub30Ctrl::Instance()->GetCountA(kSecondAction);
    ctrl->choice = 1;
    if (ctrl->CanUse())
        ctrl->ConfirmSecond();
    else
        ctrl->OfferMore();
}
} // namespace Game
