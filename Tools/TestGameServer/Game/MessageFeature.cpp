// Window 93's messages to the game's makers (1,100): a kind (2 or 3) and two texts, either of which
// may be empty. A message with something written is kept in the state (the table "messages", which
// whoever runs the server reads) and answered 0, which the game thanks the player for; one with
// nothing written is answered 1 ("Write something first."); one that is not a message (another kind,
// the wrong length) 6, which shows nothing and lets the game stop waiting.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace MessageRules
{
constexpr uint8_t kTaken = 0;
constexpr uint8_t kEmpty = 1;
constexpr uint8_t kNotOne = 6;

// (1,100): u16 kind, text, text: u16 kind, u8 code.
bool OnMessage(Request& r)
{
    const uint16_t kind = r.In().U16();
    const std::string first = r.In().Text();
    const std::string second = r.In().Text();
    if (BadRequest(r, ByteWriter().U16(kind).U8(kNotOne), (kind != 2 && kind != 3), "a message that is not one (kind " + std::to_string(kind) + ")"))
        return true;
    if (first.empty() && second.empty())
        return BadRequest(r, ByteWriter().U16(kind).U8(kEmpty), true);
    Query q = r.State().Prepare("INSERT INTO messages(player, kind, text1, text2, at) VALUES (?, ?, ?, ?, ?)");
    q.Bind(1, r.Player()).Bind(2, int64_t{kind}).Bind(3, first).Bind(4, second).Bind(5, r.Now());
    q.Run();
    r.Send(1, 100, ByteWriter().U16(kind).U8(kTaken));
    return true;
}
} // namespace MessageRules

void RegisterMessages(GameRules& rules)
{
    rules.Schema("CREATE TABLE IF NOT EXISTS messages(player INTEGER NOT NULL, kind INTEGER NOT NULL, text1 TEXT NOT NULL, "
                 "text2 TEXT NOT NULL, at REAL NOT NULL)");
    rules.On(1, 100, PlayerRequest(MessageRules::OnMessage));
}
} // namespace Tools::Game
