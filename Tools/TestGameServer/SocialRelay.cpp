#include "Tools/TestGameServer/SocialRelay.h"

#include "Game/Records/FeatureRecords.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace Tools
{
namespace
{
// Reads a received payload; a read past its end gives zeros and marks it short.
struct SocialReader
{
    const Bytes& b;
    size_t at = 0;
    bool shortRead = false;

    bool Has(size_t n)
    {
        if (b.size() - at < n || at > b.size())
            shortRead = true;
        return !shortRead;
    }
    uint8_t U8() { return Has(1) ? b[at++] : 0; }
    uint16_t U16()
    {
        if (!Has(2))
            return 0;
        const uint16_t v = static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
        at += 2;
        return v;
    }
    uint32_t U32()
    {
        const uint32_t lo = U16();
        return lo | (static_cast<uint32_t>(U16()) << 16);
    }
    // A counted text; units outside ASCII come out as '?'.
    std::string Str()
    {
        const uint16_t n = U16();
        std::string s;
        for (uint16_t i = 0; i < n && !shortRead; ++i)
        {
            const uint16_t u = U16();
            s += u < 128 ? static_cast<char>(u) : '?';
        }
        return s;
    }
    // The counted text's bytes as they stand.
    Bytes StrBytes()
    {
        const size_t from = at;
        const uint16_t n = U16();
        if (!Has(size_t(n) * 2))
            return {};
        at += size_t(n) * 2;
        return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(at));
    }
    Bytes Rest() const { return at < b.size() ? Bytes(b.begin() + static_cast<std::ptrdiff_t>(at), b.end()) : Bytes(); }
};

double SocialNowOle()
{
    const double seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return seconds / 86400.0 + 25569.0;
}

bool SocialContains(const Bytes& payload, const std::string& ascii)
{
    const Bytes units = ByteWriter().Fixed(ascii, static_cast<int>(ascii.size()));
    return !units.empty() && std::search(payload.begin(), payload.end(), units.begin(), units.end()) != payload.end();
}

TestGameServer::Send SocialSend(int connection, uint8_t main, uint8_t sub, const Bytes& payload, int afterMs = 0)
{
    TestGameServer::Send s;
    s.bytes = TestGameServer::Frame(main, sub, payload);
    s.connection = connection;
    s.afterMs = afterMs;
    return s;
}

bool SocialBlocks(const std::vector<uint32_t>& blocked, uint32_t id)
{
    return std::find(blocked.begin(), blocked.end(), id) != blocked.end();
}

Bytes SocialMember(uint8_t slot, const SocialPlayer& p)
{
    return ByteWriter().U8(slot).U32(p.id).Fixed(p.name, 16).U8(1).U16(101).U8(0).U16(1).U16(10).U16(0).U8(0).F64(SocialNowOle());
}
} // namespace

SocialRelay::SocialRelay(std::vector<SocialPlayer> players, std::vector<SocialWelcome> welcome, SocialOptions options)
    : m_Players(std::move(players)), m_Welcome(std::move(welcome)), m_Options(std::move(options))
{
}

Bytes SocialRelay::Brief(uint32_t id, const std::string& name, bool online)
{
    return ByteWriter().U32(id).Fixed(name, 16).U8(0).U16(10).U16(1).U16(0).U8(0).U8(0).Fixed("", 16).U32(1000).U8(1).U8(1)
        .U8(online ? 1 : 0).U16(0);
}

std::string SocialRelay::VoicePath(uint16_t serverNumber, const std::string& key, uint32_t senderId)
{
    return "voice" + std::to_string(serverNumber) + "/" + key.substr(0, 8) + "/" + key.substr(9, 7) + "_" +
           std::to_string(senderId) + ".spx";
}

int SocialRelay::VoiceCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Voices;
}

SocialRelay::Online* SocialRelay::PlayerOf(int connection)
{
    const auto it = m_Online.find(connection);
    return it != m_Online.end() ? &it->second : nullptr;
}

