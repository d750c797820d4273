// The friends controller: its model, the profile texts kept in the preferences, the friend
// requests, the replies of (8,3) and (8,12)-(8,15) and the main window's friend badge.
#include "Game/Chat/Win105Ctrl.h"

#include "Game/Chat/ChatServices.h"
#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/WindowCalls.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/PlayerPrefsBindings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Game
{
using namespace System;

namespace
{
// A request carries a list's count in one byte.
constexpr size_t kFriendIdsPerRequest = 255;
// The fifth entry is the test for received gifts waiting: each adds 16 to the gift state.
constexpr uint16_t kFriendGiftTable[16] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768};
constexpr uint8_t kFriendGiftStep = 16;
// A relation's kind: an application another player made to this one, which waits for an answer.
constexpr uint8_t kFriendApplicationReceived = 2;
constexpr uint8_t kFriendGiftMax = 239;
constexpr uint8_t kFriendGiftUnlockEntry = 116;
constexpr uint8_t kFriendCollectLimitEntry = 131;
constexpr const char* kFriendFloatSeparator = " +";
constexpr const char* kFriendCollectSuffix = " +1";
const ZorvoEngine::Color kFriendGreen{146 / 255.0f, 231 / 255.0f, 63 / 255.0f, 1.0f};

bool FriendWindowShown() { return UIManager::IsShown(105); }

void FriendNotice(const Ref<String>& text) { GameUtil::ShowMessage(text, kMessageNotice); }
void FriendNoticeText(int32_t textId) { FriendNotice(GameText::GetText(textId)); }

// Several texts shown as one message.
void FriendNoticeJoined(std::initializer_list<int32_t> ids)
{
    std::u16string joined;
    for (const int32_t id : ids)
        joined += GameText::GetText(id)->View();
    FriendNotice(String::New(joined));
}

template<class R>
int32_t FriendIndexOf(const std::vector<R>& list, uint32_t playerId)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (static_cast<uint32_t>(list[i].Value4) == playerId)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t FriendInfoIndexOf(const std::vector<ChatLine>& list, uint32_t playerId)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (static_cast<uint32_t>(list[i].Value0) == playerId)
            return static_cast<int32_t>(i);
    return -1;
}

template<class T>
const T& FriendField(const FriendOpValue& v)
{
    if (const T* t = std::get_if<T>(&v))
        return *t;
    ThrowInvalidCastException();
}

// The field types an op takes; an op without fields takes none.
std::vector<size_t> FriendOpFields(uint8_t op, size_t given)
{
    constexpr size_t kU32 = 0, kU16 = 1, kU8 = 2, kText = 3;
    switch (op)
    {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8: return {kU32};
        case 2: return {kText};
        case 4:
        case 12: return std::vector<size_t>(given, kU32);
        case 9: return {kText, kText, kText};
        case 11: return {kU32, kU16, kU8};
        default: return {};
    }
}
} // namespace

void Win105Ctrl::Init()
{
    ProfileTexts = DefaultProfileTexts();
}

void Win105Ctrl::Reset()
{
    Relations.clear();
    Infos.clear();
    Recommended.clear();
    PendingApplications.clear();
    InfoCache.clear();
    FriendWindowOpened = false;
    ReturnToTab3 = false;
    FriendCount = 0;
    DetailsPlayerId = 0;
    GiftUnlocked = false;
    DailyCollectUsed = 0;
    MainPanelCtrl::Instance()->FriendBadge = false;
    if (FriendsWindowCalls* view = GetView(); view != nullptr && FriendWindowShown())
        view->HideGiftTabBadge();
    if (GetChatServices().MainWindowLoaded())
        GetChatServices().SetMainBadge(MainBadge::Friend, false);
}

// ---- Requests ----------------------------------------------------------------------------------------

