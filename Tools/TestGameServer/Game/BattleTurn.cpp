// The battles' shared start, turns and verdict (see BattleTurn.h).

#include "Tools/TestGameServer/Game/BattleTurn.h"

#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

#include <string>

namespace Tools::Game
{
namespace
{
constexpr uint8_t kStarted = 1;
constexpr uint8_t kPlayerSide = 1;
constexpr uint8_t kOpposingSide = 2;
constexpr uint8_t kTurnCommands = 2;
// Action 0 in a side's commands: the unit acts on its own choice.
constexpr uint16_t kOwnChoice = 0;
} // namespace

bool BattleUnderWay(Request& r)
{
    const Json& memory = r.Who().memory;
    for (const char* key : {"battle", "playerBattle", "chapterBattle"})
        if (memory.contains(key) && memory[key].is_object())
            return true;
    return false;
}

uint8_t TellBattleSwitches(Request& r)
{
    const Json& switches = r.Content().Rule("battle/switches");
    ByteWriter table;
    table.U8(1);
    for (size_t i = 0; i < 10; ++i)
        table.U8(switches.is_array() && i < switches.size() && switches[i].is_number_integer() ? static_cast<uint8_t>(switches[i].get<int>()) : 0);
    r.Send(5, 100, table);
    return switches.is_array() && !switches.empty() && switches[0].is_number_integer() ? static_cast<uint8_t>(switches[0].get<int>()) : 0;
}

OpposingSide WaveSide(Request& r, int64_t setup)
{
    OpposingSide side;
    side.sub = 31;
    // The enemy's side, one wave of the set-up, no marked slot.
    side.payload = ByteWriter().U8(0).U8(1).U16(static_cast<uint16_t>(setup)).U8(0).Data();
    // The client places a set-up's units by their place in its row: the n-th on slot n, a place
    // without a marker empty.
    if (const Json* row = r.Content().Row("BattleSetupRow", setup); row && row->contains("slots") && (*row)["slots"].is_array())
    {
        const Json& slots = (*row)["slots"];
        for (size_t i = 0; i < slots.size() && i < 9; ++i)
            if (slots[i].is_object() && GameContent::Int(slots[i], "marker") != 0)
                side.slots.push_back(static_cast<uint8_t>(i + 1));
    }
    return side;
}

void StartBattleFrames(Request& r, uint8_t kind, const OpposingSide& side)
{
    const uint8_t switches = TellBattleSwitches(r);
    r.Send(5, 1, ByteWriter().U8(kStarted).U8(0).U8(kind).U8(switches).U8(kPlayerSide).U8(0).U8(0).U8(0).U8(0));
    r.Send(5, 36, ByteWriter().U8(0).U8(100));
    r.Send(5, side.sub, side.payload);
    r.Send(5, 30, {});
}

bool ReadReport(PayloadReader& in, size_t entrySize, bool seconds)
{
    const uint8_t count = in.U8();
    for (size_t i = 0; i < size_t{count} * entrySize; ++i)
        in.U8();
    if (seconds)
        in.U16();
    return in.End();
}

bool AnswerTurn(Request& r, const std::vector<uint8_t>& opposingSlots)
{
    // The own side's commands: u8 count and five bytes each.
    if (!ReadReport(r.In(), 5, false))
        return false;
    for (size_t i = 0; i < opposingSlots.size(); i += 2)
    {
        ByteWriter w;
        w.U8(kOpposingSide);
        for (size_t k = i; k < i + 2; ++k)
        {
            const uint8_t slot = k < opposingSlots.size() ? opposingSlots[k] : 0;
            w.U8(slot).U16(kOwnChoice).U8(0).U8(0);
        }
        r.Send(5, 24, w);
    }
    r.Send(5, 20, ByteWriter().U8(kTurnCommands).U8(0));
    r.Send(5, 22, ByteWriter().U8(1));
    return true;
}

int64_t WavePower(Request& r, int64_t setup)
{
    return std::max<int64_t>(0, r.Content().RuleInt("battle/wavePower/" + std::to_string(setup), 0));
}

bool PlayerWins(Request& r, int64_t opposingPower) { return PlayerPower(r) >= opposingPower; }
} // namespace Tools::Game
