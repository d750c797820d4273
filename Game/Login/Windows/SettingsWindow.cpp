#include "Game/Login/Windows/SettingsWindow.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Characters/HeadDisplay.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Login/FacebookLoginCtrl.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Module4/Win93Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/DateTime.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SystemInfoBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/Web/WWWForm.h"

namespace Game
{
GAME_DEFINE_CLASS(Win53View)
{
    ZORVO_FIELDS(GAME_WIN53_VIEW_FIELDS)
    ZORVO_METHOD(OnToggle);
    ZORVO_METHOD(OnButton);
    ZORVO_METHOD(OnBack);
    ZORVO_METHOD(OnClose);
    ZORVO_METHOD(Update);
}

namespace
{
using ViewWidgets::SetActive;

Ref<ZorvoEngine::UI::Toggle> ToggleAt(const Ref<SettingsToggleArray>& toggles, int32_t i)
{
    return toggles.Get() && i >= 0 && i < toggles->GetLength() ? (*toggles)[i] : nullptr;
}

int32_t ToggleCount(const Ref<SettingsToggleArray>& toggles) { return toggles.Get() ? toggles->GetLength() : 0; }
} // namespace

Ref<String> Win53View::GetWindowName() { return String::New(u"Wn053Settings"); }

void Win53View::OnInit()
{
    const int32_t n = ToggleCount(toggles);
    m_Changed.assign(static_cast<size_t>(n), false);
    m_TogglePositions.assign(static_cast<size_t>(n), ZorvoEngine::Vector3{});
    for (int32_t i = 0; i < n; ++i)
        if (Ref<ZorvoEngine::UI::Toggle> t = ToggleAt(toggles, i); !IsDead(t.Get()))
            m_TogglePositions[static_cast<size_t>(i)] = t->get_transform()->get_localPosition();
}

void Win53View::OnShow(bool shown)
{
    if (shown)
        SetPage(0);
}

void Win53View::OnShowWithParams(const WindowArgs& args)
{
    SetPage(args.Get() && args->GetLength() == 1 && (*args)[0] == 1 ? 1 : 0);
}

void Win53View::Update() { FacebookLoginCtrl::Instance()->Tick(); }

void Win53View::SetPage(int32_t page)
{
    m_Page = page;
    if (pageZeroParts.Get())
        for (const Ref<ZorvoEngine::GameObject>& part : *pageZeroParts)
            SetActive(part, page == 0);
    SetActive(pageOnePart, page == 1);
    if (!IsDead(frame.Get()))
        frame->set_sizeDelta(ZorvoEngine::Vector2{page == 0 ? 950.0f : 716.0f, 466.0f});
    const float d = page == 0 ? 0.0f : 118.0f;
    if (!IsDead(toggleColumn.Get()))
        toggleColumn->set_anchoredPosition(ZorvoEngine::Vector2{d - 288.0f, -32.0f});
    if (!IsDead(buttonColumn.Get()))
        buttonColumn->set_anchoredPosition(ZorvoEngine::Vector2{d + 52.0f, -32.0f});
    // The toggles follow the store; their change events are ignored meanwhile.
    for (int32_t i = 0; i < ToggleCount(toggles); ++i)
    {
        Ref<ZorvoEngine::UI::Toggle> t = ToggleAt(toggles, i);
        if (IsDead(t.Get()))
            continue;
        const ZorvoEngine::Vector3 p = i < static_cast<int32_t>(m_TogglePositions.size()) ? m_TogglePositions[static_cast<size_t>(i)]
                                                                                         : ZorvoEngine::Vector3{};
        t->get_transform()->set_localPosition(ZorvoEngine::Vector3{d + p.x, p.y, p.z});
        ShowToggleOption(i);
    }
    const bool active = Win77Ctrl::Instance()->GetActiveFlag();
    if (hiddenWhileActiveParts.Get())
        for (const Ref<ZorvoEngine::GameObject>& part : *hiddenWhileActiveParts)
            SetActive(part, !active);
    SetActive(bindButton, SettingsStore::Instance()->CanBindSocial());
}

bool Win53View::GetToggleOption(int32_t toggleIndex) const
{
    if (toggleIndex <= 0 || toggleIndex >= static_cast<int32_t>(kToggleOptions.size()))
        return false;
    return SettingsStore::Instance()->IsOptionSet(kToggleOptions[static_cast<size_t>(toggleIndex)]);
}

void Win53View::ShowToggleOption(int32_t toggleIndex)
{
    Ref<ZorvoEngine::UI::Toggle> t = ToggleAt(toggles, toggleIndex);
    if (IsDead(t.Get()))
        return;
    m_Refreshing = true;
    t->SetChecked(GetToggleOption(toggleIndex), true);
    m_Refreshing = false;
}

void Win53View::ApplyShadows()
{
    SettingsStore* store = SettingsStore::Instance();
    const bool on = store->IsOption5Set();
    store->SetShadowMode(SettingsStore::ShadowModeFor(on));
    HomeSceneManager::Instance()->SetShadows(on);
}

bool Win53View::SetToggleOption(int32_t toggleIndex, bool value)
{
    if (toggleIndex <= 0 || toggleIndex >= static_cast<int32_t>(kToggleOptions.size()))
        return false;
    SettingsStore::Instance()->SetOption(kToggleOptions[static_cast<size_t>(toggleIndex)], value);
    switch (toggleIndex)
    {
    case 1:
        if (value)
            HomeSceneManager::Instance()->PlaySceneMusic();
        else
            SoundMgr::Instance()->StopMusic();
        break;
    case 3: ApplyShadows(); break;
    // The figures shown take their titles and second lines away, or back, at once.
    case 5:
    case 6: HeadDisplayManager::ApplyOptionsToAll(); break;
    default: break;
    }
    if (toggleIndex < static_cast<int32_t>(m_Changed.size()))
        m_Changed[static_cast<size_t>(toggleIndex)] = !m_Changed[static_cast<size_t>(toggleIndex)];
    return true;
}

void Win53View::OnToggle(int32_t toggleIndex)
{
    if (m_Refreshing || toggleIndex < 0 || toggleIndex >= ToggleCount(toggles))
        return;
    if (SetToggleOption(toggleIndex, !GetToggleOption(toggleIndex)))
        return;
    // A toggle without an option does not stay on.
    if (Ref<ZorvoEngine::UI::Toggle> t = ToggleAt(toggles, toggleIndex); !IsDead(t.Get()))
    {
        m_Refreshing = true;
        t->SetChecked(false, true);
        m_Refreshing = false;
    }
    GameUtil::ShowMessage(GameText::GetText(kTextNoOption), kMessageType);
}

void Win53View::OnButton(int32_t buttonKind)
{
    switch (buttonKind)
    {
    case 0: break;
    case 1: SettingsStore::StartLogin(); break;
    case 2: UIManager::Navigate(58, {}); break;
    case 3: UIManager::Navigate(57, {}); break;
    case 4:
        // The letter goes to the device's mail program, which may be none: the address is said
        // in words either way, so that the player can write to it.
        ZorvoEngine::Application::OpenURL(BuildContactLink());
        GameUtil::ShowMessage(GameText::GetTextWith(kTextContactSent, String::New(LoginCtrl::ContactText())), kMessageType);
        break;
    case 5:
        if (GameUtil::IsBagFull())
            GameUtil::ShowMessage(GameText::GetText(kTextBagFull), kMessageType);
        else
            Win93Ctrl::Instance()->Open(4);
        break;
    case 6: HomeSceneManager::Instance()->QueryLines(); break;
    case 7: SettingsStore::StartSocialBind(); break;
    case 99:
    {
        // The quick graphics switch: shadows and effects each flip, and their toggles show it at once
        // (in place, without change marks: the switch is not the player's own toggling).
        SettingsStore* store = SettingsStore::Instance();
        store->SetOption(5, !store->IsOption5Set());
        store->SetOption(6, !store->IsOptionSet(6));
        ApplyShadows();
        ShowToggleOption(kShadowsToggle);
        ShowToggleOption(kEffectsToggle);
        break;
    }
    default: GameUtil::ShowMessage(GameText::GetText(kTextNoOption), kMessageType); break;
    }
}

void Win53View::OnBack()
{
    bool changed = false;
    for (size_t i = 0; i < m_Changed.size(); ++i)
    {
        changed = changed || m_Changed[i];
        m_Changed[i] = false;
    }
    if (!changed)
    {
        UIManager::Back();
        return;
    }
    // The box says the changes are saved; its OK leaves the settings. A second button that also
    // left them would say Cancel and not cancel: the box's X stays.
    GameUtil::ShowDialog(GameText::GetText(kTextLeaveTitle), GameText::GetText(kTextLeaveBody), GameText::GetText(20001),
                         [] { UIManager::Back(); }, 4);
    GameUtil::HideMessageBox();
}

void Win53View::OnClose() { UIManager::Close(kWindowId); }

Ref<String> Win53View::BuildContactLink()
{
    using ZorvoEngine::WWWEscaping;
    PlayerData* player = PlayerData::Instance();
    const Ref<String> recipient = WWWEscaping::EscapeUrlText(String::New(LoginCtrl::ContactText()));
    const Ref<String> subject = WWWEscaping::EscapeUrlText(GameText::GetText(kTextContactSubject));
    const Ref<String> time = System::DateTime::get_Now().ToString(kContactTimeFormat);
    Ref<String> server = player->GetServerName();
    Ref<String> body = GameText::GetTextWith(kTextContactBody, ZorvoEngine::SystemInfo::get_deviceModel(),
                                      ZorvoEngine::SystemInfo::get_operatingSystem(), server ? server : String::Empty(),
                                      player->GetPlayerId(), player->GetPlayerName(), time);
    body = body->Replace(String::New(kBodyReplaced), String::New(kBodyReplacing));
    return String::Format(kContactLink, String::New(kContactPart1), recipient, String::New(kContactPart2), subject,
                          String::New(kContactPart3), WWWEscaping::EscapeUrlText(body));
}
} // namespace Game
