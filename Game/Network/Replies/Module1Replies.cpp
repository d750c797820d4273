// Replies and server messages of main command 1: login, account, clock, keep-alive and notices.

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/Win10Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/Notices.h"
#include "Game/Login/IntroFlow.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/PushNotifyCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Win117Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Network/LoginAnswers.h"
#include "Game/Network/NetManager.h"
#include "Game/Module15/Win112Ctrl.h"
#include "Game/Module4/Win36Panels.h"
#include "Game/Module4/Win36View.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/PlayerGroup/Win138Calls.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/SignIn/Mod15Sub3Ctrl.h"
#include "Game/TappingBout/Win110Ctrl.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"

#include <cfloat>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
using namespace System;

namespace
{
// The prefix put before a result code that has no text of its own.
constexpr const char* kCodePrefix = "E";
constexpr int32_t kCodeText = 28069;
// The server's map entry (2,1): what puts the logged-in player on a map.
constexpr int32_t kMapEntryMain = 2;
constexpr int32_t kMapEntrySub = 1;

Ref<String> Text(int32_t id) { return GameText::GetText(id); }

Ref<String> CodeText(const std::string& argument)
{
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
    (*args)[0] = String::New(argument);
    return GameText::GetText(kCodeText, args);
}
Ref<String> CodeText(int32_t code) { return CodeText(kCodePrefix + std::to_string(code)); }

void ShowNotice(const Ref<String>& text) { GameUtil::ShowMessage(text, kMessageNotice); }
void ShowErrorDialog(const Ref<String>& text) { BundleManager::NoticeDisconnected(text); }

std::string Utf8(const Ref<String>& s) { return s ? s->ToUtf8() : std::string(); }

// Flag bytes: u16 n, n x (u16 position, byte value). Read whole before any is applied.
struct FlagByte
{
    uint16_t position;
    uint8_t value;
};
std::vector<FlagByte> ReadFlagByteList(PacketBuffer& b)
{
    std::vector<FlagByte> flags;
    const uint16_t n = PacketIO::ReadUInt16(b);
    flags.reserve(n);
    for (uint16_t i = 0; i < n; ++i)
    {
        const uint16_t position = PacketIO::ReadUInt16(b);
        const uint8_t value = PacketIO::ReadByte(b);
        flags.push_back({position, value});
    }
    return flags;
}

// Counters: byte m, m x (byte index, CounterEntry); stops at the first entry that is cut short.
std::vector<std::pair<uint8_t, CounterEntry>> ReadCounterList(PacketBuffer& b)
{
    std::vector<std::pair<uint8_t, CounterEntry>> counters;
    const uint8_t m = PacketIO::ReadByte(b);
    for (uint8_t i = 0; i < m; ++i)
    {
        const uint8_t index = PacketIO::ReadByte(b);
        CounterEntry entry{};
        if (!PacketIO::ReadRecord(b, entry))
            break;
        counters.emplace_back(index, entry);
    }
    return counters;
}

void ApplyFlagsAndCounters(const std::vector<FlagByte>& flags,
                           const std::vector<std::pair<uint8_t, CounterEntry>>& counters, PlayerData* player)
{
    for (const FlagByte& f : flags)
        player->SetFlagByte(f.position, f.value);
    for (const auto& c : counters)
        player->SetCounterEntry(c.first, c.second);
}

void ReadFlagBytes(PacketBuffer& b, PlayerData* player) { ApplyFlagsAndCounters(ReadFlagByteList(b), {}, player); }
void ReadCounters(PacketBuffer& b, PlayerData* player) { ApplyFlagsAndCounters({}, ReadCounterList(b), player); }

// A reply the client cannot take ends the connection as a protocol error does: one notice, and
// the login starts again from it.
void RefuseReply(int main, int sub, const char* what)
{
    NetManager::DropConnection("protocol error: the reply (" + std::to_string(main) + "," + std::to_string(sub) +
                               ") " + what);
}
} // namespace

