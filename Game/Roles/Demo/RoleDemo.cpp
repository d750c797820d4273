#include "Game/Roles/Demo/RoleWindowScripts.h"

#include "Game/Behaviour/GameGeneric.h"
#include "Game/Login/DevWindow/Win999View.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/Roles/Windows/FeatureEntryView.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/Windows/FloatTextWindow.h"
#include "Game/Roles/Windows/Mod4Sub23View.h"
#include "Game/Roles/Windows/SkillTransferView.h"
#include "Game/Roles/Windows/RoleDetailWindowView.h"
#include "Game/Roles/Windows/RoleGrowthView.h"
#include "Game/Roles/Windows/Win16View.h"
#include "Game/UI/Demo/DemoInput.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Game
{
using System::Ref;
using System::String;

namespace
{
// The message box the windows ask their confirmations in.
constexpr int32_t kMessageBoxId = 1;
constexpr int32_t kMessageBoxLayer = 2;
// The main window, whose buttons open the role windows.
constexpr int32_t kMainWindowId = 2;
// The frames the demonstration waits for a window or a reply.
constexpr int32_t kWaitFrames = 300;
// Whether window 15's role strip takes drags: "on", "off", or "missing" without its scroll rect.
std::string StripScrolling(const Ref<RoleDetailWindowView>& detail)
{
    if (IsDead(detail->stripScroll.Get()))
        return "missing";
    return ZorvoEngine::BehaviourAPI::get_enabled(detail->stripScroll) ? "on" : "off";
}

// The levels a hold on an action button adds before the finger lifts.
constexpr uint32_t kHoldLevels = 6;


// A tap on the window's shown button of that name, dispatched as the event system dispatches one.
void Tap(const Ref<ZorvoEngine::GameObject>& window, const char* name)
{
    Ref<ZorvoEngine::UI::Button> button = GameGeneric::FindChildComponent<ZorvoEngine::UI::Button>(window, name);
    if (IsDead(button.Get()) || !button->get_gameObject()->get_activeInHierarchy())
    {
        LogString(std::string("Demo: no shown button ") + name);
        return;
    }
    DemoTap(button->get_gameObject(), name);
}
// Waits for the window to show; answers whether it did.
Ref<System::IEnumerator> WaitShown(int32_t id, std::shared_ptr<bool> shown)
{
    for (int32_t frame = 0; frame < kWaitFrames && !UIManager::IsShown(id); ++frame)
        co_yield nullptr;
    *shown = UIManager::IsShown(id);
}

// Window 21's feature entries that open windows 25, 33 and 131 (the player's level unlocks them),
// and window 27, whose entry unlocks later: opened as its entry opens it.
struct FeatureStep
{
    int32_t textId;
    int32_t window;
    bool tap;
};
constexpr FeatureStep kFeatureSteps[] = {{Win33Ctrl::kTraining, 25, true},
                                         {Win33Ctrl::kSkillTree, 33, true},
                                         {Win33Ctrl::kOptions, 131, true},
                                         {Win33Ctrl::kActions, 27, false}};
} // namespace

// Window 131: the first option cell's upgrade button, and the frames for the server's answer.
// Window 27: the first material's cell, the transfer button and the confirmation's second button;
// then the frames for the server's answer.
static Ref<System::IEnumerator> TransferFromFirstMaterial()
{
    Ref<SkillTransferView> transfer = UIManager::GetWindowAs<SkillTransferView>(SkillTransferView::kWindowId);
    Ref<RecyclingScrollList> materials = IsDead(transfer.Get()) ? nullptr : transfer->materialList;
    LogString("Demo: window 27 lists " + std::to_string(RoleListFilter::Instance()->GetMaterialCount()) + " materials");
    Ref<Win27RoleCell> first = IsDead(materials.Get()) || materials->PoolCount() == 0
                                   ? nullptr
                                   : materials->PoolItem(0)->get_gameObject()->GetComponent<Win27RoleCell>();
    if (IsDead(first.Get()) || IsDead(first->selectButton.Get()))
    {
        LogString(std::string("Demo: window 27 shows no material cell") + (IsDead(materials.Get()) ? " (no list)" : ""));
        co_return;
    }
    DemoTap(first->selectButton->get_gameObject(), "MaterialPick");
    co_yield nullptr;
    LogString("Demo: window 27 picked material role " + std::to_string(transfer->Model().materialRole) + " for slot " +
              std::to_string(transfer->Model().selectedSlot));
    // The start-up preload of the message box ran before the update check downloaded the sample's
    // window bundle, so the box is loaded here as that preload loads it.
    if (IsDead(UIManager::GetWindowAs<UIWindow>(kMessageBoxId).Get()))
        if (Ref<Ui::UIManager> manager = Ui::UIManager::Instance(); !IsDead(manager.Get()))
        {
            LogString("Demo: loading the message box");
            co_yield manager->LoadWindowFromBundle(Ui::UIManager::WindowPrefabName(kMessageBoxId), kMessageBoxLayer);
        }
    Tap(transfer->CachedGameObject(), "TransferButton");
    auto asked = std::make_shared<bool>(false);
    co_yield WaitShown(kMessageBoxId, asked);
    Ref<UIWindow> box = UIManager::GetWindowAs<UIWindow>(kMessageBoxId);
    if (!*asked || IsDead(box.Get()))
    {
        LogString(std::string("Demo: window 27 asked no confirmation") + (IsDead(box.Get()) ? " (no message box)" : ""));
        co_return;
    }
    Tap(box->CachedGameObject(), "MsgButton2");
    for (int32_t frame = 0; frame < 20; ++frame)
        co_yield nullptr;
}

static Ref<System::IEnumerator> UpgradeFirstOption()
{
    Ref<Mod4Sub23View> skills = UIManager::GetWindowAs<Mod4Sub23View>(Mod4Sub23View::kWindowId);
    Ref<RecyclingScrollList> cells = IsDead(skills.Get()) ? nullptr : skills->skillList;
    LogString("Demo: window 131 lists " + std::to_string(Mod4Sub23Ctrl::Instance()->GetOptionCount()) + " options");
    if (IsDead(cells.Get()) || cells->PoolCount() == 0)
        co_return;
    Ref<SkillSlotCell> first = cells->PoolItem(0)->get_gameObject()->GetComponent<SkillSlotCell>();
    if (IsDead(first.Get()) || IsDead(first->actionButton.Get()))
        co_return;
    DemoTap(first->actionButton->get_gameObject(), "SkillAction");
    for (int32_t frame = 0; frame < 20; ++frame)
        co_yield nullptr;
}

Ref<System::IEnumerator> RoleDemoRoutine()
{
    LogString("Demo: the role windows");
    // The main window's lineup button: window 21 for the player's own role.
    Ref<UIWindow> main = UIManager::GetWindowAs<UIWindow>(kMainWindowId);
    if (IsDead(main.Get()) || !main->IsShown())
    {
        LogString("Demo: the main window is not shown");
        co_return;
    }
    Tap(main->CachedGameObject(), "EntryLineup");
    auto entriesShown = std::make_shared<bool>(false);
    co_yield WaitShown(FeatureEntryView::kWindowId, entriesShown);
    Ref<FeatureEntryView> entries = UIManager::GetWindowAs<FeatureEntryView>(FeatureEntryView::kWindowId);
    if (IsDead(entries.Get()) || !entries->IsShown())
    {
        LogString("Demo: window 21 never showed");
        co_return;
    }
    LogString("Demo: window 21 shows " + std::to_string(entries->RowCount()) + " feature entries");

    // Back on the main window, its generals button: the role list in its role-detail mode.
    Tap(entries->CachedGameObject(), "BackButton");
    for (int32_t frame = 0; frame < kWaitFrames && !main->IsShown(); ++frame)
        co_yield nullptr;
    Tap(main->CachedGameObject(), "EntryGenerals");
    auto listShown = std::make_shared<bool>(false);
    co_yield WaitShown(Win16View::kWindowId, listShown);
    Ref<Win16View> list = UIManager::GetWindowAs<Win16View>(Win16View::kWindowId);
    if (IsDead(list.Get()) || !list->IsShown())
    {
        LogString("Demo: window 16 never showed");
        co_return;
    }
    RoleListFilter* filter = RoleListFilter::Instance();
    LogString("Demo: window 16 lists " + std::to_string(filter->GetCount()) + " roles, count \"" + DemoTextOf(list->countText) + "\"");
    if (filter->GetCount() == 0)
        co_return;
    // The first general after the player's own role (the own role's actions are options).
    const uint8_t role = filter->GetRoleIndexAt(filter->GetCount() > 1 ? 1 : 0);
    LogString("Demo: window 16 picks role " + std::to_string(role));
    // Its slot in the list: row position / 2, the right slot for an odd position.
    const int32_t position = filter->IndexOf(role);
    Ref<RecyclingScrollList> rows = list->scrollList;
    const int32_t slot = IsDead(rows.Get()) ? -1 : position / 2 - rows->GetFirstIndex();
    if (slot < 0 || slot >= rows->PoolCount())
    {
        LogString("Demo: window 16 shows no row for role " + std::to_string(role));
        co_return;
    }
    // The list as it shows.
    co_yield nullptr;
    ZorvoEngine::Application::CaptureScreenshot(String::New(DemoScreenshotName("Screenshot-roles.png")), 0);
    co_yield nullptr;
    co_yield nullptr;
    Ref<RoleListRowCell> cell = rows->PoolItem(slot)->get_gameObject()->GetComponent<RoleListRowCell>();
    const RoleSlotWidgets& picked = position % 2 == 0 ? cell->left : cell->right;
    LogString("Demo: window 16 row " + std::to_string(position / 2) + " shows \"" + DemoTextOf(cell->left.nameText) + "\" and \"" +
              DemoTextOf(cell->right.nameText) + "\"");
    DemoTap(picked.root, position % 2 == 0 ? "RoleSlot0" : "RoleSlot1");

    auto detailShown = std::make_shared<bool>(false);
    co_yield WaitShown(RoleDetailWindowView::kWindowId, detailShown);
    Ref<RoleDetailWindowView> detail = UIManager::GetWindowAs<RoleDetailWindowView>(RoleDetailWindowView::kWindowId);
    if (IsDead(detail.Get()) || !detail->IsShown())
    {
        LogString("Demo: window 15 never showed");
        co_return;
    }
    co_yield nullptr;
    LogString("Demo: window 15 shows role " + std::to_string(detail->Model().currentRole) + ", level \"" + DemoTextOf(detail->levelText) +
              "\", power \"" + DemoTextOf(detail->powerText) + "\"");
    const Ref<ZorvoEngine::GameObject> detailRoot = detail->CachedGameObject();
    Tap(detailRoot, "TabBonuses");
    co_yield nullptr;
    Tap(detailRoot, "TabActions");
    co_yield nullptr;
    LogString("Demo: window 15 on tab " + std::to_string(detail->CurrentTab()) + ", tab bar on " +
              std::to_string(IsDead(detail->tabBar.Get()) ? -1 : detail->tabBar->GetSelectedTab()));

    // A hold on the first action's upgrade button: the finger stays down while the window adds
    // levels, and its release sends them in one request.
    Ref<ZorvoEngine::UI::Button> upgrade = GameGeneric::FindChildComponent<ZorvoEngine::UI::Button>(detailRoot, "Action1");
    if (!IsDead(upgrade.Get()) && DemoPress(upgrade->get_gameObject(), "Action1"))
    {
        for (int32_t frame = 0; frame < kWaitFrames && detail->Hold().pendingLevels < kHoldLevels; ++frame)
            co_yield nullptr;
        const uint32_t levels = detail->Hold().pendingLevels;
        LogString("Demo: during the hold the role strip's scrolling is " + StripScrolling(detail) + ", the strip on role " +
                  std::to_string(detail->Model().currentRole));
        DemoRelease("Action1");
        co_yield nullptr;
        LogString("Demo: released Action1 with " + std::to_string(levels) + " levels, the role strip's scrolling " + StripScrolling(detail));
        for (int32_t frame = 0; frame < kWaitFrames && detail->Hold().holdState == RoleActionHold::kReleased; ++frame)
            co_yield nullptr;
        LogString(detail->Hold().holdState == RoleActionHold::kReleased ? "Demo: the action upgrade was not answered"
                                                                         : "Demo: the action upgrade was answered");
    }

    // The growth window's level-up panel for the same role.
    UIManager::Navigate(RoleGrowthView::kWindowId, {0, 0});
    auto growthShown = std::make_shared<bool>(false);
    co_yield WaitShown(RoleGrowthView::kWindowId, growthShown);
    Ref<RoleGrowthView> growth = UIManager::GetWindowAs<RoleGrowthView>(RoleGrowthView::kWindowId);
    if (!IsDead(growth.Get()) && growth->IsShown())
    {
        co_yield nullptr;
        LogString("Demo: window 22 shows \"" + DemoTextOf(growth->nameText) + "\", level \"" + DemoTextOf(growth->levelText) + "\"");
        LogString("Demo: level up");
        const int32_t powerBefore = PlayerData::Instance()->GetFormationPower();
        growth->OnLevelPress();
        co_yield nullptr;
        growth->OnLevelRelease();
        for (int32_t frame = 0; frame < kWaitFrames && growth->LevelPanel().requestPending; ++frame)
            co_yield nullptr;
        LogString(growth->LevelPanel().requestPending ? "Demo: the level-up was not answered"
                                                      : "Demo: the level-up was answered, level \"" + DemoTextOf(growth->levelText) + "\"");
        // The power change floats in window 9.
        const int32_t powerAfter = PlayerData::Instance()->GetFormationPower();
        if (powerAfter != powerBefore)
        {
            auto floatShown = std::make_shared<bool>(false);
            co_yield WaitShown(FloatTextWindow::kWindowId, floatShown);
            FloatTextCtrl* texts = FloatTextCtrl::Instance();
            LogString("Demo: the power change " + std::to_string(powerBefore) + " -> " + std::to_string(powerAfter) +
                      (*floatShown ? " floats in window 9 (" : " does not float (") +
                      std::to_string(texts->PendingChangeCount() + texts->ShowingCount()) + " queued or showing)");
        }
        else
            LogString("Demo: the level-up left the power at " + std::to_string(powerAfter));
        UIManager::Back();
    }
    else
        LogString("Demo: window 22 never showed");

    // Back on window 15: its develop button opens window 21, whose entries open the feature windows.
    for (int32_t frame = 0; frame < kWaitFrames && !detail->IsShown(); ++frame)
        co_yield nullptr;
    Tap(detailRoot, "FeatureButton");
    auto shown = std::make_shared<bool>(false);
    co_yield WaitShown(FeatureEntryView::kWindowId, shown);
    for (const FeatureStep& step : kFeatureSteps)
    {
        if (!*shown)
            break;
        const std::string entry = std::to_string(step.textId);
        if (step.tap)
            Tap(entries->CachedGameObject(), entry.c_str());
        else
        {
            LogString("Demo: open feature " + entry);
            Win33Ctrl::Instance()->OpenFeature(step.textId, false);
        }
        auto opened = std::make_shared<bool>(false);
        co_yield WaitShown(step.window, opened);
        LogString("Demo: window " + std::to_string(step.window) +
                  (*opened ? " shown" : UIManager::GetWindow(step.window).Get() ? " loaded, not shown" : " never showed"));
        // A moment for its requests and their replies.
        for (int32_t frame = 0; frame < 20; ++frame)
            co_yield nullptr;
        if (*opened && step.window == Mod4Sub23View::kWindowId)
            co_yield UpgradeFirstOption();
        if (*opened && step.window == SkillTransferView::kWindowId)
            co_yield TransferFromFirstMaterial();
        if (*opened)
            UIManager::Back();
        co_yield WaitShown(FeatureEntryView::kWindowId, shown);
    }
    UIManager::Back();
    for (int32_t frame = 0; frame < kWaitFrames && !detail->IsShown(); ++frame)
        co_yield nullptr;

    // The developer window sends a debug value of kind 1.
    UIManager::Open(Win999View::kWindowId, {0});
    auto devShown = std::make_shared<bool>(false);
    co_yield WaitShown(Win999View::kWindowId, devShown);
    if (Ref<Win999View> dev = UIManager::GetWindowAs<Win999View>(Win999View::kWindowId); *devShown && !IsDead(dev.Get()))
    {
        if (!IsDead(dev->valueInput.Get()))
            dev->valueInput->set_text(String::New("7"));
        LogString("Demo: window 999 shown, value \"7\"");
        Tap(dev->CachedGameObject(), "DebugValueButton");
        for (int32_t frame = 0; frame < 20; ++frame)
            co_yield nullptr;
        Tap(dev->CachedGameObject(), "DevClose");
        co_yield nullptr;
    }
    else
        LogString("Demo: window 999 never showed");
    detail->SetTab(0);
    for (int32_t frame = 0; frame < 3; ++frame)
        co_yield nullptr;
    LogString("Demo: window 15 shown again, power \"" + DemoTextOf(detail->powerText) + "\"");
    ZorvoEngine::Application::CaptureScreenshot(String::New(DemoScreenshotName("Screenshot.png")), 0);
    co_yield nullptr;
    co_yield nullptr;
}
} // namespace Game
