// The mail controller: the device store of messages, the system mails and letters of the server,
// the mail requests and results, and the mail badge.
#include "Game/Chat/Win104Ctrl.h"

#include "Game/Chat/ChatServices.h"
#include "Game/Chat/StoredIds.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/PlayerPrefsBindings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kMailNotFoundText = 210046;
constexpr int32_t kMailDeletedText = 210552;

uint32_t MailOwnId() { return PlayerData::Instance()->GetPlayerId(); }

bool MailShown() { return UIManager::IsShown(104); }

std::string MailUtf8(const Ref<String>& s) { return s ? s->ToUtf8() : std::string(); }

nlohmann::json MailParamsJson(const Win104Ids& p)
{
    nlohmann::json args = nlohmann::json::array();
    if (p.Ids)
        for (uint32_t v : *p.Ids)
            args.push_back(v);
    return {{"Kind", p.Value0}, {"TitleTextId", p.Value4}, {"BodyTextId", p.Value8}, {"Args", args}};
}

nlohmann::json MailEntryJson(const Win104Entry& e)
{
    const Win104Item& m = e.Item;
    return {{"EntryNo", e.Value0},
            {"Message",
             {{"ReceiverId", m.Value0},
              {"Params", MailParamsJson(m.Ids)},
              {"SentAt", Win104Ctrl::OleDaysOf(m.Value32)},
              {"Text", MailUtf8(m.Text)}}},
            {"SenderName", MailUtf8(e.Text)},
            {"IsRead", static_cast<bool>(e.Flag)}};
}

template<class T>
bool MailRead(const nlohmann::json& j, const char* name, T& out)
{
    const auto it = j.find(name);
    if (it == j.end())
        return false;
    if constexpr (std::is_same_v<T, bool>)
    {
        if (!it->is_boolean())
            return false;
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        if (!it->is_number())
            return false;
    }
    else if constexpr (std::is_integral_v<T>)
    {
        if (!it->is_number_integer())
            return false;
        const int64_t v = it->get<int64_t>();
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) || v > static_cast<int64_t>(std::numeric_limits<T>::max()))
            return false;
    }
    else if (!it->is_string())
        return false;
    out = it->get<T>();
    return true;
}

bool MailEntryFromJson(const nlohmann::json& j, Win104Entry& e)
{
    if (!j.is_object())
        return false;
    e = NewRecord<Win104Entry>();
    int64_t entryNo = 0;
    std::string senderName;
    bool isRead = false;
    const auto message = j.find("Message");
    if (!MailRead(j, "EntryNo", entryNo) || !MailRead(j, "SenderName", senderName) || !MailRead(j, "IsRead", isRead) ||
        message == j.end() || !message->is_object())
        return false;
    Win104Item& m = e.Item;
    int32_t receiver = 0;
    double sentAt = 0;
    std::string text;
    const auto params = message->find("Params");
    if (!MailRead(*message, "ReceiverId", receiver) || !MailRead(*message, "SentAt", sentAt) ||
        !MailRead(*message, "Text", text) || params == message->end() || !params->is_object())
        return false;
    uint8_t kind = 0;
    int32_t title = 0, body = 0;
    const auto args = params->find("Args");
    if (!MailRead(*params, "Kind", kind) || !MailRead(*params, "TitleTextId", title) || !MailRead(*params, "BodyTextId", body) ||
        args == params->end() || !args->is_array() || args->size() != 3)
        return false;
    for (size_t i = 0; i < 3; ++i)
    {
        const nlohmann::json& a = (*args)[i];
        if (!a.is_number_unsigned() || a.get<uint64_t>() > UINT32_MAX)
            return false;
        (*m.Ids.Ids)[static_cast<int32_t>(i)] = a.get<uint32_t>();
    }
    e.Value0 = entryNo;
    e.Text = String::New(senderName);
    e.Flag = isRead;
    m.Value0 = receiver;
    m.Value32 = Win104Ctrl::OleBitsOf(sentAt);
    m.Text = String::New(text);
    m.Ids.Value0 = kind;
    m.Ids.Value4 = title;
    m.Ids.Value8 = body;
    return true;
}

