#pragma once
// The test game server's social side: players that log in by account, the chat relay (each chat
// message (8,1) goes to every logged-in player in its reply form, a private one to its sender and
// its receiver, none to a player who blocks the sender), the voice store (an upload (8,2) code 2
// is kept under a new 16-character key as a file of the voice folder, which the HTTP side serves
// at the address parts the client builds), the block lists (8,54), the player summaries (1,5),
// friend applications, gifts and infos (8,12), and a party of two formed by an invitation (7,1).

#include "Tools/TestGameServer/TestGameServer.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Tools
{
struct SocialPlayer
{
    std::string account;
    uint32_t id = 0;
    std::string name;
};

struct SocialOptions
{
    // Where uploaded voices are written (empty: uploads are refused with code 255), the host part
    // the clients fetch them from ("127.0.0.1:<port>" of the HTTP side) and the server number of
    // their folder.
    std::string voiceFolder;
    std::string voiceHost;
    uint16_t serverNumber = 1;
    // The minimum chat level of channel 1, sent with the voice server.
    uint16_t chatLevel = 0;
};

// A frame sent to each player right after its login; `self` marks the offsets where the player's
// id goes (u32), `now` those of the current date (f64, OLE days).
struct SocialWelcome
{
    uint8_t main = 0;
    uint8_t sub = 0;
    Bytes payload;
    std::vector<size_t> selfOffsets;
    std::vector<size_t> nowOffsets;
    int afterMs = 0;
};

class SocialRelay
{
public:
    SocialRelay(std::vector<SocialPlayer> players, std::vector<SocialWelcome> welcome, SocialOptions options);

    // Takes the frames of the social side (on the server's thread); false for any other frame.
    bool Handle(const ReceivedFrame& f, std::vector<TestGameServer::Send>& out);

    // The 86-byte summary of a player as the replies carry it.
    static Bytes Brief(uint32_t id, const std::string& name, bool online);
    // The voice file of a key and its uploader, relative to the voice folder.
    static std::string VoicePath(uint16_t serverNumber, const std::string& key, uint32_t senderId);
    // Keys handed out so far.
    int VoiceCount() const;

private:
    struct Online
    {
        const SocialPlayer* player = nullptr;
        std::vector<uint32_t> blocked;
        std::vector<std::pair<uint32_t, uint8_t>> relations; // id, kind
    };

    Online* PlayerOf(int connection);
    Online* FindById(uint32_t id, int* connection);
    Online* FindByName(const std::string& name, int* connection);
    // The name of a scenario player (empty for an id no player has).
    std::string NameOf(uint32_t id) const;
    void Login(const ReceivedFrame& f, const SocialPlayer& player, std::vector<TestGameServer::Send>& out);
    void Chat(const ReceivedFrame& f, Online& sender, std::vector<TestGameServer::Send>& out);
    void Voice(const ReceivedFrame& f, Online& sender, std::vector<TestGameServer::Send>& out);
    void Block(const ReceivedFrame& f, Online& sender, std::vector<TestGameServer::Send>& out);
    void Summaries(const ReceivedFrame& f, std::vector<TestGameServer::Send>& out);
    void Friends(const ReceivedFrame& f, Online& sender, std::vector<TestGameServer::Send>& out);
    void Party(const ReceivedFrame& f, Online& sender, std::vector<TestGameServer::Send>& out);

    std::vector<SocialPlayer> m_Players;
    std::vector<SocialWelcome> m_Welcome;
    SocialOptions m_Options;
    std::map<int, Online> m_Online;
    int m_Voices = 0;
    mutable std::mutex m_Mutex;
};
} // namespace Tools