SocialRelay::Online* SocialRelay::FindById(uint32_t id, int* connection)
{
    for (auto& [c, online] : m_Online)
        if (online.player->id == id)
        {
            *connection = c;
            return &online;
        }
    return nullptr;
}

std::string SocialRelay::NameOf(uint32_t id) const
{
    for (const SocialPlayer& p : m_Players)
        if (p.id == id)
            return p.name;
    return {};
}

SocialRelay::Online* SocialRelay::FindByName(const std::string& name, int* connection)
{
    for (auto& [c, online] : m_Online)
        if (online.player->name == name)
        {
            *connection = c;
            return &online;
        }
    return nullptr;
}

bool SocialRelay::Handle(const ReceivedFrame& f, std::vector<TestGameServer::Send>& out)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (f.main == 1 && f.sub == 71)
    {
        for (const SocialPlayer& p : m_Players)
            if (SocialContains(f.payload, p.account))
            {
                Login(f, p, out);
                return true;
            }
        return false;
    }
    Online* sender = PlayerOf(f.connection);
    if (sender == nullptr)
        return false;
    switch (f.main * 256 + f.sub)
    {
        case 8 * 256 + 1: Chat(f, *sender, out); return true;
        case 8 * 256 + 2: Voice(f, *sender, out); return true;
        case 8 * 256 + 54: Block(f, *sender, out); return true;
        case 1 * 256 + 5: Summaries(f, out); return true;
        case 8 * 256 + 12: Friends(f, *sender, out); return true;
        case 7 * 256 + 1:
        case 7 * 256 + 6: Party(f, *sender, out); return true;
        default: return false;
    }
}

void SocialRelay::Login(const ReceivedFrame& f, const SocialPlayer& player, std::vector<TestGameServer::Send>& out)
{
    // A second login of the account takes over from the first.
    std::erase_if(m_Online, [&](const auto& e) { return e.second.player == &player; });
    Online& online = m_Online[f.connection];
    online.player = &player;
    out.push_back(SocialSend(0, 1, 71,
                             ByteWriter().U8(1).U16(1).I32(-1).Raw(TestGameServer::SampleProfile(player.id, player.name)).U16(0).U8(0)
                                 .F64(SocialNowOle()).U16(2).U16(3)));
    out.push_back(SocialSend(0, 8, 3, ByteWriter().U8(20).U8(0), 20));
    if (!m_Options.voiceHost.empty())
        out.push_back(SocialSend(0, 8, 2, ByteWriter().U8(3).Str(m_Options.voiceHost).U16(m_Options.chatLevel), 20));
    for (const SocialWelcome& w : m_Welcome)
    {
        Bytes payload = w.payload;
        for (const size_t at : w.selfOffsets)
            for (int i = 0; i < 4 && at + size_t(i) < payload.size(); ++i)
                payload[at + size_t(i)] = static_cast<uint8_t>(player.id >> (8 * i));
        const Bytes now = ByteWriter().F64(SocialNowOle());
        for (const size_t at : w.nowOffsets)
            if (at + now.size() <= payload.size())
                std::copy(now.begin(), now.end(), payload.begin() + static_cast<std::ptrdiff_t>(at));
        out.push_back(SocialSend(0, w.main, w.sub, payload, 50 + w.afterMs));
    }
}