// Entries compare equal when every field does (the first equal entry is the one removed).
bool MailSame(const Win104Entry& a, const Win104Entry& b) { return MailEntryJson(a) == MailEntryJson(b); }

int32_t MailWholeDays(TimeSpan span) { return span.get_Days(); }
} // namespace

// ---- Dates -------------------------------------------------------------------------------------------

double Win104Ctrl::OleDaysOf(int64_t bits)
{
    double days = 0;
    std::memcpy(&days, &bits, sizeof days);
    return days;
}

int64_t Win104Ctrl::OleBitsOf(double days)
{
    int64_t bits = 0;
    std::memcpy(&bits, &days, sizeof bits);
    return bits;
}

DateTime Win104Ctrl::FromOleDays(double days) { return GameUtil::RecordDate(days); }

TimeSpan Win104Ctrl::GetTimeLeftAt(double sentAt, DateTime now)
{
    const DateTime sent = FromOleDays(sentAt);
    const int64_t endTicks = sent.get_Ticks() + static_cast<int64_t>(kMessageDays * TimeSpan::TicksPerDay);
    return TimeSpan::FromTicks(endTicks - now.get_Ticks());
}

TimeSpan Win104Ctrl::GetTimeLeft(double sentAt) { return GetTimeLeftAt(sentAt, ConfigTables::GetServerTime()); }

MailWindowCalls* Win104Ctrl::GetView() const { return MailWindowCalls::Find(); }

int32_t Win104Ctrl::CurrentTab() const
{
    MailWindowCalls* view = GetView();
    return view != nullptr ? view->CurrentTab : 0;
}

void Win104Ctrl::AdjustMessageCount(int32_t delta)
{
    if (MailWindowCalls* view = GetView(); view != nullptr && MailShown())
        view->SetMessageCount(static_cast<int32_t>(VisibleMessages.size()) + delta);
}

// ---- The device store --------------------------------------------------------------------------------

