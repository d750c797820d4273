// The chat's voice clips (8,2). Code 1 asks for a recording slot: the state grants one (answer 1, 1)
// to a player whose lord has reached the rules' "voice/level" and who has sent fewer clips today
// than "voice/perDay"; otherwise the answer is 1, 0, which the game takes as a pause before it asks
// again. Code 2 brings a recorded clip (every byte after the code): within a granted slot, of 1 to
// "voice/mostBytes" bytes, it is kept in the state under a key of its own (answer 2 and the key: eight
// characters naming the player's folder, a separator, seven naming the clip), with which the game
// sends its voice line; the slot is spent. A clip without a slot, an empty or an oversized one, and
// any other code are refused 255 with reason 3, the pause without words.
// The other players fetch a kept clip over HTTP from the voice server, which the map entry names
// (8,2 code 3, with the World channel's least level, the rules' "chat/level"): the game mode's own
// HTTP side, which answers voice<server>/<folder>/<clip>_<sender>.spx from the state (VoiceClipAt).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace VoiceRules
{
constexpr uint8_t kAskSlot = 1;
constexpr uint8_t kClip = 2;
constexpr uint8_t kRefused = 255;
constexpr uint8_t kPause = 3;
constexpr uint8_t kVoiceServer = 3;
// The key's parts: eight digits of the player's folder, a separator, seven of the clip.
constexpr int64_t kFolderSpan = 100000000;
constexpr int64_t kClipSpan = 10000000;
constexpr const char* kClips = "voice.clips";
constexpr const char* kSlot = "voice.slot";

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS voice_clips(id INTEGER PRIMARY KEY, player INTEGER NOT NULL, clip BLOB NOT NULL, at REAL NOT NULL);
)";

Bytes Refusal() { return ByteWriter().U8(kRefused).U8(kPause).Data(); }

bool AskSlot(Request& r)
{
    const int64_t level = r.Content().RuleInt("voice/level", 1);
    const int64_t perDay = r.Content().RuleInt("voice/perDay", 20);
    if (BadRequest(r, ByteWriter().U8(kAskSlot).U8(0), PlayerLord(r, r.Player()).level < level,
                   "the lord's level is below the voice's " + std::to_string(level)))
        return true;
    if (Tallied(r, kClips, true) >= perDay)
        return BadRequest(r, ByteWriter().U8(kAskSlot).U8(0), true, "the day's voice clips are sent");
    r.Who().memory[kSlot] = true;
    r.Send(8, 2, ByteWriter().U8(kAskSlot).U8(1));
    return true;
}

bool KeepClip(Request& r)
{
    const Bytes& payload = r.Frame().payload;
    const Bytes clip(payload.begin() + 1, payload.end());
    const auto slot = r.Who().memory.find(kSlot);
    if (slot == r.Who().memory.end() || !slot->is_boolean() || !slot->get<bool>())
        return BadRequest(r, Refusal(), true, "a voice clip without a recording slot");
    const int64_t most = r.Content().RuleInt("voice/mostBytes", 65536);
    if (clip.empty() || static_cast<int64_t>(clip.size()) > most)
        return BadRequest(r, Refusal(), true, "a voice clip of " + std::to_string(clip.size()) + " bytes");
    Query q = r.State().Prepare("INSERT INTO voice_clips(player, clip, at) VALUES (?, ?, ?)");
    q.Bind(1, r.Player()).BindBlob(2, clip).Bind(3, r.Now());
    if (!q.Run())
        return BadRequest(r, Refusal(), true, "the voice clip could not be kept");
    char key[40];
    std::snprintf(key, sizeof key, "%08lld-%07lld", static_cast<long long>(r.Player() % kFolderSpan),
                  static_cast<long long>(r.State().LastInsertId() % kClipSpan));
    r.Who().memory.erase(kSlot);
    Tally(r, kClips);
    ByteWriter w;
    w.U8(kClip);
    WriteText(w, key);
    r.Send(8, 2, w);
    return true;
}

void TellVoiceServer(Request& r)
{
    const std::string host = r.Game().VoiceHost();
    if (host.empty())
        return;
    ByteWriter w;
    w.U8(kVoiceServer);
    WriteText(w, host);
    w.U16(static_cast<uint16_t>(std::clamp<int64_t>(r.Content().RuleInt("chat/level", 0), 0, 65535)));
    r.Send(8, 2, w);
}

bool OnVoice(Request& r)
{
    const uint8_t code = r.In().U8();
    if (code == kAskSlot)
        return AskSlot(r);
    if (code == kClip && !r.In().Bad())
        return KeepClip(r);
    return BadRequest(r, Refusal(), true, "a voice request of code " + std::to_string(code));
}
} // namespace VoiceRules

std::optional<Bytes> VoiceClipAt(GameState& state, const std::string& path)
{
    // <server number>/<8-digit folder>/<7-digit clip>_<sender id>.spx, nothing else.
    static const std::regex form(R"(^([0-9]{1,5})/([0-9]{8})/([0-9]{7})_([0-9]{1,10})\.spx$)");
    std::smatch m;
    if (!std::regex_match(path, m, form))
        return std::nullopt;
    const int64_t folder = std::stoll(m[2].str());
    const int64_t clip = std::stoll(m[3].str());
    const int64_t sender = std::stoll(m[4].str());
    // The file names its sender: the folder is that sender's, and the clip one the sender kept.
    if (sender % VoiceRules::kFolderSpan != folder)
        return std::nullopt;
    Query q = state.Prepare("SELECT clip FROM voice_clips WHERE player = ? AND id % ? = ? ORDER BY id DESC LIMIT 1");
    q.Bind(1, sender).Bind(2, VoiceRules::kClipSpan).Bind(3, clip);
    if (!q.Step())
        return std::nullopt;
    return q.Blob(0);
}

void RegisterVoice(GameRules& rules)
{
    rules.Schema(VoiceRules::kSchema);
    rules.On(8, 2, PlayerRequest(VoiceRules::OnVoice));
    rules.EnterGame(VoiceRules::TellVoiceServer);
}
} // namespace Tools::Game
