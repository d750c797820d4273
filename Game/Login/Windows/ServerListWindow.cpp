#include "Game/Login/Windows/ServerListWindow.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/Windows/LoginWindow.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using ZorvoEngine::UI::Text;

GAME_DEFINE_CLASS(Win116Ctrl) {}
ZORVO_DEFINE_CLASS_IN(Win116Slot, "Assembly-CSharp.dll", "", "Win116Cell/Slot")
{
    // Serialized with the cell, so the list's clones of the row template get their own slots.
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(GAME_WIN116_SLOT_FIELDS)
}
GAME_DEFINE_CLASS(Win116Cell)
{
    ZORVO_FIELDS(GAME_WIN116_CELL_FIELDS)
}
GAME_DEFINE_CLASS(Win116View)
{
    ZORVO_FIELDS(GAME_WIN116_VIEW_FIELDS)
    ZORVO_METHOD(Start);
    ZORVO_METHOD(OnCloseAndFollow);
    ZORVO_METHOD(OnClose);
}

namespace
{
constexpr int32_t kProbeMarkText = 20317;
constexpr int32_t kServerStateTexts[2] = {230679, 230680};
constexpr int32_t kLineOpenText = 21650;
constexpr int32_t kServerTitle = 20295;
constexpr int32_t kLineTitle = 21647;

void Show(const Ref<GameObject>& icon, const Ref<Text>& text, int32_t textId)
{
    if (!IsDead(icon.Get()))
        icon->SetActive(textId != 0);
    if (!IsDead(text.Get()))
        text->set_text(textId != 0 ? GameText::GetText(textId) : String::Empty());
}

const std::vector<LoginServer>& Servers() { return ConfigTables::GetServerList(); }
} // namespace

// The controller.

int32_t Win116Ctrl::Count() const
{
    switch (mode)
    {
    case kServers: return static_cast<int32_t>(Servers().size());
    case kLines: return HomeSceneManager::Instance()->lineCount;
    default: return 0;
    }
}

int32_t Win116Ctrl::GetId(int32_t index) const
{
    switch (mode)
    {
    case kServers:
        return index >= 0 && index < static_cast<int32_t>(Servers().size()) ? Servers()[static_cast<size_t>(index)].id : -1;
    case kLines: return index;
    default: return -1;
    }
}

Ref<String> Win116Ctrl::GetName(int32_t index) const
{
    switch (mode)
    {
    case kServers:
        return index >= 0 && index < static_cast<int32_t>(Servers().size())
                   ? String::New(Servers()[static_cast<size_t>(index)].name)
                   : String::Empty();
    case kLines:
        return GameUtil::FormatMapNameWithNumber(HomeSceneManager::Instance()->GetSceneId(), static_cast<uint8_t>(index + 1));
    default: return String::Empty();
    }
}

void Win116Ctrl::FillMark(int32_t index, const Ref<GameObject>& markIcon, const Ref<Text>& markText) const
{
    if (mode == kServers)
        Show(markIcon, markText, LoginCtrl::Instance()->GetProbeResult(index) != 0 ? kProbeMarkText : 0);
    else if (mode == kLines)
        Show(markIcon, markText, 0);
}

void Win116Ctrl::FillState(int32_t index, const Ref<GameObject>& stateIcon, const Ref<Text>& stateText) const
{
    if (mode == kServers)
    {
        const uint8_t state = index >= 0 && index < static_cast<int32_t>(Servers().size())
                                  ? Servers()[static_cast<size_t>(index)].state
                                  : uint8_t{0xFF};
        Show(stateIcon, stateText, state <= 1 ? kServerStateTexts[state] : 0);
    }
    else if (mode == kLines)
        Show(stateIcon, stateText, HomeSceneManager::Instance()->IsLineOpen(index) ? kLineOpenText : 0);
}

