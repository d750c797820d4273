#include "Runtime/Network/NetworkViewID.h"

#include <cstdio>

#include "Platform/Net/BitStream.h"

namespace
{
void NetViewIDWriteField(BitStream& stream, uint32_t value, uint32_t bits)
{
    stream.WriteBitField(reinterpret_cast<const uint8_t*>(&value), bits);
}

uint32_t NetViewIDReadField(BitStream& stream, uint32_t bits)
{
    uint32_t value = 0;
    stream.ReadBitField(reinterpret_cast<uint8_t*>(&value), bits);
    return value;
}
} // namespace

void NetworkViewID::WritePacked(BitStream& stream) const
{
    if (m_Type != 0)
    {
        if (m_ID < 1024 && levelPrefix < 16)
        {
            stream.WriteBit(false);
            stream.WriteBit(false);
            NetViewIDWriteField(stream, levelPrefix, 4);
            NetViewIDWriteField(stream, m_ID, 10);
        }
        else if (m_ID < 16384 && levelPrefix < 32768)
        {
            stream.WriteBit(true);
            stream.WriteBit(false);
            stream.WriteBit(false);
            NetViewIDWriteField(stream, levelPrefix, 15);
            NetViewIDWriteField(stream, m_ID, 14);
        }
        return;
    }
    if (m_ID < 16384)
    {
        stream.WriteBit(false);
        stream.WriteBit(true);
        NetViewIDWriteField(stream, m_ID, 14);
    }
    else if (m_ID < (1u << 29))
    {
        stream.WriteBit(true);
        stream.WriteBit(false);
        stream.WriteBit(true);
        NetViewIDWriteField(stream, m_ID, 29);
    }
}

bool NetworkViewID::ReadPacked(BitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool bit = false;
    stream.ReadBit(bit);
    int form = 16;
    if (bit)
    {
        stream.ReadBit(bit);
        form = bit ? 64 : 32;
        if (stream.GetNumberOfUnreadBits() < size_t(form - 2))
            return false;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    m_Type = allocated ? 0 : 1;
    if (form == 64)
        return true;
    if (allocated)
        m_ID = NetViewIDReadField(stream, form == 16 ? 14 : 29);
    else
    {
        levelPrefix = NetViewIDReadField(stream, form == 16 ? 4 : 15);
        m_ID = NetViewIDReadField(stream, form == 16 ? 10 : 14);
    }
    return true;
}

const char* NetworkViewID::Describe(char (&buffer)[128]) const
{
    if (m_Type == 1)
        std::snprintf(buffer, sizeof(buffer), "SceneID: %u Level Prefix: %u", m_ID, levelPrefix);
    else
        std::snprintf(buffer, sizeof(buffer), "AllocatedID: %u", m_ID);
    return buffer;
}
