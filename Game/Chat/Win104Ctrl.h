#pragma once
// The mailbox (window 104): system mails held by the server (tab 1), messages kept only on the
// device in the preferences as JSON (tab 2, the messages of every player who played on the device,
// each living 8 days), and letters held by the server (tab 3); the friends' infos of the recipient
// picker; the results of sending a message and of a player lookup; the main window's mail badge.
//
// Records (the wire's): a message's parameters Win104Ids (Value0 kind, Value4 title text id, Value8
// body text id, Ids the three arguments), a message Win104Item (Value0 receiver id, Ids, Value32
// the sending time's OLE day count as bits, Text), a stored message Win104Entry (Value0 entry number,
// Item, Text the sender's name, Flag read); a system mail Win104Detail (Value0 reward-group flag,
// Value4 reserved, Value8 mail id, Value16 sending time, Ids, Pairs the four attachments, each a
// ShortIntPair of item id Value0 and count Value4) and its entry Win104DetailEntry; a letter
// Win104Note (Value0 reserved, Value4 letter id, Value8 sending time, Text title, Text2 body, Pairs)
// and its entry Win104NoteEntry.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Records/PlayerRecords.h"
#include "Platform/Managed/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
class MailWindowCalls;

// The unit the device stores: the owners of the messages and the messages, newest first.
struct MailStore
{
    std::vector<uint32_t> OwnerIds;
    std::vector<Win104Entry> Messages;
};

class Win104Ctrl final : public Singleton<Win104Ctrl>
{
    ZORVO_CLASS(Win104Ctrl, Singleton<Win104Ctrl>)

public:
    static constexpr const char* kStoreKey = "MailStore";
    // A store text that could not be read is kept here once, before it is written over.
    static constexpr const char* kStoreBackupKey = "MailStoreUnreadable";
    static constexpr double kMessageDays = 8;

    MailStore Store;
    std::vector<Win104Entry> MyMessages;
    std::vector<Win104Entry> VisibleMessages;
    std::vector<Win104DetailEntry> SystemMails;
    std::vector<Win104NoteEntry> LetterMails;
    std::vector<ChatLine> FriendInfos;
    bool HasFriendInfos = false;

    void LoadStore();
    void PruneAndSave(bool refreshWindow);
    void RebuildMine(bool refreshWindow);
    void RebuildVisible(bool refreshWindow);
    // (sending time + 8 days) - server time.
    static System::TimeSpan GetTimeLeft(double sentAt);
    static System::TimeSpan GetTimeLeftAt(double sentAt, System::DateTime now);
    // An OLE day count as a date; a count that is no date gives the empty date.
    static System::DateTime FromOleDays(double days);
    static double OleDaysOf(int64_t bits);
    static int64_t OleBitsOf(double days);
    MailWindowCalls* GetView() const;

    // Reply (8,53) (also AddHistory).
    void OnMessage(const Win104Item& message);
    void OnSenderInfo(const PlayerBrief& brief);
    void DeleteEntry(int32_t entryNo);
    void DeleteReadMessages();
    void MarkRead(int32_t entryNo);
    Win104Entry FindMessage(int32_t entryNo) const;
    Win104DetailEntry FindSystemMail(int32_t entryNo) const;
    Win104NoteEntry FindLetter(int32_t entryNo) const;
    // Reply (8,11) kind 1 (also AddToListA).
    void AddSystemMail(const Win104Detail& mail);
    // Reply (8,11) kind 2 (also OnListAAnswer).
    void OnSystemMailResult(uint32_t mailId, uint8_t code);
    // Reply (8,11) kind 3 (also AddToListB).
    void AddLetter(const Win104Note& letter);
    // Reply (8,11) kind 4 (also OnListBAnswer).
    void OnLetterResult(uint32_t letterId, uint8_t code);
    void DeleteReadLetters();
    void OnSendResult(uint8_t code);
    // Reply (10,19) while window 104 is shown (also OnPlayerFound and ShowInvitation).
    void OnPlayerLookup(uint8_t titleCode, const System::Ref<System::String>& name);
    // Also SetContactList.
    void SetFriendInfos(const std::vector<ChatLine>& infos);
    void RequestMailLists();
    // What waits in a tab (1 the system mails, 2 an unread message to the player, 3 the letters):
    // the one test of both the tab's badge and the main window's mail badge, which is lit while
    // some tab has something waiting.
    bool HasWaiting(int32_t tab) const;
    void RefreshBadge();
    void Reset();

    // The store as its JSON text, and back (false for a text that is not one).
    static std::string StoreToJson(const MailStore& store);
    static bool StoreFromJson(const std::string& text, MailStore& store);

private:
    int32_t CurrentTab() const;
    void AdjustMessageCount(int32_t delta);
};
} // namespace Game