void NetManager::OnMsg_1_5(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t purpose = PacketIO::ReadByte(b);
    const uint8_t count = PacketIO::ReadByte(b);
    // Only the records read are handed on: a record cut short ends the list.
    std::vector<PlayerBrief> records;
    PlayerBrief working = NewRecord<PlayerBrief>();
    for (int32_t i = 0; i < count; ++i)
    {
        if (!PacketIO::ReadRecord(b, working))
            break;
        PlayerBrief entry = working;
        entry.Name = GameText::StripPadding(entry.Name);
        entry.Title = GameText::StripPadding(entry.Title);
        records.push_back(entry);
    }
    if (purpose == 100)
    {
        ChatCtrl* chat = ChatCtrl::Instance();
        chat->OnBlockedPlayers(records);
        chat->RefreshBlockPanel();
        return;
    }
    if (purpose == 138)
    {
        if (Win138Calls* view = Win138Calls::Find(); view != nullptr && UIManager::IsShown(138))
            view->OnRankingNames(records);
        return;
    }
    if (purpose == 36)
    {
        if (Win36View* view = Win36View::Find(); view && UIManager::IsShown(36) && view->GetMode() == 1)
            if (Win36ActivityPanel* panel = view->GetActivityPanel())
                panel->OnRivalDetails(records);
        return;
    }
    // The other purposes ask for one player: the last record read answers.
    if (records.empty())
        return;
    const PlayerBrief& last = records.back();
    switch (purpose)
    {
        case 103:
        {
            ChatCtrl* chat = ChatCtrl::Instance();
            // The chat opens the card itself when the card was asked for; a partner's summary for
            // the private tab opens nothing.
            const uint8_t pending = chat->PendingInfoAction;
            chat->OnPlayerInfo(last, chat->PartnerId);
            if (pending != 1 && pending != 2)
                UIManager::Open(108, {1, 103});
            break;
        }
        case 104: Win104Ctrl::Instance()->OnSenderInfo(last); break;
        case 105:
            // The card opens over the friends window it was asked from, which its close brings back.
            Mod1Sub5Ctrl::Instance()->SetProfile(last);
            UIManager::Open(108, {2});
            break;
        case 108:
            Mod1Sub5Ctrl::Instance()->SetProfile(last);
            UIManager::Open(108, {2});
            break;
        case 137: Mod10Ctrl::Instance()->OnPlayerCard(last); break;
        default: break;
    }
}

void NetManager::OnMsg_1_8(NetMessage& m)
{
    const uint8_t reason = PacketIO::ReadByte(m.Payload);
    int32_t text;
    switch (reason)
    {
        case 1:
        case 27: text = 28068; break;
        case 2:
        case 22:
        case 29:
        case 30:
        case 31:
        case 32:
        case 33: text = 28076; break;
        case 3: text = 28078; break;
        case 16: text = 28067; break;
        case 19: text = 980062; break;
        default: text = 0; break;
    }
    ShowErrorDialog(text ? Text(text) : CodeText(std::to_string(reason)));
}

void NetManager::OnMsg_1_10(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    ShowNotice(PacketIO::ReadString(b));
    // A notice that refuses a request names its pair after the text: no answer of that pair comes,
    // so its wait ends here instead of running out into the time-out and a closed connection.
    if (b.Remaining() == 2)
    {
        const uint8_t main = PacketIO::ReadByte(b);
        const uint8_t sub = PacketIO::ReadByte(b);
        RequestWaitCtrl::Instance()->End(RequestWaitKind::Network, main, sub);
    }
}

void NetManager::OnMsg_1_19(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const bool flagB = PacketIO::ReadByte(b) != 0;
    const bool flagC = PacketIO::ReadByte(b) != 0;
    const double serverTime = PacketIO::ReadDouble(b);
    if (!ConfigTables::IsValidServerTime(serverTime))
    {
        RefuseReply(1, 19, "carries an invalid server time");
        return;
    }
    PlayerData::Instance()->ResetPeriodic(flagB, flagC);
    // The third flag's part of the period reset forgets the pair table's ids 181-200; then the
    // whole value cache and the priced actions go.
    Mod4Sub106Ctrl* cache = Mod4Sub106Ctrl::Instance();
    if (flagC)
        for (int32_t id = 181; id <= 200; ++id)
            cache->ResetOne106(static_cast<uint8_t>(id));
    cache->ResetAll();
    Mod3Sub30Ctrl::Instance()->Reset();
    ConfigTables::SetServerTime(serverTime);
    Mod10Ctrl::Instance()->ClearApplicants();
}

void NetManager::OnMsg_1_50(NetMessage& m)
{
    const uint16_t value = PacketIO::ReadUInt16(m.Payload);
    // The answer closes the probing connection and moves on to the next server; outside a probe
    // the connection is the game's own and stays open.
    LoginCtrl* login = LoginCtrl::Instance();
    if (!login->IsProbing())
    {
        LogString("NetManager: a server probe answer (1,50) arrived while no probe runs; ignored");
        return;
    }
    login->ProbeNext(value);
}

void NetManager::OnMsg_1_51(NetMessage& m)
{
    const uint32_t value = PacketIO::ReadUInt32(m.Payload);
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(value);
    SendRequest(1, 51, true);
}

void NetManager::OnMsg_1_60(NetMessage& m) { PacketIO::ReadByte(m.Payload); }

void NetManager::OnMsg_1_68(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 0)
        return;
    UIManager::Close(46);
    UIManager::Close(62);
    PlayerData* player = PlayerData::Instance();
    player->ClearFlags();
    ReadFlagBytes(b, player);
    ReadCounters(b, player);
    Win56Ctrl* guide = Win56Ctrl::Instance();
    guide->EndGroup(false, false);
    guide->StartGuide(1, 0, nullptr);
    UIManager::Navigate(kWindowMain, {});
}