std::string Win104Ctrl::StoreToJson(const MailStore& store)
{
    nlohmann::json messages = nlohmann::json::array();
    for (const Win104Entry& e : store.Messages)
        messages.push_back(MailEntryJson(e));
    nlohmann::json j = nlohmann::json::object();
    j["OwnerIds"] = store.OwnerIds;
    j["Messages"] = std::move(messages);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Win104Ctrl::StoreFromJson(const std::string& text, MailStore& store)
{
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return false;
    const auto owners = j.find("OwnerIds");
    const auto messages = j.find("Messages");
    if (owners == j.end() || !owners->is_array() || messages == j.end() || !messages->is_array())
        return false;
    MailStore read;
    if (!ReadStoredIds(*owners, read.OwnerIds))
        return false;
    for (const nlohmann::json& m : *messages)
    {
        Win104Entry e;
        if (!MailEntryFromJson(m, e))
            return false;
        read.Messages.push_back(e);
    }
    store = std::move(read);
    return true;
}

void Win104Ctrl::LoadStore()
{
    const Ref<String> key = String::New(kStoreKey);
    const Ref<String> text = ZorvoEngine::PlayerPrefs::GetString(key, String::Empty());
    MailStore store;
    if (!String::IsNullOrEmpty(text) && !StoreFromJson(text->ToUtf8(), store))
    {
        // The unreadable text is kept once under its own key before the next save writes over it.
        const Ref<String> backupKey = String::New(kStoreBackupKey);
        if (String::IsNullOrEmpty(ZorvoEngine::PlayerPrefs::GetString(backupKey, String::Empty())))
            ZorvoEngine::PlayerPrefs::SetString(backupKey, text);
        LogString("The mail store could not be read; it starts empty.");
        store = MailStore{};
    }
    Store = std::move(store);
    PruneAndSave(false);
}

void Win104Ctrl::PruneAndSave(bool refreshWindow)
{
    // Messages go once their whole days left by the server clock are negative.
    const DateTime now = ConfigTables::GetServerTime();
    std::erase_if(Store.Messages, [now](const Win104Entry& e) {
        return MailWholeDays(GetTimeLeftAt(OleDaysOf(e.Item.Value32), now)) < 0;
    });
    // One owner per message, in store order.
    Store.OwnerIds.clear();
    for (const Win104Entry& e : Store.Messages)
        Store.OwnerIds.push_back(static_cast<uint32_t>(e.Item.Value0));
    ZorvoEngine::PlayerPrefs::SetString(String::New(kStoreKey), String::New(StoreToJson(Store)));
    RebuildMine(refreshWindow);
}

void Win104Ctrl::RebuildMine(bool refreshWindow)
{
    MyMessages.clear();
    const uint32_t own = MailOwnId();
    for (const Win104Entry& e : Store.Messages)
        if (static_cast<uint32_t>(e.Item.Value0) == own)
            MyMessages.push_back(e);
    RebuildVisible(refreshWindow);
}

void Win104Ctrl::RebuildVisible(bool refreshWindow)
{
    VisibleMessages.clear();
    // Shown by the device's clock.
    const DateTime local = DateTime::get_Now();
    for (const Win104Entry& e : MyMessages)
        if (MailWholeDays(GetTimeLeftAt(OleDaysOf(e.Item.Value32), local)) >= 1)
            VisibleMessages.push_back(e);
    if (refreshWindow && MailShown())
        if (MailWindowCalls* view = GetView())
            view->RefreshTab();
}

// ---- Messages ----------------------------------------------------------------------------------------

void Win104Ctrl::OnMessage(const Win104Item& message)
{
    Store.OwnerIds.push_back(MailOwnId());
    int64_t largest = 0;
    for (const Win104Entry& e : Store.Messages)
        largest = std::max(largest, e.Value0);
    Win104Entry entry = NewRecord<Win104Entry>();
    entry.Value0 = largest + 1;
    entry.Item = message;
    entry.Text = String::Empty();
    entry.Flag = false;
    Store.Messages.insert(Store.Messages.begin(), entry);
    if (message.Ids.Value0 == 1)
    {
        PacketIO::BeginRequest();
        PacketIO::WriteByte(104);
        PacketIO::WriteByte(1);
        PacketIO::WriteUInt32(message.Ids.Ids ? (*message.Ids.Ids)[0] : 0);
        NetManager::SendRequest(1, 5, true);
    }
    // A player's message is saved at once too; its sender's name follows when the summary comes.
    AdjustMessageCount(1);
    PruneAndSave(true);
    RefreshBadge();
}

void Win104Ctrl::OnSenderInfo(const PlayerBrief& brief)
{
    for (Win104Entry& e : Store.Messages)
        if (e.Item.Ids.Ids && static_cast<int32_t>((*e.Item.Ids.Ids)[0]) == brief.PlayerId)
        {
            e.Text = brief.Name ? brief.Name : String::Empty();
            break;
        }
    AdjustMessageCount(1);
    PruneAndSave(true);
    RefreshBadge();
}

Win104Entry Win104Ctrl::FindMessage(int32_t entryNo) const
{
    for (const Win104Entry& e : Store.Messages)
        if (e.Value0 == entryNo)
            return e;
    return Win104Entry{};
}

Win104DetailEntry Win104Ctrl::FindSystemMail(int32_t entryNo) const
{
    for (const Win104DetailEntry& e : SystemMails)
        if (e.Value0 == entryNo)
            return e;
    return Win104DetailEntry{};
}

Win104NoteEntry Win104Ctrl::FindLetter(int32_t entryNo) const
{
    for (const Win104NoteEntry& e : LetterMails)
        if (e.Value0 == entryNo)
            return e;
    return Win104NoteEntry{};
}

void Win104Ctrl::DeleteEntry(int32_t entryNo)
{
    const int32_t tab = CurrentTab();
    if (tab == 2)
    {
        const Win104Entry found = FindMessage(entryNo);
        if (found.Value0 == 0)
        {
            TextArgs::NoticeText(kMailNotFoundText);
            return;
        }
        const auto it = std::find_if(Store.Messages.begin(), Store.Messages.end(), [&](const Win104Entry& e) { return MailSame(e, found); });
        if (it != Store.Messages.end())
            Store.Messages.erase(it);
        AdjustMessageCount(-1);
        PruneAndSave(true);
    }
    else if (tab == 1)
    {
        const auto it = std::find_if(SystemMails.begin(), SystemMails.end(),
                                     [entryNo](const Win104DetailEntry& e) { return e.Value0 == entryNo; });
        if (it == SystemMails.end() || it->Value0 == 0)
        {
            TextArgs::NoticeText(kMailNotFoundText);
            return;
        }
        SystemMails.erase(it);
        AdjustMessageCount(-1);
    }
    else
        TextArgs::NoticeText(kMailNotFoundText);
}

void Win104Ctrl::DeleteReadMessages()
{
    if (CurrentTab() == 2)
    {
        for (const Win104Entry& read : VisibleMessages)
        {
            if (!read.Flag)
                continue;
            const auto it = std::find_if(Store.Messages.begin(), Store.Messages.end(), [&](const Win104Entry& e) { return MailSame(e, read); });
            if (it != Store.Messages.end())
                Store.Messages.erase(it);
            const auto mine = std::find_if(MyMessages.begin(), MyMessages.end(), [&](const Win104Entry& e) { return MailSame(e, read); });
            if (mine != MyMessages.end())
                MyMessages.erase(mine);
        }
        VisibleMessages.clear();
    }
    TextArgs::NoticeText(kMailDeletedText);
    if (MailWindowCalls* view = GetView(); view != nullptr && MailShown())
        view->RefreshAll();
    PruneAndSave(true);
}

void Win104Ctrl::MarkRead(int32_t entryNo)
{
    const int32_t tab = CurrentTab();
    if (tab == 2)
    {
        const auto it = std::find_if(Store.Messages.begin(), Store.Messages.end(), [entryNo](const Win104Entry& e) { return e.Value0 == entryNo; });
        if (it == Store.Messages.end() || entryNo == 0)
        {
            TextArgs::NoticeText(kMailNotFoundText);
            return;
        }
        it->Flag = true;
        PruneAndSave(false);
    }
    else if (tab == 1)
    {
        const auto it = std::find_if(SystemMails.begin(), SystemMails.end(), [entryNo](const Win104DetailEntry& e) { return e.Value0 == entryNo; });
        if (it == SystemMails.end() || entryNo == 0)
        {
            TextArgs::NoticeText(kMailNotFoundText);
            return;
        }
        it->Flag = true;
        if (MailWindowCalls* view = GetView(); view != nullptr && MailShown())
            view->RefreshTab();
    }
    else
        TextArgs::NoticeText(kMailNotFoundText);
}

// ---- System mails and letters ------------------------------------------------------------------------

void Win104Ctrl::AddSystemMail(const Win104Detail& mail)
{
    Win104DetailEntry entry = NewRecord<Win104DetailEntry>();
    entry.Value0 = static_cast<int64_t>(SystemMails.size()) + 1;
    entry.Detail = mail;
    entry.Flag = false;
    SystemMails.push_back(entry);
    if (MailWindowCalls* view = GetView(); view != nullptr && MailShown())
        view->RefreshTab();
    RefreshBadge();
}

void Win104Ctrl::AddLetter(const Win104Note& letter)
{
    Win104NoteEntry entry = NewRecord<Win104NoteEntry>();
    entry.Value0 = static_cast<int64_t>(LetterMails.size()) + 1;
    entry.Note = letter;
    entry.Flag = false;
    LetterMails.push_back(entry);
    if (MailWindowCalls* view = GetView(); view != nullptr && MailShown())
        view->RefreshTab();
    RefreshBadge();
}

void Win104Ctrl::OnSystemMailResult(uint32_t mailId, uint8_t code)
{
    switch (code)
    {
        case 0:
        {
            const auto it = std::find_if(SystemMails.begin(), SystemMails.end(),
                                         [mailId](const Win104DetailEntry& e) { return static_cast<uint32_t>(e.Detail.Value8) == mailId; });
            if (it != SystemMails.end())
                SystemMails.erase(it);
            if (MailWindowCalls* view = GetView(); view != nullptr && MailShown())
                view->RefreshTab();
            break;
        }
        case 1: TextArgs::NoticeText(28138); break;
        case 2: TextArgs::NoticeText(980076); break;
        case 3: TextArgs::NoticeText(980077); break;
        case 4: TextArgs::NoticeText(28008); break;
        default: break;
    }
}

void Win104Ctrl::OnLetterResult(uint32_t letterId, uint8_t code)
{
    switch (code)
    {
        case 0:
        {
            const auto it = std::find_if(LetterMails.begin(), LetterMails.end(),
                                         [letterId](const Win104NoteEntry& e) { return static_cast<uint32_t>(e.Note.Value4) == letterId; });
            if (it != LetterMails.end())
                LetterMails.erase(it);
            if (MailWindowCalls* view = GetView(); view != nullptr && MailShown())
                view->RefreshTab();
            break;
        }
        case 1: TextArgs::NoticeText(28138); break;
        case 2:
        case 3: TextArgs::NoticeText(210584); break;
        case 4: TextArgs::NoticeText(28008); break;
        default: break;
    }
}

void Win104Ctrl::DeleteReadLetters()
{
    std::vector<uint32_t> ids;
    for (const Win104NoteEntry& e : LetterMails)
    {
        if (!e.Flag)
            continue;
        bool empty = true;
        if (e.Note.Pairs)
            for (const ShortIntPair& item : *e.Note.Pairs)
                empty = empty && item.Value0 == 0;
        if (empty)
            ids.push_back(static_cast<uint32_t>(e.Note.Value4));
    }
    // The count travels in one byte: a longer list goes in several requests (an empty list in one).
    size_t first = 0;
    do
    {
        const size_t count = std::min<size_t>(255, ids.size() - first);
        PacketIO::BeginRequest();
        PacketIO::WriteByte(4);
        PacketIO::WriteByte(static_cast<uint8_t>(count));
        for (size_t i = 0; i < count; ++i)
            PacketIO::WriteUInt32(ids[first + i]);
        NetManager::SendRequest(8, 11, true);
        first += count;
    } while (first < ids.size());
    TextArgs::NoticeText(kMailDeletedText);
    if (MailWindowCalls* view = GetView(); view != nullptr && MailShown())
        view->RefreshAll();
}

void Win104Ctrl::OnSendResult(uint8_t code)
{
    switch (code)
    {
        case 0:
            if (MailWindowCalls* view = GetView())
                view->CloseCompose(1);
            TextArgs::NoticeText(210585);
            break;
        case 1:
        case 3: TextArgs::NoticeText(210584); break;
        case 2: TextArgs::NoticeText(220007); break;
        case 4: TextArgs::NoticeText(90005); break;
        default: break;
    }
}

void Win104Ctrl::OnPlayerLookup(uint8_t titleCode, const Ref<String>& name)
{
    MailWindowCalls* view = GetView();
    if (view == nullptr || !MailShown())
        return;
    view->SetBodyText(GameText::GetTextWith(view->LookupTextId, GameUtil::GetTitleText(titleCode),
                                     name ? name : String::Empty()));
}

void Win104Ctrl::SetFriendInfos(const std::vector<ChatLine>& infos)
{
    if (infos.empty())
        return;
    FriendInfos = infos;
    HasFriendInfos = true;
    if (MailWindowCalls* view = GetView(); view != nullptr && MailShown())
        view->RefreshFriendList();
}

void Win104Ctrl::RequestMailLists()
{
    PacketIO::BeginRequest();
    NetManager::SendRequest(10, 11, true);
}

bool Win104Ctrl::HasWaiting(int32_t tab) const
{
    switch (tab)
    {
    case 1: return !SystemMails.empty();
    case 2:
    {
        const uint32_t own = MailOwnId();
        return std::any_of(Store.Messages.begin(), Store.Messages.end(),
                           [own](const Win104Entry& e) { return static_cast<uint32_t>(e.Item.Value0) == own && !e.Flag; });
    }
    case 3: return !LetterMails.empty();
    default: return false;
    }
}

void Win104Ctrl::RefreshBadge()
{
    const bool on = HasWaiting(1) || HasWaiting(2) || HasWaiting(3);
    ChatServices& services = GetChatServices();
    if (services.MainWindowLoaded())
        services.SetMainBadge(MainBadge::Mail, on);
}

void Win104Ctrl::Reset()
{
    MyMessages.clear();
    VisibleMessages.clear();
    SystemMails.clear();
    LetterMails.clear();
    Store.Messages.clear();
    RefreshBadge();
}

GAME_DEFINE_CLASS(Win104Ctrl) {}
} // namespace Game
