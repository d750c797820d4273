#pragma once
// The name of a network view on every connected peer: scene identifiers (kept from the scene, told
// apart between scene loads by the level prefix) and identifiers handed out at run time from the
// view-ID batches.

#include <cstdint>

#include "Runtime/Serialization/SerializeTraits.h"

class BitStream;

struct NetworkViewID
{
    DECLARE_SERIALIZE(NetworkViewID)

    uint32_t levelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = 0; // 1 scene, 0 allocated

    static NetworkViewID Allocated(uint32_t id) { return NetworkViewID{0, id, 0}; }
    static NetworkViewID Scene(uint32_t prefix, uint32_t id) { return NetworkViewID{prefix, id, 1}; }

    bool IsEmpty() const { return levelPrefix == 0 && m_ID == 0 && m_Type == 0; }
    bool operator==(const NetworkViewID& other) const
    {
        return levelPrefix == other.levelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }

    // Appends the packed form (16 or 32 bits); an identifier beyond the packed limits writes nothing.
    void WritePacked(BitStream& stream) const;
    // False, with every field zero, when too few bits remain.
    bool ReadPacked(BitStream& stream);
    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
    const char* Describe(char (&buffer)[128]) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }
};

// The text form in a temporary that lives to the end of the full expression.
struct NetworkViewIDText
{
    explicit NetworkViewIDText(const NetworkViewID& id) { id.Describe(text); }
    const char* c_str() const { return text; }
    char text[128];
};
