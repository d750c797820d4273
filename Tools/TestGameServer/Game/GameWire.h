#pragma once
// The game mode's side of the frame layouts: a strict reader of received payloads (every field in
// bounds, the payload used up exactly) and the writers of the texts and records the game's reply
// handlers read (Game/Network/Replies, Game/Records): counted and fixed UTF-16 texts of any script,
// the role record (90 bytes), the owned-item record (54 bytes) and the account record (242 bytes).

#include "Tools/TestGameServer/TestGameServer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Tools::Game
{
// Reads a payload from its start. A read past the end gives 0 (an empty text) and marks the reader
// bad; End() is true only when every byte was read and none was missing.
class PayloadReader
{
public:
    explicit PayloadReader(const Bytes& payload) : m_Bytes(payload) {}

    uint8_t U8();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    double F64();
    // A counted text (u16 count of UTF-16 units, then the units), as UTF-8. Units that are not
    // UTF-16 (a lone surrogate) mark the reader bad.
    std::string Text();
    bool Bad() const { return m_Bad; }
    size_t Left() const { return m_Bad ? 0 : m_Bytes.size() - m_At; }
    // The payload was read to its last byte and no field was missing.
    bool End() const { return !m_Bad && m_At == m_Bytes.size(); }

private:
    bool Take(size_t n);

    const Bytes& m_Bytes;
    size_t m_At = 0;
    bool m_Bad = false;
};

// UTF-8 to UTF-16 units and back; false for text that is not UTF-8 (or not UTF-16).
bool Utf8ToUnits(const std::string& utf8, std::u16string& units);
bool UnitsToUtf8(const std::u16string& units, std::string& utf8);
// The number of characters (code points) of a UTF-8 text; -1 when it is not UTF-8.
int CountCharacters(const std::string& utf8);

// A counted text of any script (u16 count of UTF-16 units, then the units).
void WriteText(ByteWriter& w, const std::string& utf8);
// A text of exactly n UTF-16 units, cut or zero-padded (a cut never splits a surrogate pair).
void WriteFixedText(ByteWriter& w, const std::string& utf8, int n);
void WriteF32(ByteWriter& w, float v);

// An owned role as the role list (4,1) and a role's change (4,2) carry it.
struct RoleRecord
{
    uint16_t roleId = 0;
    uint8_t flag = 0;
    uint8_t rank = 0;
    uint16_t level = 1;
    uint32_t exp = 0;
    uint16_t level2 = 1;
    uint32_t exp2 = 0;
    std::array<std::pair<uint16_t, uint16_t>, 5> skills{};
    std::array<uint16_t, 5> points{};
    std::array<uint16_t, 5> base2{};
    uint8_t step = 1;
    uint32_t value56 = 0;
    std::array<uint8_t, 29> bytes{};

    static constexpr size_t kWireSize = 90;
    Bytes Wire() const;
    // Reads the wire form back (the state keeps it so); false for bytes of another size.
    static bool FromWire(const Bytes& bytes, RoleRecord& out);
};

// An owned item in a bag slot as the bag list (3,1) and a slot's change (3,2) carry it.
struct ItemRecord
{
    uint16_t itemId = 0;
    uint8_t quantity = 0;
    uint8_t markFlag = 0;
    std::array<uint16_t, 2> mainValues{};
    std::array<uint8_t, 16> extraAttrs{};
    uint8_t holder = 255;
    uint8_t bonus = 0;
    uint32_t value28 = 0;
    uint8_t bonusIndex = 0;
    std::array<uint8_t, 23> bytes{};

    static constexpr size_t kWireSize = 54;
    Bytes Wire() const;
    static bool FromWire(const Bytes& bytes, ItemRecord& out);
};

// The account record of the login reply (1,71): the player and its amounts.
struct AccountRecord
{
    uint32_t playerId = 0;
    uint8_t playerValue = 0;
    std::string name;
    uint8_t gender = 0;
    uint8_t category = 0;
    uint32_t currency1 = 0;
    uint32_t currency2 = 0;
    uint32_t currency3 = 0;
    uint32_t amount20 = 0;
    uint32_t currency4 = 0;
    uint8_t tier = 0;
    uint32_t tierPoints = 0;
    uint32_t amount14 = 0;
    uint8_t amount15 = 0;
    uint32_t amount16 = 0;
    uint32_t amount17 = 0;
    uint32_t amount18 = 0;
    uint32_t amount19 = 0;
    uint16_t groupId = 0;
    uint8_t side = 0;
    uint32_t amount21 = 0;
    uint32_t amount23 = 0;
    uint32_t amount24 = 0;
    uint32_t groupValue = 0;
    uint16_t groupValue2 = 0;
    std::string text;
    std::string text2;

    static constexpr size_t kWireSize = 242;
    Bytes Wire() const;
};
} // namespace Tools::Game
