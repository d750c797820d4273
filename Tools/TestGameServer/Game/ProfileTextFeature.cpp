// Window 14's profile texts (4,132: text victory, text defeat): the lines the player's lord says on
// winning and on losing, each 1 to 20 UTF-16 units as the window takes them, without control
// characters. Kept in the state, told back (4,133: the two texts, which the window reads) and
// answered 1 ("Profile saved."); a text that is empty, too long or not text is refused with 3 ("That
// text cannot be used."), nothing kept. A player with texts kept hears them on entering the game.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace ProfileTextRules
{
constexpr uint8_t kSaved = 1;
constexpr uint8_t kCannotBeUsed = 3;
constexpr size_t kMostUnits = 20;
constexpr const char* kVictory = "profile.victory";
constexpr const char* kDefeat = "profile.defeat";

bool Fits(const std::string& text)
{
    std::u16string units;
    if (!Utf8ToUnits(text, units) || units.empty() || units.size() > kMostUnits)
        return false;
    for (char16_t c : units)
        if (c < 0x20)
            return false;
    return true;
}

std::string Kept(Request& r, const char* key)
{
    const std::optional<Bytes> b = GetBytes(r, key);
    return b ? std::string(b->begin(), b->end()) : std::string();
}

void Tell(Request& r)
{
    ByteWriter w;
    WriteText(w, Kept(r, kVictory));
    WriteText(w, Kept(r, kDefeat));
    r.Send(4, 133, w);
}

bool OnTexts(Request& r)
{
    const std::string victory = r.In().Text();
    const std::string defeat = r.In().Text();
    if (!r.In().End() || !Fits(victory) || !Fits(defeat))
        return BadRequest(r, ByteWriter().U8(kCannotBeUsed), true, "profile texts that cannot be used");
    SetBytes(r, kVictory, Bytes(victory.begin(), victory.end()));
    SetBytes(r, kDefeat, Bytes(defeat.begin(), defeat.end()));
    Tell(r);
    r.Send(4, 132, ByteWriter().U8(kSaved));
    return true;
}
} // namespace ProfileTextRules

void RegisterProfileTexts(GameRules& rules)
{
    using namespace ProfileTextRules;
    rules.On(4, 132, PlayerRequest(OnTexts));
    rules.EnterGame([](Request& r) {
        if (GetBytes(r, kVictory))
            Tell(r);
    });
}
} // namespace Tools::Game