void NetManager::OnMsg_1_71(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    LoginCtrl* login = LoginCtrl::Instance();
    login->SetLoginSent(false);
    // The level-up controller exists (and hears the window and level events) from the login on.
    Win10Ctrl::Instance()->Touch();
    const uint8_t result = PacketIO::ReadByte(b);
    switch (result)
    {
        case 1:
        {
            const uint16_t serverValue = PacketIO::ReadUInt16(b);
            PacketIO::ReadInt32(b);
            PlayerProfile account = NewRecord<PlayerProfile>();
            if (!PacketIO::ReadRecord(b, account))
            {
                LogString("NetManager: the account record of the login reply is cut short");
                break;
            }
            PlayerData* player = PlayerData::Instance();
            // The whole reply is read and checked before anything of it is applied.
            const std::vector<FlagByte> flags = ReadFlagByteList(b);
            const std::vector<std::pair<uint8_t, CounterEntry>> counters = ReadCounterList(b);
            const double serverTime = PacketIO::ReadDouble(b);
            const uint16_t accountValue = PacketIO::ReadUInt16(b);
            const uint16_t gameValue = PacketIO::ReadUInt16(b);
            if (!ConfigTables::IsValidServerTime(serverTime))
            {
                SetAwaitingReply(false);
                RefuseReply(1, 71, "carries an invalid server time");
                return;
            }
            ApplyFlagsAndCounters(flags, counters, player);
            PlayerData::s_GameValue = gameValue;
            player->SetLoginWord1(serverValue);
            ConfigTables::SetServerTime(serverTime);
            player->SetLoginWord2(accountValue);
            UIManager::Close(kWindowLogin);
            player->ResetDetailFlags();
            player->RebuildAllEquipSlots();
            player->RefreshAllRoleDetails();
            login->ApplyAccount(account);
            // The counters the main window and window 19 show are asked anew for the login.
            Mod4Sub110Ctrl::Instance()->QueryFlags();
            Mod4Sub40Ctrl::Instance()->Refresh();
            // The lead role's option counters are asked once per login.
            Mod4Sub23Ctrl::Instance()->RequestCounters();
            // The module-15 features that keep the main window's marks load their entries.
            Mod15Sub3Ctrl::Instance()->Reload();
            Win110Ctrl::Instance()->Load(false);
            Win112Ctrl::Instance()->Reload();
            // The day's extra task entries, once per login and day (no window waits for them).
            Mod4Sub17Ctrl::Instance()->Open(nullptr);
            // The messages the device keeps for this player (its mail store): an unread one badges
            // Mail at every login, as at the first, not only once the mail window has opened.
            Win104Ctrl::Instance()->LoadStore();
            // The next automatic guide, once the main game was entered.
            if (player->HasFlag(Win56Ctrl::kMainGameFlag))
                Win56Ctrl::Instance()->StartGuide(1, 0, nullptr);
            UIManager::Navigate(kWindowMain, {});
            // The main window belongs to its map: until the server's map entry has put the player on
            // one, the loading window covers it (the entry's end closes it; a connection lost before
            // leaves its notice over the loading window, not over a main window without a map).
            // The map entry is awaited as the answer to the login: a server that stays connected and
            // never sends it times out as any request does, with its notice and the way back to the
            // login, instead of leaving the loading window up for good.
            if (player->GetCurrentMapId() == 0)
            {
                RequestWaitCtrl::ShowLoading();
                RequestWaitCtrl::Instance()->Begin(RequestWaitKind::Network, kMapEntryMain, kMapEntrySub, false, nullptr);
            }
            // The picture notices the player has not seen yet, over the main window.
            Win117Ctrl::Instance()->ShowEntry(0);
            SetAwaitingReply(false);
            // The player's notification choice: the kept token, or an empty one when switched off.
            // The controller is made at start-up; without it there is no token to send.
            if (PushNotifyCtrl::HasInstance())
                PushNotifyCtrl::Instance()->SendPushSetting(!SettingsStore::Instance()->IsOption13Set());
            return;
        }
        case 3:
            SetAwaitingReply(false);
            if (login->IsAutoStart() || LoginCtrl::IsPasswordTextOk(login->Account()))
            {
                // The intro: the login window makes way for the story and the role creation.
                if (IntroFlow::playIntro)
                    IntroFlow::playIntro();
                else
                {
                    UIManager::Close(kWindowLogin);
                    UIManager::Open(kWindowCreateRole, {});
                }
            }
            else
                ShowNotice(Text(28072));
            return;
        default:
        {
            int32_t text;
            switch (result)
            {
                case 2: text = 21307; break;
                case 6: text = 28078; break;
                case 8: text = 28067; break;
                case 9: text = 28077; break;
                case 15: text = 28076; break;
                case 17: text = 28068; break;
                case 19: text = 21522; break;
                case 20: text = 980062; break;
                default: text = 0; break;
            }
            SetAwaitingReply(false);
            ShowErrorDialog(text ? Text(text) : CodeText(result));
            return;
        }
    }
    SetAwaitingReply(false);
}

