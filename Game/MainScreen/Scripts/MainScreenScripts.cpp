#include "Game/MainScreen/Scripts/MainScreenScripts.h"

#include "Game/Battle/Ui/BattlePopup.h"
#include "Game/Battle/Ui/BattleSlotMarker.h"
#include "Game/Battle/Ui/BattleUnitCard.h"
#include "Game/MainScreen/Activities/Win48Window.h"
#include "Game/MainScreen/Activities/Win60Window.h"
#include "Game/MainScreen/BattleWindow/Win11View.h"
#include "Game/MainScreen/BattleWindow/Win34View.h"
#include "Game/MainScreen/Campaign/Win42View.h"
#include "Game/MainScreen/Campaign/Win45View.h"
#include "Game/MainScreen/Campaign/Win50View.h"
#include "Game/MainScreen/Dialogue/TypewriterText.h"
#include "Game/MainScreen/Dialogue/Win46View.h"
#include "Game/MainScreen/Map/Win41Window.h"
#include "Game/MainScreen/SceneHud/Win49View.h"
#include "Game/MainScreen/SceneHud/Win51Window.h"
#include "Game/MainScreen/Win36Ctrl.h"
#include "Game/UI/Framework/UIManager.h"

namespace Game
{
void RegisterMainScreenScripts()
{
    BattlePopup::StaticClass();
    BattleSlotMarker::StaticClass();
    BattleUnitCard::StaticClass();
    Win11View::StaticClass();
    Win34TipCellA::StaticClass();
    Win34TipCellB::StaticClass();
    Win34RewardCell::StaticClass();
    Win34View::StaticClass();
    Win42PageItem::StaticClass();
    Win42CardItem::StaticClass();
    Win42View::StaticClass();
    Win45View::StaticClass();
    Win50View::StaticClass();
    Win48Cell::StaticClass();
    Win48Window::StaticClass();
    TypewriterText::StaticClass();
    Win46View::StaticClass();
    Win49View::StaticClass();
    Win51Window::StaticClass();
    Win60TabCell::StaticClass();
    Win60Window::StaticClass();
    Win41Window::StaticClass();
    // The UI manager's feature links (kind 4) open window 45 for a stage the campaign has unlocked.
    FeatureAvailability::Test = [](int32_t feature) { return Win36Ctrl::IsStageUnlocked(static_cast<uint32_t>(feature)); };
}
} // namespace Game