void Win105Ctrl::SendFriendOp(uint8_t op, const std::vector<FriendOpValue>& values)
{
    const std::vector<size_t> fields = FriendOpFields(op, values.size());
    if (values.size() < fields.size())
        ThrowInvalidCastException();
    // Every field is checked before anything is written: a wrong type sends nothing.
    for (size_t i = 0; i < fields.size(); ++i)
        if (values[i].index() != fields[i])
            ThrowInvalidCastException();
    if (op == 4 || op == 12)
    {
        size_t first = 0;
        do
        {
            const size_t count = std::min(kFriendIdsPerRequest, values.size() - first);
            PacketIO::BeginRequest();
            PacketIO::WriteByte(op);
            PacketIO::WriteByte(static_cast<uint8_t>(count));
            for (size_t i = 0; i < count; ++i)
                PacketIO::WriteUInt32(FriendField<uint32_t>(values[first + i]));
            NetManager::SendRequest(8, 12, true);
            first += count;
        } while (first < values.size());
        return;
    }
    PacketIO::BeginRequest();
    PacketIO::WriteByte(op);
    for (size_t i = 0; i < fields.size(); ++i)
        std::visit(
            [](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, uint32_t>)
                    PacketIO::WriteUInt32(v);
                else if constexpr (std::is_same_v<T, uint16_t>)
                    PacketIO::WriteUInt16(v);
                else if constexpr (std::is_same_v<T, uint8_t>)
                    PacketIO::WriteByte(v);
                else
                    PacketIO::WriteString(v ? v : String::Empty());
            },
            values[i]);
    NetManager::SendRequest(8, 12, true);
}

void Win105Ctrl::SendFriendOpForId(uint8_t op, uint32_t playerId) { SendFriendOp(op, {FriendOpValue(playerId)}); }

void Win105Ctrl::SendRelationOp(uint8_t op, uint32_t playerId)
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(op);
    PacketIO::WriteUInt32(playerId);
    NetManager::SendRequest(8, 13, true);
}

void Win105Ctrl::RequestPlayerDetails(uint32_t playerId)
{
    if (playerId == 0 || playerId == PlayerData::Instance()->GetPlayerId())
        return;
    DetailsPlayerId = playerId;
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(105);
    PacketIO::WriteSByte(1);
    PacketIO::WriteUInt32(playerId);
    NetManager::SendRequest(1, 5, true);
}

// ---- Lookups and helpers -----------------------------------------------------------------------------

FriendsWindowCalls* Win105Ctrl::GetView() const { return FriendsWindowCalls::Find(); }

ChatFlagEntry Win105Ctrl::FindRelation(uint32_t playerId) const
{
    const int32_t i = FriendIndexOf(Relations, playerId);
    return i >= 0 ? Relations[static_cast<size_t>(i)] : ChatFlagEntry{};
}

ChatLine Win105Ctrl::FindInfo(uint32_t playerId) const
{
    const int32_t i = FriendInfoIndexOf(Infos, playerId);
    return i >= 0 ? Infos[static_cast<size_t>(i)] : ChatLine{};
}

ChatLine Win105Ctrl::FindCachedInfo(uint32_t playerId) const
{
    const int32_t i = FriendInfoIndexOf(InfoCache, playerId);
    return i >= 0 ? InfoCache[static_cast<size_t>(i)] : ChatLine{};
}

bool Win105Ctrl::TestGiftState(uint16_t state, int32_t index)
{
    if (index == 5)
        return state >= kFriendGiftTable[4];
    return (state & 1) != 0;
}

uint8_t Win105Ctrl::GetIntimacyLevel(uint16_t intimacy) const
{
    // The server's count is kept within the thresholds it sent.
    const int32_t n = std::min<int32_t>(IntimacyLevelCount, kThresholdCount);
    if (n <= 0)
        return 0;
    if (intimacy > IntimacyThresholds[static_cast<size_t>(n - 1)])
        return static_cast<uint8_t>(n);
    int32_t level = 1;
    for (int32_t k = 0; k < n && IntimacyThresholds[static_cast<size_t>(k)] <= intimacy; ++k)
        ++level;
    return static_cast<uint8_t>(std::min(level, n));
}

void Win105Ctrl::SortList(int32_t order)
{
    if (order == 3)
    {
        std::sort(Relations.begin(), Relations.end(), [](const ChatFlagEntry& a, const ChatFlagEntry& b) { return a.Value0 < b.Value0; });
        return;
    }
    if (order != 0 && order != 1)
        return;
    FriendsWindowCalls* view = GetView();
    if (view == nullptr)
        return;
    std::vector<ChatFlagEntry>& entries = view->FriendEntries;
    if (order == 0)
        std::sort(entries.begin(), entries.end(),
                  [](const ChatFlagEntry& a, const ChatFlagEntry& b) { return (a.Value12 & 1) < (b.Value12 & 1); });
    else
        std::sort(entries.begin(), entries.end(), [](const ChatFlagEntry& a, const ChatFlagEntry& b) { return a.Value8 > b.Value8; });
    MoveReceivedFirst();
    view->RefreshFriendItems();
}

