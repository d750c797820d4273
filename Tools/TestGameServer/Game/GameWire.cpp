#include "Tools/TestGameServer/Game/GameWire.h"

#include <utf8.h>

#include <cstring>

namespace Tools::Game
{
bool PayloadReader::Take(size_t n)
{
    if (m_Bad || m_Bytes.size() - m_At < n)
    {
        m_Bad = true;
        return false;
    }
    return true;
}

uint8_t PayloadReader::U8()
{
    if (!Take(1))
        return 0;
    return m_Bytes[m_At++];
}

uint16_t PayloadReader::U16()
{
    if (!Take(2))
        return 0;
    const uint16_t v = static_cast<uint16_t>(m_Bytes[m_At] | (m_Bytes[m_At + 1] << 8));
    m_At += 2;
    return v;
}

uint32_t PayloadReader::U32()
{
    if (!Take(4))
        return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t{m_Bytes[m_At + size_t(i)]} << (8 * i);
    m_At += 4;
    return v;
}

double PayloadReader::F64()
{
    if (!Take(8))
        return 0;
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= uint64_t{m_Bytes[m_At + size_t(i)]} << (8 * i);
    m_At += 8;
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

std::string PayloadReader::Text()
{
    const uint16_t count = U16();
    if (!Take(size_t{count} * 2))
        return {};
    std::u16string units;
    for (uint16_t i = 0; i < count; ++i)
        units.push_back(static_cast<char16_t>(m_Bytes[m_At + 2 * i] | (m_Bytes[m_At + 2 * i + 1] << 8)));
    m_At += size_t{count} * 2;
    std::string text;
    if (!UnitsToUtf8(units, text))
    {
        m_Bad = true;
        return {};
    }
    return text;
}

bool Utf8ToUnits(const std::string& utf8, std::u16string& units)
{
    units.clear();
    if (!utf8::is_valid(utf8.begin(), utf8.end()))
        return false;
    utf8::utf8to16(utf8.begin(), utf8.end(), std::back_inserter(units));
    return true;
}

bool UnitsToUtf8(const std::u16string& units, std::string& utf8)
{
    utf8.clear();
    try
    {
        utf8::utf16to8(units.begin(), units.end(), std::back_inserter(utf8));
    }
    catch (const utf8::exception&)
    {
        return false;
    }
    return true;
}

int CountCharacters(const std::string& utf8)
{
    if (!utf8::is_valid(utf8.begin(), utf8.end()))
        return -1;
    return static_cast<int>(utf8::distance(utf8.begin(), utf8.end()));
}

void WriteText(ByteWriter& w, const std::string& utf8)
{
    std::u16string units;
    if (!Utf8ToUnits(utf8, units))
        units.clear();
    if (units.size() > 0xFFFF)
        units.resize(0xFFFF);
    w.U16(static_cast<uint16_t>(units.size()));
    for (char16_t u : units)
        w.U16(static_cast<uint16_t>(u));
}

void WriteFixedText(ByteWriter& w, const std::string& utf8, int n)
{
    std::u16string units;
    if (!Utf8ToUnits(utf8, units))
        units.clear();
    if (static_cast<int>(units.size()) > n)
    {
        units.resize(static_cast<size_t>(n));
        // A high surrogate left without its low one is dropped.
        if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF)
            units.back() = 0;
    }
    for (int i = 0; i < n; ++i)
        w.U16(i < static_cast<int>(units.size()) ? static_cast<uint16_t>(units[static_cast<size_t>(i)]) : 0);
}

void WriteF32(ByteWriter& w, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    w.U32(u);
}

namespace
{
// Reads the fields of a record's wire form in order; the writers' counterpart.
class WireFields
{
public:
    explicit WireFields(const Bytes& bytes) : m_Reader(bytes) {}
    uint8_t U8() { return m_Reader.U8(); }
    uint16_t U16() { return m_Reader.U16(); }
    uint32_t U32() { return m_Reader.U32(); }
    bool End() const { return m_Reader.End(); }

private:
    PayloadReader m_Reader;
};
} // namespace

Bytes RoleRecord::Wire() const
{
    ByteWriter w;
    w.U16(roleId).U8(flag).U8(rank).U16(level).U32(exp).U16(level2).U32(exp2);
    for (const auto& [id, value] : skills)
        w.U16(id).U16(value);
    for (uint16_t v : points)
        w.U16(v);
    for (uint16_t v : base2)
        w.U16(v);
    w.U8(step).U32(value56);
    for (uint8_t b : bytes)
        w.U8(b);
    return w;
}

bool RoleRecord::FromWire(const Bytes& wire, RoleRecord& out)
{
    if (wire.size() != kWireSize)
        return false;
    WireFields r(wire);
    RoleRecord role;
    role.roleId = r.U16();
    role.flag = r.U8();
    role.rank = r.U8();
    role.level = r.U16();
    role.exp = r.U32();
    role.level2 = r.U16();
    role.exp2 = r.U32();
    for (auto& [id, value] : role.skills)
    {
        id = r.U16();
        value = r.U16();
    }
    for (uint16_t& v : role.points)
        v = r.U16();
    for (uint16_t& v : role.base2)
        v = r.U16();
    role.step = r.U8();
    role.value56 = r.U32();
    for (uint8_t& b : role.bytes)
        b = r.U8();
    if (!r.End())
        return false;
    out = role;
    return true;
}

Bytes ItemRecord::Wire() const
{
    ByteWriter w;
    w.U16(itemId).U8(quantity).U8(markFlag).U16(mainValues[0]).U16(mainValues[1]);
    for (uint8_t b : extraAttrs)
        w.U8(b);
    w.U8(holder).U8(bonus).U32(value28).U8(bonusIndex);
    for (uint8_t b : bytes)
        w.U8(b);
    return w;
}

bool ItemRecord::FromWire(const Bytes& wire, ItemRecord& out)
{
    if (wire.size() != kWireSize)
        return false;
    WireFields r(wire);
    ItemRecord item;
    item.itemId = r.U16();
    item.quantity = r.U8();
    item.markFlag = r.U8();
    item.mainValues[0] = r.U16();
    item.mainValues[1] = r.U16();
    for (uint8_t& b : item.extraAttrs)
        b = r.U8();
    item.holder = r.U8();
    item.bonus = r.U8();
    item.value28 = r.U32();
    item.bonusIndex = r.U8();
    for (uint8_t& b : item.bytes)
        b = r.U8();
    if (!r.End())
        return false;
    out = item;
    return true;
}

Bytes AccountRecord::Wire() const
{
    ByteWriter w;
    w.U32(playerId).U8(playerValue);
    WriteFixedText(w, name, 16);
    w.U8(gender).U8(category).U32(currency1).U32(currency2).U32(currency3).U32(amount20).U32(currency4);
    w.U8(tier).U32(tierPoints).U32(amount14).U8(amount15).U32(amount16).U32(amount17).U32(amount18).U32(amount19);
    w.U16(groupId).U8(side).U32(amount21).U32(amount23).U32(amount24).U32(groupValue).U16(groupValue2);
    WriteFixedText(w, text, 64);
    WriteFixedText(w, text2, 4);
    return w;
}
} // namespace Tools::Game
