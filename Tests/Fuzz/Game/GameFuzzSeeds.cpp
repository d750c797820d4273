// Writes the seed inputs of the game's fuzz harnesses: GameFuzzSeeds <Seeds folder>.

#include "Game/Foundation/Lz4Stream.h"
#include "Game/Foundation/Pack.h"
#include "Game/Foundation/VoiceCodec.h"
#include "Game/Network/PacketIO.h"
#include "Tools/TestGameServer/Scenario.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
SeedFiles::SeedsUnder gSeeds;

void Put(const std::string& harness, const std::string& name, const Bytes& b) { gSeeds.Put(harness, name, b); }

struct W
{
    Bytes b;
    W& u8(uint8_t v) { b.push_back(v); return *this; }
    W& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    W& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    W& f64(double v) { uint64_t u; std::memcpy(&u, &v, 8); return u32(static_cast<uint32_t>(u)).u32(static_cast<uint32_t>(u >> 32)); }
    W& fixed(const char* s, int n) { for (int i = 0; i < n; ++i) u16(i < static_cast<int>(std::strlen(s)) ? s[i] : 0); return *this; }
    W& str(const char* s) { u16(static_cast<uint16_t>(std::strlen(s))); for (const char* p = s; *p; ++p) u16(*p); return *this; }
    W& raw(const Bytes& x) { b.insert(b.end(), x.begin(), x.end()); return *this; }
};

Bytes Profile()
{
    W w;
    w.u32(10001).u8(1).fixed("Zhao", 16).u8(1).u8(2).u32(1).u32(2).u32(3).u32(4).u32(5).u8(6).u32(7).u32(8).u8(9);
    w.u32(10).u32(11).u32(12).u32(13).u16(14).u8(1).u32(15).u32(16).u32(17).u32(18).u16(19).fixed("motto", 64).fixed("ab", 4);
    return w.b;
}

Bytes Brief()
{
    W w;
    w.u32(7).fixed("Li", 16).u8(1).u16(2).u16(3).u16(4).u8(5).u8(6).fixed("General", 16).u32(8).u8(9).u8(10).u8(11).u16(12);
    return w.b;
}

Bytes Frame(uint8_t main, uint8_t sub, const Bytes& payload)
{
    W w;
    w.u8(0xED).u8(0xB3).u16(static_cast<uint16_t>(payload.size() + 6)).u8(main).u8(sub).raw(payload);
    return w.b;
}

Bytes LoginReply(double serverTime = 46000.5)
{
    W w;
    w.u8(1).u16(0x1234).u32(0).raw(Profile()).u16(1).u16(3).u8(0x81).u8(1).u8(2).u16(1500).u16(9).f64(serverTime).u16(1).u16(2);
    return w.b;
}
} // namespace