void SocialRelay::Chat(const ReceivedFrame& f, Online& sender, std::vector<TestGameServer::Send>& out)
{
    SocialReader r{f.payload};
    const uint8_t channel = r.U8();
    const std::string receiverName = r.Str();
    const uint8_t kind = r.U8();
    Bytes content;
    if (kind == 6)
    {
        // A role link names a slot; the reply carries the role's whole detail record.
        content = r.StrBytes();
        const Bytes role(Game::RoleSnapshot::PackedSize(), 0);
        content.insert(content.end(), role.begin(), role.end());
    }
    else if (kind == 8 && channel != 2)
        content = r.StrBytes();
    else
        content = r.Rest();
    if (r.shortRead)
        return;
    const Bytes self = Brief(sender.player->id, sender.player->name, true);
    auto reply = [&](const Bytes* receiver) {
        ByteWriter w;
        w.U8(channel).Raw(self);
        if (receiver != nullptr)
            w.Raw(*receiver);
        w.U8(kind).Raw(content);
        return w.Data();
    };
    // Wire channel 4 is the private channel.
    if (channel == 4)
    {
        int connection = 0;
        Online* receiver = FindByName(receiverName, &connection);
        const Bytes receiverBrief = receiver != nullptr ? Brief(receiver->player->id, receiver->player->name, true)
                                                        : Brief(0, receiverName, false);
        const Bytes payload = reply(&receiverBrief);
        out.push_back(SocialSend(0, 8, 1, payload));
        if (receiver != nullptr && connection != f.connection && !SocialBlocks(receiver->blocked, sender.player->id))
            out.push_back(SocialSend(connection, 8, 1, payload));
        return;
    }
    const Bytes payload = reply(nullptr);
    for (auto& [connection, online] : m_Online)
        if (connection == f.connection || !SocialBlocks(online.blocked, sender.player->id))
            out.push_back(SocialSend(connection, 8, 1, payload));
}

void SocialRelay::Voice(const ReceivedFrame& f, Online& sender, std::vector<TestGameServer::Send>& out)
{
    SocialReader r{f.payload};
    const uint8_t code = r.U8();
    if (code == 1)
    {
        out.push_back(SocialSend(0, 8, 2, ByteWriter().U8(1).U8(1)));
        return;
    }
    if (code != 2)
        return;
    const Bytes voice = r.Rest();
    if (m_Options.voiceFolder.empty() || voice.empty())
    {
        out.push_back(SocialSend(0, 8, 2, ByteWriter().U8(255).U8(3)));
        return;
    }
    ++m_Voices;
    char key[17];
    std::snprintf(key, sizeof key, "%08X-%07d", static_cast<unsigned>(0x5EC0000u + unsigned(m_Voices)), m_Voices);
    const std::filesystem::path path = std::filesystem::path(m_Options.voiceFolder) / VoicePath(m_Options.serverNumber, key, sender.player->id);
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(voice.data()), static_cast<std::streamsize>(voice.size()));
    file.close();
    if (!file)
    {
        out.push_back(SocialSend(0, 8, 2, ByteWriter().U8(255).U8(3)));
        return;
    }
    out.push_back(SocialSend(0, 8, 2, ByteWriter().U8(2).Str(key)));
}

void SocialRelay::Block(const ReceivedFrame& f, Online& sender, std::vector<TestGameServer::Send>& out)
{
    SocialReader r{f.payload};
    const uint8_t count = r.U8();
    const uint8_t kind = r.U8();
    for (uint8_t i = 0; i < count && !r.shortRead; ++i)
    {
        const uint32_t id = r.U32();
        const auto it = std::find(sender.blocked.begin(), sender.blocked.end(), id);
        if (kind == 1 && it == sender.blocked.end() && id != 0)
            sender.blocked.push_back(id);
        else if (kind == 2 && it != sender.blocked.end())
            sender.blocked.erase(it);
    }
    ByteWriter w;
    w.U8(0);
    for (size_t i = 0; i < 30; ++i)
        w.U32(i < sender.blocked.size() ? sender.blocked[i] : 0);
    out.push_back(SocialSend(0, 8, 54, w));
}

void SocialRelay::Summaries(const ReceivedFrame& f, std::vector<TestGameServer::Send>& out)
{
    SocialReader r{f.payload};
    const uint8_t purpose = r.U8();
    const uint8_t count = r.U8();
    ByteWriter w;
    w.U8(purpose).U8(count);
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint32_t id = r.U32();
        int connection = 0;
        w.Raw(Brief(id, NameOf(id), FindById(id, &connection) != nullptr));
    }
    out.push_back(SocialSend(0, 1, 5, w));
}