void NetManager::OnMsg_1_72(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 1)
    {
        UIManager::Close(kWindowCreateRole);
        SettingsStore* settings = SettingsStore::Instance();
        if (settings->IsOption2Set())
        {
            // The device made a role before: the player answers whether to stay with the new role (1)
            // or to leave it for the login (2); the box's close button answers nothing.
            GameUtil::HideMessageBox();
            GameUtil::ShowDialog3(Text(21484), Text(21483), Text(21521), &GameUtil::SendLoginAnswer1, Text(21520),
                                  &GameUtil::SendLoginAnswer2, 0);
        }
        else
        {
            GameUtil::SendLoginAnswer0();
            settings->SetOption2(true);
        }
    }
    else if (result > 1)
    {
        Ref<String> text;
        switch (result)
        {
            case 4: text = Text(28081); break;
            case 6:
            case 8: text = Text(21307); break;
            case 10: text = CodeText(""); break;
            case 11:
            {
                Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
                (*args)[0] = String::Empty();
                text = GameText::GetText(28080, args);
                break;
            }
            default: text = CodeText(result); break;
        }
        ShowNotice(text);
    }
    SetAwaitingReply(false);
}

void NetManager::OnMsg_1_73(NetMessage& m)
{
    SetAwaitingReply(false);
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    SettingsStore* settings = SettingsStore::Instance();
    settings->socialBound = false;
    if (result == 0)
    {
        settings->socialBound = true;
        ShowNotice(Text(20654));
        UIManager::Navigate(kWindowMain, {});
        UIManager::Navigate(53, {});
    }
    else if (result == 1 || result == 2 || result == 10)
        ShowNotice(Text(28071));
}

void NetManager::OnMsg_1_78(NetMessage& m)
{
    if (PacketIO::ReadByte(m.Payload) != 2)
        return;
    Win56Ctrl::Instance()->skipRequested = false;
    SettingsStore::StartLogin();
}

void NetManager::OnMsg_1_80(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    const Ref<String> name = PacketIO::ReadString(b);
    const Ref<String> key = PacketIO::ReadString(b);
    const bool bound = PacketIO::ReadByte(b) != 0;
    if (result == 1)
    {
        LoginCtrl::Instance()->SetAccount(Utf8(name), Utf8(key));
        SettingsStore* settings = SettingsStore::Instance();
        settings->RememberAccount(Utf8(name), Utf8(key));
        settings->showCredentials = bound;
        if (IntroFlow::refreshAccountWindow)
            IntroFlow::refreshAccountWindow();
        // The server pushes the issued account's login reply next: wait for it as for a request.
        RequestWaitCtrl::Instance()->Begin(RequestWaitKind::Network, 1, 71, 1, nullptr);
        return;
    }
    // Any other answer ends the attempt: the login may be tried again.
    SetAwaitingReply(false);
    LoginCtrl::Instance()->SetLoginPending(false);
    if (result < 2)
        return;
    int32_t text;
    switch (result)
    {
        case 2: text = 980063; break;
        case 3: text = 980064; break;
        case 4: text = 980065; break;
        case 6: text = 980062; break;
        default: text = 0; break;
    }
    ShowErrorDialog(text ? Text(text) : CodeText(result));
}

void NetManager::OnMsg_1_86(NetMessage&) {}

void NetManager::OnMsg_1_99(NetMessage& m)
{
    SetAwaitingReply(false);
    const double serverTime = PacketIO::ReadDouble(m.Payload);
    if (serverTime == DBL_MAX)
        return;
    if (!ConfigTables::IsValidServerTime(serverTime))
    {
        RefuseReply(1, 99, "carries an invalid server time");
        return;
    }
    ConfigTables::SetServerTime(serverTime);
}

void NetManager::OnMsg_1_100(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketBuffer& b = m.Payload;
    PacketIO::ReadUInt16(b);
    const uint8_t result = PacketIO::ReadByte(b);
    int32_t text;
    switch (result)
    {
        case 0: text = 28045; break;
        case 1:
        case 2: text = 38228; break;
        case 3: text = 230662; break;
        case 4: text = 230663; break;
        case 5: text = 230664; break;
        case 100: text = 230665; break;
        default: return;
    }
    ShowNotice(Text(text));
}

void NetManager::OnMsg_1_101(NetMessage&) {}
} // namespace Game