int main(int argc, char** argv)
{
    if (!gSeeds.TakeRoot(argc, argv))
        return 2;

    // Receive stream: pieces of (length - 1, bytes).
    Bytes stream;
    for (const Bytes& f : {Frame(1, 71, LoginReply()), Frame(1, 51, W().u32(0xDEADBEEF).b), Frame(1, 10, W().str("hi").b),
                           Frame(40, 1, {}), Frame(1, 5, W().u8(100).u8(2).raw(Brief()).raw(Brief()).b)})
        stream.insert(stream.end(), f.begin(), f.end());
    Bytes pieces;
    for (size_t at = 0; at < stream.size();)
    {
        const size_t n = std::min<size_t>(at % 7 == 0 ? 3 : 40, stream.size() - at);
        pieces.push_back(static_cast<uint8_t>(n - 1));
        pieces.insert(pieces.end(), stream.begin() + static_cast<std::ptrdiff_t>(at), stream.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    Put("NetStreamFuzzer", "login-burst", pieces);
    // Datagrams: the XOR key, then pieces of (length - 1, bytes), each sent as one datagram.
    Bytes datagrams{0};
    for (const Bytes& f : {Frame(1, 51, W().u32(7).b), Frame(1, 10, W().str("hi").b), Frame(40, 1, {})})
    {
        datagrams.push_back(static_cast<uint8_t>(f.size() - 1));
        datagrams.insert(datagrams.end(), f.begin(), f.end());
    }
    Put("DatagramFuzzer", "frames", datagrams);
    Bytes keyed = datagrams;
    keyed[0] = 0x5A;
    for (size_t at = 1; at < keyed.size();)
    {
        const size_t n = keyed[at] + 1u;
        for (size_t i = 0; i < n; ++i)
            keyed[at + 1 + i] ^= 0x5A;
        at += n + 1;
    }
    Put("DatagramFuzzer", "frames-keyed", keyed);
    Put("NetStreamFuzzer", "bad-magic", W().u8(11).u8(0xED).u8(0xB4).u16(12).u8(1).u8(1).u32(0).u16(0).b);

    // Login payloads: the index of the handler, then the payload.
    Put("LoginPayloadFuzzer", "1-5", W().u8(0).u8(100).u8(1).raw(Brief()).b);
    Put("LoginPayloadFuzzer", "1-8", W().u8(1).u8(17).b);
    Put("LoginPayloadFuzzer", "1-19", W().u8(3).u8(1).u8(0).f64(46001).b);
    Put("LoginPayloadFuzzer", "1-68", W().u8(7).u8(0).u16(1).u16(5).u8(3).u8(1).u8(0).u16(1001).u16(2).b);
    Put("LoginPayloadFuzzer", "1-71", W().u8(8).raw(LoginReply()).b);
    Put("LoginPayloadFuzzer", "1-71-no-role", W().u8(8).u8(3).b);
    Put("LoginPayloadFuzzer", "1-71-impossible-time", W().u8(8).raw(LoginReply(1e308)).b);
    Put("LoginPayloadFuzzer", "1-80", W().u8(12).u8(1).str("guest1").str("key").u8(1).b);
    Put("LoginPayloadFuzzer", "1-99", W().u8(14).f64(46000).b);

    // Records: the type, then the wire bytes.
    Put("RecordCodecFuzzer", "profile", W().u8(0).raw(Profile()).b);
    Put("RecordCodecFuzzer", "brief", W().u8(1).raw(Brief()).b);
    Put("RecordCodecFuzzer", "counter", W().u8(2).u16(1).u16(2).b);
    Put("RecordCodecFuzzer", "tier", W().u8(3).u8(4).u32(5).b);

    // zlib and voice: the path, a 32-bit encoded length, the bytes.
    Game::PacketIO::AllocateSendBuffers();
    auto plain = System::Array<uint8_t>::New(3000);
    for (int i = 0; i < 3000; ++i)
        (*plain)[i] = static_cast<uint8_t>(i % 13);
    auto z = Game::PacketIO::Deflate(plain, 0, 3000);
    Put("ZlibVoiceFuzzer", "block", W().u8(0).u32(0).u16(static_cast<uint16_t>(z->GetLength())).raw(Bytes(z->Data(), z->Data() + z->GetLength())).b);
    std::vector<float> tone(8000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.4f * std::sin(static_cast<float>(i) * 0.3f);
    int32_t l = 0;
    const Bytes encoded = Game::VoiceCodec::Encode(tone.data(), 8000, l);
    auto enc = System::Array<uint8_t>::New(static_cast<int32_t>(encoded.size()));
    std::memcpy(enc->Data(), encoded.data(), encoded.size());
    auto packed = Game::VoiceCodec::Compress(enc);
    Put("ZlibVoiceFuzzer", "voice-compressed", W().u8(1).u32(static_cast<uint32_t>(l)).raw(Bytes(packed->Data(), packed->Data() + packed->GetLength())).b);
    Put("ZlibVoiceFuzzer", "voice-raw", W().u8(2).u32(static_cast<uint32_t>(l)).raw(encoded).b);

    // LZ4 streams and packs.
    Bytes lz;
    const Bytes text(5000, 'q');
    Game::Lz4Stream::Compress(text.data(), text.size(), false, lz);
    Put("Lz4PackFuzzer", "stream", W().u8(1).raw(lz).b);
    std::vector<Game::PackSource> sources = {{"a.txt", Bytes{'h', 'i'}, {}}, {"sub/manifest", text, {}}};
    Bytes pack;
    std::string error;
    Game::PackCodec::BuildPackBytes(sources, pack, &error);
    Put("Lz4PackFuzzer", "pack", W().u8(0).raw(pack).b);

    // The player's-state replies: every reply of the player-state scenario but the login's.
    Tools::Scenario state;
    if (!Tools::Scenario::Load(GAME_FUZZ_STATE_SCENARIO, state, error))
    {
        std::fprintf(stderr, "GameFuzzSeeds: %s\n", error.c_str());
        return 1;
    }
    // The module-3 features scenario's answers join them.
    Tools::Scenario features;
    if (!Tools::Scenario::Load(GAME_FUZZ_MODULE3_SCENARIO, features, error))
    {
        std::fprintf(stderr, "GameFuzzSeeds: %s\n", error.c_str());
        return 1;
    }
    state.rules.insert(state.rules.end(), features.rules.begin(), features.rules.end());
    std::map<std::string, int> taken;
    for (const Tools::ScenarioRule& rule : state.rules)
        for (const Tools::ScenarioFrame& f : rule.replies)
            if (!f.close && f.main != 1)
            {
                std::string name = std::to_string(f.main) + "-" + std::to_string(f.sub);
                if (const int n = taken[name]++; n > 0)
                    name += "-" + std::to_string(n + 1);
                Put("StateReplyFuzzer", name, W().u8(f.main).u8(f.sub).raw(f.payload).b);
                if (f.main == 3 || f.main == 9)
                    Put("BagReplyFuzzer", name, W().u8(f.main).u8(f.sub).raw(f.payload).b);
            }
    // The bag replies over the fuzzer's bag (slots 1-8): a record moved to another category, one
    // removed, one added past the capacity.
    const auto record = [](uint16_t itemId) {
        W w;
        w.u16(itemId).u8(1).u8(0).u16(0).u16(0);
        for (int i = 0; i < 4; ++i)
            w.u8(0).u8(0).u16(0);
        w.u8(255).u8(0).u32(0).u8(0);
        for (int i = 0; i < 23; ++i)
            w.u8(0);
        return w.b;
    };
    Put("BagReplyFuzzer", "move-category", W().u8(3).u8(2).u8(1).u16(3).u8(0).raw(record(1101)).b);
    Put("BagReplyFuzzer", "remove", W().u8(3).u8(2).u8(2).u16(5).u8(0).b);
    Put("BagReplyFuzzer", "add-far", W().u8(3).u8(2).u8(1).u16(900).u8(1).raw(record(1116)).b);
    // Module-15 timed entries (type, schedule, id, start, end, daily window, time mode, unlocked
    // days, weekday mask) and feature row overrides (row, group value, level, ten parameters, list).
    W entries;
    entries.u8(2);
    for (uint16_t id : {8, 40})
    {
        entries.u8(4).u8(1).u16(id);
        for (double d : {47484.0, 47486.0, 0.25, 0.75})
            entries.f64(d);
        entries.u32(3).u16(5).u16(0).u8(0x25).u8(0).u8(0);
    }
    Put("StateReplyFuzzer", "15-1-entries", W().u8(15).u8(1).raw(entries.b).b);
    W overrides;
    overrides.u8(1).u16(3).u16(40).u16(10);
    for (int i = 0; i < 10; ++i)
        overrides.u32(static_cast<uint32_t>(i));
    overrides.u16(3);
    Put("StateReplyFuzzer", "15-50-overrides", W().u8(15).u8(50).raw(overrides.b).b);
    // Formation, cache, priced-action and guide replies with the client's requests between them:
    // records of (selector, length, bytes); selectors from 29 on are the client's actions.
    {
        const auto rec = [](W& w, uint8_t selector, const Bytes& bytes) {
            w.u8(selector).u8(static_cast<uint8_t>(bytes.size())).raw(bytes);
        };
        W formations;
        formations.u8(0);
        for (int f = 0; f < 3; ++f)
        {
            formations.u32(0xFFFFFFFF);
            for (int s = 0; s < 6; ++s)
                formations.u8(s < 2 ? static_cast<uint8_t>(f * 2 + s) : 255).u8(s < 2 ? static_cast<uint8_t>(s * 4) : 255);
        }
        W drag;
        rec(drag, 2, formations.b);                 // (4,12)
        rec(drag, 29 + 6, {0, 7, 0, 1});             // drag place 0 to 7 and save
        rec(drag, 3, {1});                           // (4,13)
        rec(drag, 1, {1});                           // (4,9) taken
        Put("FormationReplyFuzzer", "drag-and-save", drag.b);
        W refused;
        rec(refused, 2, formations.b);
        rec(refused, 29 + 6, {0, 4, 0, 0});
        rec(refused, 29 + 6, {4, 8, 1, 1});
        rec(refused, 1, {0});                        // refused
        rec(refused, 1, {1});
        rec(refused, 29 + 7, {});
        Put("FormationReplyFuzzer", "refused-save", refused.b);
        W cache;
        rec(cache, 29 + 0, {3, 5, 250});             // queries of table 106, one id outside
        rec(cache, 29 + 0, {5});
        rec(cache, 18, {2, 3, 1, 2, 5, 3, 4});       // (4,106) answers both
        rec(cache, 29 + 3, {24});
        rec(cache, 24, {1, 24, 0, 0, 0, 0, 0, 0, 0, 0});
        rec(cache, 25, {0, 1, 0});                   // (1,19)
        Put("FormationReplyFuzzer", "cache-queries", cache.b);
        // Timer dates that are no date: not a number, infinite, far out of range, and one that is.
        W noDates;
        rec(noDates, 29 + 3, {24, 25, 26, 27});
        W dates;
        dates.u8(4).u8(24).f64(std::numeric_limits<double>::quiet_NaN()).u8(25).f64(std::numeric_limits<double>::infinity());
        dates.u8(26).f64(1e300).u8(27).f64(46387.5);
        rec(noDates, 24, dates.b);                   // (4,130)
        rec(noDates, 29 + 7, {});
        Put("FormationReplyFuzzer", "no-date-timers", noDates.b);
        W priced;
        rec(priced, 29 + 4, {106, 0, 0});
        rec(priced, 16, {1, 106, 0, 0, 3, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        rec(priced, 29 + 5, {106, 1, 0, 2, 0});
        rec(priced, 17, {1, 106});                   // (3,31)
        rec(priced, 6, {1});                         // (4,53)
        Put("FormationReplyFuzzer", "priced-use", priced.b);
        // 400 ids in one priced-action query: two requests, settled by the second answer.
        W split;
        Bytes many = {1};
        for (int id = 0; id < 200; ++id)
            many.push_back(static_cast<uint8_t>(id));
        rec(split, 29 + 8, many);
        const Bytes entry = {1, 106, 0, 0, 3, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        rec(split, 16, entry);                       // (3,30) of the first request
        rec(split, 16, entry);                       // and of the second
        Put("FormationReplyFuzzer", "priced-query-split", split.b);
        W figures;
        W group;
        for (int i = 0; i < 6; ++i)
            group.u16(static_cast<uint16_t>(i + 1)).u8(1).u8(static_cast<uint8_t>(i == 5 ? 0 : i));
        rec(figures, 13, group.b);                   // (4,152)
        rec(figures, 14, {1});                       // (4,153)
        rec(figures, 12, group.b);                   // (4,150)
        rec(figures, 9, {1, 1, 0, 2, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); // (4,66)
        rec(figures, 5, {1, 1, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0});  // (4,52)
        Put("FormationReplyFuzzer", "figures-posts-slots", figures.b);
    }
    std::printf("seeds written to %s\n", argv[1]);
    // Skeleton poses: counts, then records of (7-bit name length, UTF-8 name, ten floats, modified).
    const auto poseRecord = [](const std::string& name, float x) {
        W w;
        for (size_t n = name.size();; n >>= 7)
        {
            w.u8(static_cast<uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            if (n <= 0x7F)
                break;
        }
        for (char c : name)
            w.u8(static_cast<uint8_t>(c));
        for (float v : {x, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        {
            uint32_t u;
            std::memcpy(&u, &v, 4);
            w.u32(u);
        }
        return w.u32(1).b;
    };
    const auto pose = [](const std::vector<Bytes>& skeleton, const std::vector<Bytes>& nodes) {
        W w;
        w.u32(static_cast<uint32_t>(skeleton.size()));
        for (const Bytes& r : skeleton)
            w.raw(r);
        w.u32(static_cast<uint32_t>(nodes.size()));
        for (const Bytes& r : nodes)
            w.raw(r);
        return w.b;
    };
    Put("PoseBytesFuzzer", "empty-lists", pose({}, {}));
    Put("PoseBytesFuzzer", "one-bone", pose({poseRecord("abc", 1)}, {}));
    Put("PoseBytesFuzzer", "skeleton-and-nodes",
        pose({poseRecord("Hips", 0), poseRecord("Spine", 0.5f)}, {poseRecord("Model", 0), poseRecord("ModelMesh", 0)}));
    Put("PoseBytesFuzzer", "long-name", pose({poseRecord(std::string(200, 'n'), 0)}, {}));
    Bytes cut = pose({poseRecord("abc", 0)}, {});
    cut.resize(cut.size() - 3);
    Put("PoseBytesFuzzer", "cut-short", cut);
    Put("PoseBytesFuzzer", "huge-count", W().u32(0x7FFFFFFF).raw(Bytes(60, 0)).b);

    // The chat's replies: records of (module 1/7/8/10 as 0-3, sub, payload length, payload).
    const auto reply = [](uint8_t main, uint8_t sub, const Bytes& payload) {
        const uint8_t module = main == 1 ? 0 : main == 7 ? 1 : main == 8 ? 2 : 3;
        return W().u8(module).u8(sub).u8(static_cast<uint8_t>(payload.size())).raw(payload).b;
    };
    const auto replies = [](const std::vector<Bytes>& records) {
        W w;
        for (const Bytes& r : records)
            w.raw(r);
        return w.b;
    };
    const Bytes sun = W().u32(7).fixed("Sun", 16).u8(1).u16(20).u16(3).u16(4).u8(5).u8(6).fixed("Shu", 16).u32(7000).u8(8).u8(9).u8(1).u16(11).b;
    const Bytes own = W().u32(10001).fixed("Alice", 16).u8(1).u16(20).u16(3).u16(4).u8(5).u8(6).fixed("Shu", 16).u32(7000).u8(8).u8(9).u8(1).u16(11).b;
    std::vector<Bytes> lines;
    for (int i = 0; i < 12; ++i)
        lines.push_back(reply(8, 1, W().u8(2).raw(sun).u8(1).str("line").b));
    lines.push_back(reply(8, 1, W().u8(4).raw(sun).raw(own).u8(1).str("private").b));
    lines.push_back(reply(8, 1, W().u8(6).u8(1).str("system").b));
    lines.push_back(reply(8, 1, W().u8(255).u8(3).b));
    Put("ChatReplyFuzzer", "lines", replies(lines));
    Put("ChatReplyFuzzer", "voice", replies({reply(8, 2, W().u8(3).str("127.0.0.1:80").u16(0).b), reply(8, 2, W().u8(1).u8(1).b),
                                             reply(8, 1, W().u8(2).raw(sun).u8(2).str("voice").str("0123ABCD-0000001").u32(900).b)}));
    // System mails and letters with their attachments (a u16 item id and an i32 count each, four to a mail).
    const auto attachments = [](std::initializer_list<std::pair<uint16_t, int32_t>> items) {
        W w;
        for (const auto& [item, count] : items)
            w.u16(item).u32(static_cast<uint32_t>(count));
        for (size_t i = items.size(); i < 4; ++i)
            w.u16(0).u32(0);
        return w.b;
    };
    const Bytes systemMail = W().u8(1).u32(5001).u32(2).u32(46387).u32(0).u8(1).u32(5001).u32(0).u32(1).u32(2).u32(3)
                                 .raw(attachments({{1101, 5}, {1102, -1}, {65535, 2147483647}})).b;
    const Bytes letter = W().u32(6001).u32(7).u32(46387).u32(0).fixed("Sun", 16).fixed("hello", 50).raw(attachments({{1101, 1}})).b;
    Put("ChatReplyFuzzer", "mails-with-attachments",
        replies({reply(8, 11, W().u8(1).u16(1).raw(systemMail).b), reply(8, 11, W().u8(3).u16(1).raw(letter).b),
                 reply(8, 11, W().u8(2).u8(1).u32(5001).u8(1).b), reply(8, 11, W().u8(4).u8(1).u32(6001).u8(0).b)}));
    const auto relation = [](uint8_t kind, uint32_t id, uint8_t gifts) { return W().u8(kind).u32(id).u16(30).u16(0).u8(gifts).b; };
    Put("ChatReplyFuzzer", "friends",
        replies({reply(8, 3, W().u8(20).u8(2).raw(relation(3, 7, 1)).raw(relation(2, 8, 0)).b), reply(8, 12, W().u8(1).u32(9).u8(1).b),
                 reply(8, 12, W().u8(2).u32(8).b), reply(8, 12, W().u8(7).u8(1).u32(7).b), reply(8, 15, W().u32(7).u8(16).b),
                 reply(8, 13, W().u8(0).u32(7).b), reply(8, 11, W().u32(7).u32(9).u32(0).u32(0).b)}));
    const auto member = [](uint8_t slot, uint32_t id, const char* name) {
        return W().u8(slot).u32(id).fixed(name, 16).u8(1).u16(101).u8(0).u16(4).u16(30).u16(1).u8(2).f64(46000).b;
    };
    const auto candidate = [](uint32_t id, const char* name) { return W().u32(id).fixed(name, 16).u8(1).u16(2).u16(30).u16(0).u16(101).u8(3).b; };
    Put("ChatReplyFuzzer", "party",
        replies({reply(7, 3, W().u8(1).u8(2).raw(member(1, 10001, "Alice")).raw(member(2, 7, "Sun")).u8(0).u8(1).b),
                 reply(7, 6, W().u8(1).u8(2).u16(5).raw(candidate(8, "Liu")).raw(candidate(9, "Ma")).b), reply(7, 1, W().u8(2).b),
                 reply(7, 3, W().u8(2).u8(1).raw(member(4, 9, "Ma")).u8(0).u8(0).b), reply(7, 3, W().u8(0).u8(0).u8(0).u8(0).b)}));
    const Bytes mail = W().u32(10001).u8(0).u32(20950).u32(20951).u32(0).u32(0).u32(0).f64(46000.5).fixed("hello", 16).b;
    Put("ChatReplyFuzzer", "mail-and-summaries",
        replies({reply(8, 53, W().u16(1).raw(mail).b), reply(1, 5, W().u8(100).u8(2).raw(sun).raw(own).b), reply(1, 5, W().u8(103).u8(1).raw(sun).b),
                 reply(8, 54, W().u8(1).u8(1).u32(7).b),
                 reply(10, 19, W().u8(1).u8(2).u16(9).fixed("Shu", 16).u8(1).u8(2).u8(3).u8(4).fixed("Liu", 16).u16(5).u8(6).b)}));

    // Voice cache files: the Speex byte count, then the file.
    Put("ChatVoiceFuzzer", "voice", W().u32(static_cast<uint32_t>(l)).raw(Bytes(packed->Data(), packed->Data() + packed->GetLength())).b);
    Put("ChatVoiceFuzzer", "voice-no-count", W().u32(0).raw(Bytes(packed->Data(), packed->Data() + packed->GetLength())).b);
    Put("ChatVoiceFuzzer", "not-packed", W().u32(static_cast<uint32_t>(l)).raw(encoded).b);
    Put("ChatVoiceFuzzer", "empty", W().u32(0).b);

    // Preference texts: 0 block list, 1 mail store, 2 profile texts.
    const auto prefsText = [](uint8_t which, const std::string& t) { return W().u8(which).raw(Bytes(t.begin(), t.end())).b; };
    Put("ChatPrefsFuzzer", "block-list", prefsText(0, R"({"Ids":[7,8,4294967295]})"));
    Put("ChatPrefsFuzzer", "mail-store",
        prefsText(1, R"({"OwnerIds":[10001],"Messages":[{"EntryNo":1,"Message":{"ReceiverId":10001,"Params":{"Kind":0,"TitleTextId":20950,)"
                R"("BodyTextId":20951,"Args":[0,0,0]},"SentAt":80000.5,"Text":"hello"},"SenderName":"Sun","IsRead":false}]})"));
    Put("ChatPrefsFuzzer", "mail-store-unreadable", prefsText(1, R"({"OwnerIds":[1],"Messages":[{"EntryNo":"one"}]})"));
    Put("ChatPrefsFuzzer", "profile-texts", prefsText(2, R"({"Text1":"Hello","Text2":"\u4f60\u597d","Text3":""})"));
    return gSeeds.allWritten ? 0 : 1;
}
