// The chat's work against hand-written loops doing the same: 1,000 chat replies on channels 1-6
// against a decoder keeping 10-entry rings and sorting the 40 combined entries after each; a
// ten-second voice encoded and packed, then unpacked and decoded, against Speex and zlib called
// directly; the mail store's prune and save of 1,000 messages (10 expired) against one JSON dump
// of them; and the party candidates (7,6) of 1,400 records against reading them and sorting the
// keys.
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/VoiceCodec.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Platform/Managed/DateTime.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "Tests/Support/Sound/SoundTestEngine.h"
#include "Tests/Support/MemorySettingsStore.h"

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/ReplyPayloads.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <speex/speex.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Game;
using System::Array;
using System::Ref;
using System::String;

namespace
{
using namespace ReplyPayloads;

// The engine with its audio module (voice clips), the handlers, a player and preferences in memory.
void Ready()
{
    static const bool ready = [] {
        StartSoundEngine();
        SetPlatformSettingsStore(new MemorySettingsStore());
        NetManager::RegisterHandlers();
        PlayerData::Instance()->Profile.PlayerId = 10001;
        return true;
    }();
    (void)ready;
}

// ---- 1,000 chat replies on channels 1-6 --------------------------------------------------------

Bytes Brief(uint32_t id, const char* name)
{
    return Writer().U32(id).Fixed(name, 16).U8(1).U16(20).U16(3).U16(4).U8(5).U8(6).Fixed("Shu", 16).U32(7000).U8(8).U8(9).U8(1).U16(11).b;
}

std::vector<NetMessage> ChatReplies()
{
    std::vector<NetMessage> list;
    const Bytes sun = Brief(7, "Sun");
    const Bytes own = Brief(10001, "Alice");
    for (int i = 0; i < 1000; ++i)
    {
        const uint8_t wire = uint8_t(1 + i % 6);
        Writer w;
        w.U8(wire);
        if (wire == 6)
            w.U8(1).Str("A notice of the server");
        else
        {
            w.Raw(sun);
            if (wire == 4)
                w.Raw(own);
            w.U8(1).Str("Anyone up for the pass at dawn?");
        }
        list.push_back(Message(8, 1, w.b));
    }
    return list;
}

void BM_ChatReplies_Controller(benchmark::State& state)
{
    Ready();
    const std::vector<NetMessage> replies = ChatReplies();
    for (auto _ : state)
    {
        // A fresh controller each time: the conversation with the one private partner would
        // otherwise grow without end.
        state.PauseTiming();
        ReleaseChatControllers();
        ChatCtrl::Instance();
        state.ResumeTiming();
        for (const NetMessage& source : replies)
        {
            NetMessage m = source;
            NetManager::OnMsg_8_1(m);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}

// The floor of the controller's intake: every reply makes a chat message record with its
// defaults, whose equipment, item and role parts allocate their arrays.
void BM_ChatReplies_MessageDefaults(benchmark::State& state)
{
    Ready();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
        {
            ChatMessage m = ChatMessage::Create();
            benchmark::DoNotOptimize(&m);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}

struct HandEntry
{
    int32_t from = 0;
    int32_t to = 0;
    Ref<String> name;
    Ref<String> text;
    double time = 0;
};

struct Ring
{
    std::array<HandEntry, 10> entries;
    size_t next = 0;
    size_t count = 0;
    void Add(const HandEntry& e)
    {
        entries[next] = e;
        next = (next + 1) % entries.size();
        count = std::min(count + 1, entries.size());
    }
};

void BM_ChatReplies_Rings(benchmark::State& state)
{
    Ready();
    const std::vector<NetMessage> replies = ChatReplies();
    std::array<Ring, 7> rings;
    std::vector<std::pair<double, const HandEntry*>> combined;
    combined.reserve(40);
    double clock = 0;
    for (auto _ : state)
        for (const NetMessage& m : replies)
        {
            Cursor c = CursorOf(m);
            const uint8_t wire = c.Get<uint8_t>();
            const uint8_t channel = wire == 4 ? 5 : wire == 5 ? 4 : wire;
            HandEntry e;
            if (channel == 6)
                e.text = c.Get<uint8_t>() ? c.Str() : String::Empty();
            else
            {
                e.from = int32_t(c.Get<uint32_t>());
                e.name = c.Fixed(16);
                c.p += 13;
                c.Fixed(16);
                c.p += 9;
                if (channel == 5)
                {
                    e.to = int32_t(c.Get<uint32_t>());
                    c.Fixed(16);
                    c.p += 13;
                    c.Fixed(16);
                    c.p += 9;
                }
                c.Get<uint8_t>();
                e.text = c.Str();
            }
            e.time = clock += 1.0;
            rings[0].Add(e);
            rings[channel].Add(e);
            combined.clear();
            for (int list : {1, 2, 4, 3})
                for (size_t i = 0; i < rings[size_t(list)].count; ++i)
                    combined.emplace_back(rings[size_t(list)].entries[i].time, &rings[size_t(list)].entries[i]);
            std::sort(combined.begin(), combined.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
            benchmark::DoNotOptimize(combined.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}

// ---- A ten-second voice ------------------------------------------------------------------------

std::vector<float> TenSeconds()
{
    std::vector<float> samples(80000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * std::sin(float(i) * 2.0f * 3.14159265f * 440.0f / 8000.0f) + 0.1f * std::sin(float(i) * 0.013f);
    return samples;
}

Ref<ZorvoEngine::AudioClip> TenSecondClip()
{
    const std::vector<float> samples = TenSeconds();
    Ref<ZorvoEngine::AudioClip> clip = ZorvoEngine::AudioClip::Create(String::New("Recording"), 80000, 1, 8000, false);
    auto data = Array<float>::New(80000);
    std::memcpy(data->Data(), samples.data(), samples.size() * sizeof(float));
    clip->SetData(data, 0);
    return clip;
}

void BM_Voice_EncodeAndPack_Codec(benchmark::State& state)
{
    Ready();
    const Ref<ZorvoEngine::AudioClip> clip = TenSecondClip();
    for (auto _ : state)
    {
        int32_t encoded = 0;
        Ref<Array<uint8_t>> packed = VoiceCodec::Compress(VoiceCodec::Encode(clip, encoded));
        benchmark::DoNotOptimize(packed.Get());
    }
}

void BM_Voice_EncodeAndPack_Direct(benchmark::State& state)
{
    const std::vector<float> samples = TenSeconds();
    for (auto _ : state)
    {
        const int n = (int(samples.size()) / 640 - 1) * 640;
        std::vector<int16_t> pcm(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            pcm[size_t(i)] = int16_t(std::clamp(double(samples[size_t(i)]) * 32767.0, -32768.0, 32767.0));
        void* encoder = speex_encoder_init(&speex_nb_mode);
        SpeexBits bits;
        speex_bits_init(&bits);
        for (int f = 0; f < n / 160; ++f)
            speex_encode_int(encoder, pcm.data() + f * 160, &bits);
        std::vector<uint8_t> out(static_cast<size_t>(n));
        speex_bits_write(&bits, reinterpret_cast<char*>(out.data()), n);
        speex_bits_destroy(&bits);
        speex_encoder_destroy(encoder);
        uLongf packedLength = compressBound(uLong(n));
        std::vector<uint8_t> packed(packedLength);
        compress2(packed.data(), &packedLength, out.data(), uLong(n), 9);
        benchmark::DoNotOptimize(packed.data());
    }
}

Ref<Array<uint8_t>> PackedVoice(int32_t& encoded)
{
    Ready();
    return VoiceCodec::Compress(VoiceCodec::Encode(TenSecondClip(), encoded));
}

void BM_Voice_UnpackAndDecode_Controller(benchmark::State& state)
{
    int32_t encoded = 0;
    const Ref<Array<uint8_t>> packed = PackedVoice(encoded);
    ChatCtrl* chat = ChatCtrl::Instance();
    chat->EncodedLength = encoded;
    for (auto _ : state)
    {
        chat->PlayVoice(packed, nullptr);
        benchmark::DoNotOptimize(chat->VoiceClip.Get());
    }
}

void BM_Voice_UnpackAndDecode_Direct(benchmark::State& state)
{
    int32_t encoded = 0;
    const Ref<Array<uint8_t>> packed = PackedVoice(encoded);
    for (auto _ : state)
    {
        std::vector<uint8_t> raw(VoiceCodec::kMaxEncodedLength);
        uLongf rawLength = uLongf(raw.size());
        uncompress(raw.data(), &rawLength, packed->Data(), uLong(packed->get_Length()));
        void* decoder = speex_decoder_init(&speex_nb_mode);
        int enhance = 1;
        speex_decoder_ctl(decoder, SPEEX_SET_ENH, &enhance);
        SpeexBits bits;
        speex_bits_init(&bits);
        speex_bits_read_from(&bits, reinterpret_cast<char*>(raw.data()), encoded);
        std::vector<int16_t> pcm(rawLength);
        for (size_t f = 0; f < rawLength / 160 && speex_bits_remaining(&bits) > 0; ++f)
            if (speex_decode_int(decoder, &bits, pcm.data() + f * 160) != 0)
                break;
        speex_bits_destroy(&bits);
        speex_decoder_destroy(decoder);
        std::vector<float> out(rawLength);
        for (size_t i = 0; i < rawLength; ++i)
            out[i] = float(pcm[i] * 5 / 32767.0);
        benchmark::DoNotOptimize(out.data());
    }
}

// ---- Mail: prune and save of 1,000 messages ----------------------------------------------------

MailStore ThousandMessages()
{
    MailStore store;
    const double now = System::DateTime::get_Now().ToOADate();
    for (int i = 0; i < 1000; ++i)
    {
        Win104Entry e{};
        e.Value0 = i + 1;
        e.Item.Value0 = 10001;
        e.Item.Ids.Value0 = 0;
        e.Item.Ids.Value4 = 20950;
        e.Item.Ids.Value8 = 20951;
        e.Item.Ids.Ids = Array<uint32_t>::New(3);
        e.Item.Value32 = Win104Ctrl::OleBitsOf(i < 10 ? now - 30 : now - 1);
        e.Item.Text = String::New("See you at the gate");
        e.Text = String::New("Sun");
        store.Messages.push_back(e);
        store.OwnerIds.push_back(10001);
    }
    return store;
}

void BM_Mail_PruneAndSave(benchmark::State& state)
{
    Ready();
    ConfigTables::SetServerTime(System::DateTime::get_Now().ToOADate());
    const MailStore source = ThousandMessages();
    Win104Ctrl* mail = Win104Ctrl::Instance();
    for (auto _ : state)
    {
        state.PauseTiming();
        mail->Store = source;
        state.ResumeTiming();
        mail->PruneAndSave(false);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}

void BM_Mail_OneJsonDump(benchmark::State& state)
{
    Ready();
    const MailStore source = ThousandMessages();
    for (auto _ : state)
    {
        nlohmann::json messages = nlohmann::json::array();
        for (const Win104Entry& e : source.Messages)
            messages.push_back({{"EntryNo", e.Value0},
                                {"Message",
                                 {{"ReceiverId", e.Item.Value0},
                                  {"Params", {{"Kind", e.Item.Ids.Value0}, {"TitleTextId", e.Item.Ids.Value4},
                                              {"BodyTextId", e.Item.Ids.Value8}, {"Args", {0, 0, 0}}}},
                                  {"SentAt", Win104Ctrl::OleDaysOf(e.Item.Value32)},
                                  {"Text", e.Item.Text->ToUtf8()}}},
                                {"SenderName", e.Text->ToUtf8()},
                                {"IsRead", static_cast<bool>(e.Flag)}});
        nlohmann::json j = nlohmann::json::object();
        j["OwnerIds"] = source.OwnerIds;
        j["Messages"] = std::move(messages);
        std::string text = j.dump();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}

// ---- (7,6): 1,400 candidates -------------------------------------------------------------------

NetMessage Candidates()
{
    Writer w;
    w.U8(1).U8(2).U16(1400);
    for (uint32_t i = 0; i < 1400; ++i)
        w.U32(20000 + (i * 7919) % 1400).Fixed("Candidate", 16).U8(1).U16(uint16_t(i % 90)).U16(30).U16(0).U16(101).U8(uint8_t(i % 4));
    return Message(7, 6, w.b);
}

void BM_Candidates_Handler(benchmark::State& state)
{
    Ready();
    const NetMessage source = Candidates();
    Mod7Ctrl::Instance();
    for (auto _ : state)
    {
        NetMessage m = source;
        NetManager::OnMsg_7_6(m);
        benchmark::DoNotOptimize(Mod7Ctrl::Instance()->Candidates.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1400);
}

void BM_Candidates_ReadAndSort(benchmark::State& state)
{
    Ready();
    const NetMessage source = Candidates();
    std::vector<MemberBrief> list;
    for (auto _ : state)
    {
        Cursor c = CursorOf(source);
        c.Get<uint8_t>();
        c.Get<uint8_t>();
        const uint16_t count = c.Get<uint16_t>();
        list.clear();
        for (uint16_t i = 0; i < count; ++i)
        {
            MemberBrief b{};
            b.Value0 = c.Get<uint32_t>();
            b.Name = c.Fixed(16);
            b.Value18 = c.Get<uint8_t>();
            b.Value20 = c.Get<uint16_t>();
            b.Value16 = c.Get<uint16_t>();
            b.Value22 = c.Get<uint16_t>();
            b.Value28 = c.Get<uint16_t>();
            b.Value30 = c.Get<uint8_t>();
            list.push_back(b);
        }
        std::sort(list.begin(), list.end(), [](const MemberBrief& a, const MemberBrief& b) {
            return a.Value25 != b.Value25 ? a.Value25 > b.Value25 : a.Value24 < b.Value24;
        });
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1400);
}
} // namespace

BENCHMARK(BM_ChatReplies_Controller)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatReplies_Rings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatReplies_MessageDefaults)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Voice_EncodeAndPack_Codec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Voice_EncodeAndPack_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Voice_UnpackAndDecode_Controller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Voice_UnpackAndDecode_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mail_PruneAndSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mail_OneJsonDump)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Candidates_Handler)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Candidates_ReadAndSort)->Unit(benchmark::kMicrosecond);

ZORVO_BENCHMARK_MAIN()
