#pragma once
// The records of window 118's controller: an entry of its entry array and a line of an entry as the
// server sends it (u16 id, counted text, three bytes).

#include "Platform/Managed/String.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct PacketBuffer;

struct Win118EntryLine
{
    uint16_t id = 0;
    System::Ref<System::String> text;
    uint8_t value1 = 0;
    uint8_t value2 = 0;
    uint8_t value3 = 0;

    // One line from a received message: u16 id, u16 count and that many UTF-16 units, three bytes.
    static Win118EntryLine Read(PacketBuffer& reader);
};

struct Win118Entry
{
    uint64_t firstValue = 0;
    uint16_t secondValue = 0;
    System::Ref<System::String> firstText;
    uint8_t firstByte = 0;
    uint16_t marker = 0;
    System::Ref<System::String> secondText;
    System::Ref<System::String> thirdText;
    uint16_t thirdValue = 0;
    System::Ref<System::String> fourthText;
    std::vector<Win118EntryLine> lines;

    // Every field at its default: numbers 0, texts empty (not absent), a new empty line list.
    void InitDefaults();
    bool HasMarker() const { return marker != 0; }
};
} // namespace Game