void Win105Ctrl::MoveReceivedFirst()
{
    FriendsWindowCalls* view = GetView();
    if (view == nullptr)
        return;
    std::vector<ChatFlagEntry>& entries = view->FriendEntries;
    size_t j = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Value0 == 2)
            std::swap(entries[i], entries[j++]);
}

FriendProfileTexts Win105Ctrl::DefaultProfileTexts()
{
    return FriendProfileTexts{GameText::GetText(20898), GameText::GetText(20900), GameText::GetText(20901)};
}

std::string Win105Ctrl::ProfileTextsKey() const
{
    return std::string(kProfileTextsKeyPrefix) + std::to_string(PlayerData::Instance()->GetPlayerId());
}

std::string Win105Ctrl::ProfileTextsToJson(const FriendProfileTexts& texts)
{
    auto utf8 = [](const Ref<String>& s) { return s ? s->ToUtf8() : std::string(); };
    nlohmann::json j;
    j["Text1"] = utf8(texts.Text1);
    j["Text2"] = utf8(texts.Text2);
    j["Text3"] = utf8(texts.Text3);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Win105Ctrl::ProfileTextsFromJson(const std::string& text, FriendProfileTexts& texts)
{
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return false;
    FriendProfileTexts read;
    Ref<String>* slots[] = {&read.Text1, &read.Text2, &read.Text3};
    const char* names[] = {"Text1", "Text2", "Text3"};
    for (int i = 0; i < 3; ++i)
    {
        const auto it = j.find(names[i]);
        if (it == j.end() || !it->is_string())
            return false;
        *slots[i] = String::New(it->get<std::string>());
    }
    texts = read;
    return true;
}

void Win105Ctrl::LoadProfileTexts()
{
    const Ref<String> stored = ZorvoEngine::PlayerPrefs::GetString(String::New(ProfileTextsKey()), String::Empty());
    FriendProfileTexts texts;
    if (String::IsNullOrEmpty(stored) || !ProfileTextsFromJson(stored->ToUtf8(), texts))
        texts = DefaultProfileTexts();
    ProfileTexts = texts;
}

void Win105Ctrl::SaveProfileTexts()
{
    ZorvoEngine::PlayerPrefs::SetString(String::New(ProfileTextsKey()), String::New(ProfileTextsToJson(ProfileTexts)));
    ShowProfileTexts();
}

void Win105Ctrl::ShowProfileTexts()
{
    FriendsWindowCalls* view = GetView();
    if (view == nullptr)
        return;
    view->SetProfileInput(0, ProfileTexts.Text1);
    view->SetProfileInput(1, ProfileTexts.Text2);
    view->SetProfileInput(2, ProfileTexts.Text3);
}

void Win105Ctrl::QueryGiftUnlock()
{
    GetChatServices().QueryCounter(kFriendGiftUnlockEntry, [](const std::map<uint8_t, uint32_t>& entries) {
        Win105Ctrl::Instance()->OnGiftUnlock(entries);
    });
}

void Win105Ctrl::QueryDailyCollectLimit()
{
    GetChatServices().QueryCounter(kFriendCollectLimitEntry, [](const std::map<uint8_t, uint32_t>& entries) {
        Win105Ctrl::Instance()->OnDailyCollectLimit(entries);
    });
}

void Win105Ctrl::OnGiftUnlock(const std::map<uint8_t, uint32_t>& entries)
{
    const auto it = entries.find(kFriendGiftUnlockEntry);
    if (it != entries.end())
        GiftUnlocked = (it->second & 0xFE00u) != 0;
}

void Win105Ctrl::OnDailyCollectLimit(const std::map<uint8_t, uint32_t>& entries)
{
    const auto it = entries.find(kFriendCollectLimitEntry);
    if (it != entries.end())
        DailyCollectLimit = static_cast<uint8_t>(it->second & 0xFF);
}

// ---- Replies -----------------------------------------------------------------------------------------

void Win105Ctrl::OnRelationList(const std::vector<ChatFlagEntry>& records)
{
    QueryGiftUnlock();
    QueryDailyCollectLimit();
    // Every list replaces both lists, an empty one too.
    Relations.clear();
    PendingApplications.clear();
    FriendCount = 0;
    for (const ChatFlagEntry& r : records)
    {
        if (Relations.size() >= kFriendIdsPerRequest)
            break;
        Relations.push_back(r);
        if (r.Value0 == 3)
            ++FriendCount;
        else if (r.Value0 == 1)
            PendingApplications.push_back(r);
    }
    RefreshBadge();
}

void Win105Ctrl::OnRelationAdded(uint32_t playerId, uint8_t kind)
{
    ChatFlagEntry r{};
    r.Value0 = kind;
    r.Value4 = static_cast<int32_t>(playerId);
    Relations.push_back(r);
    if (kind == 1)
    {
        FriendNoticeJoined({21321, 20703, 28112});
        PendingApplications.push_back(r);
    }
    if (PlayerCardCalls* card = PlayerCardCalls::Find(); card != nullptr && card->IsActive())
        card->RefreshFriendAction();
    FriendsWindowCalls* view = GetView();
    if (view != nullptr && FriendWindowShown())
    {
        const auto rec = std::find(Recommended.begin(), Recommended.end(), playerId);
        if (view->CurrentTab == 3 && rec != Recommended.end())
        {
            Recommended.erase(rec);
            view->OnDataChanged(3);
            return;
        }
        view->OnDataChanged(view->CurrentTab);
        view->Refresh();
    }
    RefreshBadge();
}

void Win105Ctrl::OnFriendAccepted(uint32_t playerId)
{
    if (playerId == 0)
        return;
    const int32_t index = FriendIndexOf(Relations, playerId);
    // A friend already accepted stays as it is.
    if (index >= 0 && Relations[static_cast<size_t>(index)].Value0 != 3)
    {
        ChatFlagEntry r = Relations[static_cast<size_t>(index)];
        Relations.erase(Relations.begin() + index);
        r.Value0 = 3;
        Relations.push_back(r);
        ++FriendCount;
        GetChatServices().CheckCondition(3, FriendCount);
    }
    if (const int32_t pending = FriendIndexOf(PendingApplications, playerId); pending >= 0)
        PendingApplications.erase(PendingApplications.begin() + pending);
    if (FriendsWindowCalls* view = GetView(); view != nullptr && FriendWindowShown())
    {
        // The friends page is built again for the new friend also while another page shows, so that
        // it lists the friend when it is opened (it shows what it was built from).
        if (view->CurrentTab != 1)
            view->OnDataChanged(1);
        view->OnDataChanged(view->CurrentTab);
        view->RequestUnknownInfos();
    }
    RefreshBadge();
}

void Win105Ctrl::OnRelationRemoved(uint32_t playerId)
{
    if (playerId == 0)
        return;
    if (const int32_t index = FriendIndexOf(Relations, playerId); index >= 0)
    {
        if (Relations[static_cast<size_t>(index)].Value0 == 3 && FriendCount > 0)
            --FriendCount;
        Relations.erase(Relations.begin() + index);
    }
    if (const int32_t pending = FriendIndexOf(PendingApplications, playerId); pending >= 0)
        PendingApplications.erase(PendingApplications.begin() + pending);
    // An application refused or a friend with a gift removed no longer waits behind the badge.
    RefreshBadge();
    FriendsWindowCalls* view = GetView();
    if (view == nullptr || !FriendWindowShown())
        return;
    if (view->CurrentTab == 1)
    {
        view->OnDataChanged(1);
        if (!Relations.empty())
            view->SelectTab(1);
        view->RebuildGiftList();
    }
    else if (view->CurrentTab == 3)
        view->OnDataChanged(3);
    view->ShowDetailPopup(false);
}

void Win105Ctrl::OnGiftStateSet(uint32_t playerId, uint8_t state)
{
    if (playerId == 0)
        return;
    std::vector<ChatFlagEntry> moved;
    for (auto it = Relations.begin(); it != Relations.end();)
        if (static_cast<uint32_t>(it->Value4) == playerId)
        {
            ChatFlagEntry r = *it;
            r.Value12 = state;
            moved.push_back(r);
            it = Relations.erase(it);
        }
        else
            ++it;
    Relations.insert(Relations.end(), moved.begin(), moved.end());
    if (FriendsWindowCalls* view = GetView(); view != nullptr && FriendWindowShown())
        view->OnDataChanged(2);
    RefreshBadge();
}

void Win105Ctrl::OnRecommendations(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    Recommended.clear();
    for (uint32_t id : {a, b, c, d})
        if (id != 0 && FriendIndexOf(Relations, id) < 0)
            Recommended.push_back(id);
    if (FriendsWindowCalls* view = GetView())
        view->OnDataChanged(3);
}

void Win105Ctrl::OnPlayerInfos(const std::vector<ChatLine>& records)
{
    FriendsWindowCalls* view = GetView();
    const auto asked = [this](const ChatLine& r) {
        return std::find(MergeInfoIds.begin(), MergeInfoIds.end(), static_cast<uint32_t>(r.Value0)) != MergeInfoIds.end();
    };
    if (!records.empty() && asked(records.front()))
    {
        for (const ChatLine& r : records)
            if (FindCachedInfo(static_cast<uint32_t>(r.Value0)).Value0 == 0 && InfoCache.size() < kFriendIdsPerRequest)
                InfoCache.push_back(r);
        MergeInfoIds.erase(std::remove_if(MergeInfoIds.begin(), MergeInfoIds.end(),
                                          [&records](uint32_t id) {
                                              return std::any_of(records.begin(), records.end(),
                                                                 [id](const ChatLine& r) { return static_cast<uint32_t>(r.Value0) == id; });
                                          }),
                           MergeInfoIds.end());
        if (view != nullptr)
            view->Refresh();
        return;
    }
    Infos.assign(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(std::min(records.size(), kFriendIdsPerRequest)));
    if (view != nullptr && FriendWindowShown())
        view->SelectTab(view->CurrentTab);
}

void Win105Ctrl::UpdateRelation(uint32_t playerId, FriendChange change, uint16_t value)
{
    const int32_t index = FriendIndexOf(Relations, playerId);
    if (index < 0)
        return;
    ChatFlagEntry& r = Relations[static_cast<size_t>(index)];
    FriendsWindowCalls* view = GetView();
    const bool shown = view != nullptr && FriendWindowShown();
    switch (change)
    {
        case FriendChange::Intimacy:
        {
            const int32_t delta = static_cast<int32_t>(value) - static_cast<int32_t>(r.Value8);
            r.Value8 = value;
            // The row's bond level follows at once (a gift of the player's or of the friend's).
            if (shown)
                view->OnDataChanged(1);
            if (shown && view->GiftFloatPending)
            {
                const std::string text = GameText::GetText(20918)->ToUtf8() + kFriendFloatSeparator + std::to_string(delta);
                GetChatServices().EnqueueFloatText(String::New(text), kFriendGreen, view->GiftButtonPosition);
                GetChatServices().OpenFloatTexts();
                view->GiftFloatPending = false;
            }
            break;
        }
        case FriendChange::GiftSent:
            r.Value12 = static_cast<uint8_t>(r.Value12 + 1);
            if (shown)
                view->OnDataChanged(1);
            break;
        case FriendChange::GiftCollected:
            // A gift is taken off only while one waits: the state never wraps.
            if (r.Value12 >= kFriendGiftStep)
                r.Value12 = static_cast<uint8_t>(r.Value12 - kFriendGiftStep);
            if (shown)
            {
                const std::string text = GameText::GetText(21274)->ToUtf8() + kFriendCollectSuffix;
                GetChatServices().EnqueueFloatText(String::New(text), kFriendGreen, ZorvoEngine::Vector3{-5, 0, 0});
                GetChatServices().OpenFloatTexts();
                view->OnDataChanged(2);
            }
            RefreshBadge();
            break;
        case FriendChange::GiftReceived:
            if (r.Value12 <= kFriendGiftMax)
                r.Value12 = static_cast<uint8_t>(r.Value12 + kFriendGiftStep);
            if (shown)
            {
                view->OnDataChanged(1);
                view->RebuildGiftList();
            }
            RefreshBadge();
            break;
    }
}

void Win105Ctrl::OnProfileTextsSaved()
{
    if (FriendsWindowCalls* view = GetView())
    {
        Ref<String>* stored[] = {&ProfileTexts.Text1, &ProfileTexts.Text2, &ProfileTexts.Text3};
        for (int32_t i = 0; i < 3; ++i)
        {
            const Ref<String> input = view->GetProfileInput(i);
            if (!String::Equals(input, *stored[i]))
                *stored[i] = input;
        }
    }
    SaveProfileTexts();
    FriendNoticeJoined({20895, 21223, 28112});
}

void Win105Ctrl::OnGiftItemNotice()
{
    if (FriendsWindowCalls* view = GetView(); view != nullptr && FriendWindowShown())
        view->OnDataChanged(1);
    FriendNoticeJoined({20909, 20009});
}

void Win105Ctrl::OnItemGiven()
{
    FriendsWindowCalls* view = GetView();
    if (view == nullptr || !FriendWindowShown())
        return;
    const int32_t left = GameUtil::CountItem(view->GiftItemId);
    // Filled by the texts' one rule, so that the gifts left read as well for one as for many.
    const Ref<String> text = GameText::GetTextWith(210159, view->GiftItemName ? view->GiftItemName : String::Empty(),
                                                   static_cast<int32_t>(view->GiftCount), static_cast<int32_t>(left));
    FriendNotice(text);
}

void Win105Ctrl::OnDailyCollectUsed(uint8_t count)
{
    DailyCollectUsed = count;
    if (FriendsWindowCalls* view = GetView(); view != nullptr && FriendWindowShown())
        view->UpdateCollectCounter();
}

void Win105Ctrl::OnFriendError(uint8_t code)
{
    FriendsWindowCalls* view = GetView();
    const bool shown = view != nullptr && FriendWindowShown();
    switch (code)
    {
        case 1: FriendNoticeText(220007); break;
        case 2:
        case 20: FriendNoticeText(210160); break;
        case 3: FriendNoticeText(210148); break;
        case 4: FriendNoticeText(210586); break;
        case 7: FriendNoticeText(210587); break;
        case 8: FriendNoticeText(210588); break;
        case 9:
            if (shown)
            {
                // The box asks whether to find gift items in the shop: its button says it goes there
                // and leads to the shop, as the window's own box of the same question does.
                GameUtil::ShowDialog(GameText::GetText(20903), GameText::GetText(21086), GameText::GetText(20004),
                                     [] {
                                         if (FriendsWindowCalls* v = FriendsWindowCalls::Find())
                                             v->OnDialogButton(3);
                                     },
                                     0);
                break;
            }
            LogString("Friend reply: result 9 while window 105 is not shown");
            break;
        case 13: FriendNoticeText(210046); break;
        case 14:
            if (shown)
                view->Refresh();
            break;
        case 17: FriendNoticeText(210163); break;
        case 18: FriendNoticeText(210589); break;
        case 19: FriendNoticeText(210164); break;
        case 21:
        case 22: FriendNoticeText(210247); break;
        case 23: FriendNoticeText(210590); break;
        default: break;
    }
}

bool Win105Ctrl::HasWaitingGift() const
{
    return std::any_of(Relations.begin(), Relations.end(), [](const ChatFlagEntry& r) { return TestGiftState(r.Value12, 5); });
}

bool Win105Ctrl::HasWaitingApplication() const
{
    // Kind 2: an application another player made to this one (kind 1 is one this player sent).
    return std::any_of(Relations.begin(), Relations.end(), [](const ChatFlagEntry& r) { return r.Value0 == 2; });
}

void Win105Ctrl::RefreshBadge()
{
    MainPanelCtrl* panel = MainPanelCtrl::Instance();
    ChatServices& services = GetChatServices();
    // The gifts tab wears the gifts' badge; the friends entry lights for a gift to collect and for
    // an application to answer alike (the friends tab lists it with its Accept).
    const bool gift = HasWaitingGift();
    panel->FriendBadge = gift || HasWaitingApplication();
    panel->Refresh();
    if (services.MainWindowLoaded())
        services.SetMainBadge(MainBadge::Friend, panel->FriendBadge);
    if (FriendsWindowCalls* view = GetView(); view != nullptr && FriendWindowShown() && !gift)
        view->HideGiftTabBadge();
}

GAME_DEFINE_CLASS(Win105Ctrl) {}
} // namespace Game
