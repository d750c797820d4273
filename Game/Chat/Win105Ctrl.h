#pragma once
// The friends feature (window 105): the player's relations (applications sent, applications
// received, friends), the public infos of the players the window lists, the recommended players,
// the intimacy thresholds, the daily gift counters and the player's three profile texts kept per
// account in the preferences; the requests (8,12), (8,13) and (1,5) of purpose 105, the replies of
// (8,3) and (8,12)-(8,15), and the main window's friend badge.
//
// Relations: Value0 kind (1 sent, 2 received, 3 friend), Value4 player id, Value8 intimacy,
// Value10 extra, Value12 gift state (bit 0: today's gift sent; +16 per gift received and not yet
// collected). Infos: Value0 player id, Name, Value16 level, Value18 rank code, Value20 role id,
// Text/Text2/Text3 the profile texts, Flag online, Value56 last seen (the OLE day count's bits).

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Game
{
class FriendsWindowCalls;

struct FriendProfileTexts
{
    System::Ref<System::String> Text1;
    System::Ref<System::String> Text2;
    System::Ref<System::String> Text3;
};

// A field of a friend request, as its caller boxes it.
using FriendOpValue = std::variant<uint32_t, uint16_t, uint8_t, System::Ref<System::String>>;

// The four kinds of change of reply (8,12) codes 5, 7 and 12.
enum class FriendChange : int32_t
{
    Intimacy = 0,
    GiftSent = 1,
    GiftCollected = 2,
    GiftReceived = 3,
};

class Win105Ctrl final : public Singleton<Win105Ctrl>
{
    ZORVO_CLASS(Win105Ctrl, Singleton<Win105Ctrl>)

public:
    static constexpr int32_t kThresholdCount = 14;
    static constexpr const char* kProfileTextsKeyPrefix = "FriendProfileTexts";

    bool FriendWindowOpened = false;
    bool ReturnToTab3 = false;
    std::vector<ChatFlagEntry> Relations;
    std::vector<ChatLine> Infos;
    std::vector<uint32_t> Recommended;
    std::vector<ChatFlagEntry> PendingApplications;
    std::vector<ChatLine> InfoCache;
    uint16_t FriendCount = 0;
    std::array<uint16_t, kThresholdCount> IntimacyThresholds{};
    uint8_t IntimacyLevelCount = 0;
    // The players whose infos the window asked for to keep in InfoCache (the suggestions and the
    // own applications): a reply naming them is merged there; any other reply (the friends' infos)
    // becomes Infos. Both requests can be on their way at once.
    std::vector<uint32_t> MergeInfoIds;
    uint8_t DailyCollectLimit = 0;
    uint8_t DailyCollectUsed = 0;
    uint32_t DetailsPlayerId = 0;
    bool GiftUnlocked = false;
    FriendProfileTexts ProfileTexts;

    void Init() override;
    void Reset();

    // ---- Requests ----
    // Module 8 sub 12: the op byte and its fields; a field of the wrong type throws
    // InvalidCastException and nothing is sent. Id lists longer than 255 go in several requests.
    static void SendFriendOp(uint8_t op, const std::vector<FriendOpValue>& values);
    static void SendFriendOpForId(uint8_t op, uint32_t playerId);
    static void SendRelationOp(uint8_t op, uint32_t playerId);
    void RequestPlayerDetails(uint32_t playerId);

    // ---- Lookups and helpers ----
    FriendsWindowCalls* GetView() const;
    ChatFlagEntry FindRelation(uint32_t playerId) const;
    ChatLine FindInfo(uint32_t playerId) const;
    ChatLine FindCachedInfo(uint32_t playerId) const;
    static bool TestGiftState(uint16_t state, int32_t index);
    uint8_t GetIntimacyLevel(uint16_t intimacy) const;
    void SortList(int32_t order);
    void MoveReceivedFirst();
    std::string ProfileTextsKey() const;
    void LoadProfileTexts();
    void SaveProfileTexts();
    void ShowProfileTexts();
    static FriendProfileTexts DefaultProfileTexts();
    static std::string ProfileTextsToJson(const FriendProfileTexts& texts);
    static bool ProfileTextsFromJson(const std::string& text, FriendProfileTexts& texts);
    void QueryGiftUnlock();
    void QueryDailyCollectLimit();
    void OnGiftUnlock(const std::map<uint8_t, uint32_t>& entries);
    void OnDailyCollectLimit(const std::map<uint8_t, uint32_t>& entries);
    void ClearRelations() { Relations.clear(); }
    void ClearInfos() { Infos.clear(); }

    // ---- Replies ----
    // Also SetRelations.
    void OnRelationList(const std::vector<ChatFlagEntry>& records);
    // Also AddRelation.
    void OnRelationAdded(uint32_t playerId, uint8_t kind);
    // Also PromoteRelation.
    void OnFriendAccepted(uint32_t playerId);
    // Also RemoveRelation.
    void OnRelationRemoved(uint32_t playerId);
    // Also SetStatus.
    void OnGiftStateSet(uint32_t playerId, uint8_t state);
    // Also SetPinned.
    void OnRecommendations(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    // Also SetContactList.
    void OnPlayerInfos(const std::vector<ChatLine>& records);
    void UpdateRelation(uint32_t playerId, FriendChange change, uint16_t value);
    // Also SyncInputs.
    void OnProfileTextsSaved();
    // Also OnCleared.
    void OnGiftItemNotice();
    // Also ShowGiftCount.
    void OnItemGiven();
    // Also SetMode.
    void OnDailyCollectUsed(uint8_t count);
    // Also ShowResult.
    void OnFriendError(uint8_t code);
    // What waits for the player: a gift to collect (the gifts tab's badge), an application to answer
    // (the friends tab's); the friends entry's badge lights for either.
    bool HasWaitingGift() const;
    bool HasWaitingApplication() const;
    void RefreshBadge();
};
} // namespace Game