void SocialRelay::Friends(const ReceivedFrame& f, Online& sender, std::vector<TestGameServer::Send>& out)
{
    SocialReader r{f.payload};
    const uint8_t op = r.U8();
    const uint32_t me = sender.player->id;
    int connection = 0;
    switch (op)
    {
        case 1:
        case 3:
        case 5:
        {
            const uint32_t id = r.U32();
            Online* other = FindById(id, &connection);
            if (op == 1)
            {
                sender.relations.emplace_back(id, 1);
                out.push_back(SocialSend(0, 8, 12, ByteWriter().U8(1).U32(id).U8(1)));
                if (other != nullptr)
                {
                    other->relations.emplace_back(me, 2);
                    out.push_back(SocialSend(connection, 8, 12, ByteWriter().U8(1).U32(me).U8(2)));
                }
            }
            else if (op == 3)
            {
                out.push_back(SocialSend(0, 8, 12, ByteWriter().U8(2).U32(id)));
                if (other != nullptr)
                    out.push_back(SocialSend(connection, 8, 12, ByteWriter().U8(2).U32(me)));
            }
            else
            {
                out.push_back(SocialSend(0, 8, 12, ByteWriter().U8(7).U8(1).U32(id)));
                if (other != nullptr)
                    out.push_back(SocialSend(connection, 8, 12, ByteWriter().U8(7).U8(0).U32(me)));
            }
            return;
        }
        case 4:
        {
            const uint8_t count = r.U8();
            ByteWriter w;
            w.U8(3).U8(count);
            for (uint8_t i = 0; i < count; ++i)
            {
                const uint32_t id = r.U32();
                w.U32(id).Fixed(NameOf(id), 16).U16(10).U8(1).U16(1).Str("").Str("").Str("").U8(FindById(id, &connection) != nullptr ? 1 : 0)
                    .F64(SocialNowOle());
            }
            out.push_back(SocialSend(0, 8, 12, w));
            return;
        }
        case 9: out.push_back(SocialSend(0, 8, 12, ByteWriter().U8(9).U8(0))); return;
        case 12:
        {
            const uint8_t count = r.U8();
            for (uint8_t i = 0; i < count; ++i)
                out.push_back(SocialSend(0, 8, 12, ByteWriter().U8(12).U32(r.U32())));
            return;
        }
        default: return;
    }
}

void SocialRelay::Party(const ReceivedFrame& f, Online& sender, std::vector<TestGameServer::Send>& out)
{
    SocialReader r{f.payload};
    if (f.sub == 6)
    {
        const uint8_t kind = r.U8();
        ByteWriter w;
        std::vector<const SocialPlayer*> others;
        for (const auto& [connection, online] : m_Online)
            if (connection != f.connection)
                others.push_back(online.player);
        w.U8(1).U8(kind).U16(static_cast<uint16_t>(others.size()));
        for (const SocialPlayer* p : others)
        {
            w.U32(p->id).Fixed(p->name, 16).U8(1).U16(1).U16(10).U16(0).U16(101).U8(1);
            if (kind == 1)
                w.U8(0);
        }
        out.push_back(SocialSend(0, 7, 6, w));
        return;
    }
    // An invitation is taken at once: the two form a party led by the inviter.
    const uint32_t id = r.U32();
    int connection = 0;
    Online* other = FindById(id, &connection);
    if (other == nullptr)
    {
        out.push_back(SocialSend(0, 7, 1, ByteWriter().U8(2)));
        return;
    }
    const Bytes roster = ByteWriter().U8(1).U8(2).Raw(SocialMember(1, *sender.player)).Raw(SocialMember(2, *other->player)).U8(0).U8(0);
    out.push_back(SocialSend(0, 7, 1, ByteWriter().U8(1)));
    out.push_back(SocialSend(0, 7, 3, roster));
    out.push_back(SocialSend(connection, 7, 3, roster));
}
} // namespace Tools