void Win116Ctrl::Pick(int32_t id)
{
    UIManager::Close(kWindowId);
    if (mode == kLines)
        HomeSceneManager::Instance()->SwitchLine(id + 1);
    else if (mode == kServers)
    {
        PlayerData::Instance()->SetServerId(static_cast<uint16_t>(id));
        AfterClose();
    }
}

void Win116Ctrl::AfterClose()
{
    if (mode != kServers)
        return;
    Ref<LoginWindow> login = UIManager::GetWindowAs<LoginWindow>(kWindowLogin);
    if (!IsDead(login.Get()))
        login->RefreshServerName();
}

// The cell.

void Win116Cell::SetRow(int32_t row)
{
    itemIndex = 2 * row;
    FillSlot(0);
    itemIndex = 2 * row + 1;
    FillSlot(1);
}

void Win116Cell::FillSlot(int32_t slot)
{
    if (!slots.Get() || slot < 0 || slot >= slots->GetLength() || !(*slots)[slot].Get())
        return;
    const Ref<Win116Slot>& s = (*slots)[slot];
    Win116Ctrl* ctrl = Win116Ctrl::Instance();
    if (itemIndex >= ctrl->Count())
    {
        if (!IsDead(s->root.Get()))
            s->root->SetActive(false);
        return;
    }
    if (!IsDead(s->root.Get()))
        s->root->SetActive(true);
    if (!IsDead(s->nameText.Get()))
        s->nameText->set_text(ctrl->GetName(itemIndex));
    ctrl->FillMark(itemIndex, s->markIcon, s->markText);
    ctrl->FillState(itemIndex, s->stateIcon, s->stateText);
    if (IsDead(s->slotButton.Get()))
        return;
    const int32_t id = ctrl->GetId(itemIndex);
    Ref<ZorvoEngine::UI::ClickEvent> click = s->slotButton->get_clickEvent();
    click->RemoveAllListeners();
    click->AddListener(ZorvoEngine::ZorvoAction::New([id] { Win116Ctrl::Instance()->Pick(id); }));
}

// The window.

Ref<String> Win116View::PrefabName() { return String::New(u"Wn116ServerList"); }

void Win116View::Start()
{
    if (!listReady && !IsDead(list.Get()) && list->get_gameObject()->get_activeInHierarchy())
    {
        listReady = true;
        list->Setup();
        list->EnsureInitialized();
    }
}

void Win116View::OnShow(bool show)
{
    if (!show)
        return;
    Win116Ctrl::Instance()->SetMode(Win116Ctrl::kServers);
    RefreshTitle();
    FillList();
}

void Win116View::OnShowWithParams(const WindowArgs& args)
{
    if (args->GetLength() != 1)
    {
        UIManager::Close(GetWindowId());
        return;
    }
    Win116Ctrl::Instance()->SetMode((*args)[0]);
    RefreshTitle();
    FillList();
}

void Win116View::RefreshTitle()
{
    const int32_t mode = Win116Ctrl::Instance()->GetMode();
    if (!IsDead(titleText.Get()))
        titleText->set_text(mode == Win116Ctrl::kServers ? GameText::GetText(kServerTitle)
                            : mode == Win116Ctrl::kLines ? GameText::GetText(kLineTitle)
                                                         : String::Empty());
    if (!IsDead(serverPart.Get()))
        serverPart->SetActive(mode == Win116Ctrl::kServers);
    if (!IsDead(linePart.Get()))
        linePart->SetActive(mode == Win116Ctrl::kLines);
}

void Win116View::FillList()
{
    if (IsDead(list.Get()))
        return;
    // A window shown as it loads fills its list before its start message: the list is set up here
    // then (it has no scroll rect before).
    Start();
    if (!listReady)
        return;
    list->SetGridCount(2, Win116Ctrl::Instance()->Count());
    list->ScrollToItem(2, 0);
    list->RefreshItems();
}

void Win116View::OnCloseAndFollow()
{
    UIManager::Close(GetWindowId());
    Win116Ctrl::Instance()->AfterClose();
}

void Win116View::OnClose() { UIManager::Close(GetWindowId()); }
} // namespace Game
