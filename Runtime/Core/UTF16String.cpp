#include "Runtime/Core/UTF16String.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/UTFConversion.h"

namespace
{
uint16_t* AllocateUnits(size_t count)
{
    return static_cast<uint16_t*>(ZORVO_MALLOC_ALIGNED(kMemUTF16String, count * sizeof(uint16_t), 16));
}
}

UTF16String::UTF16String(const char* utf8) : UTF16String()
{
    size_t byteCount = utf8 != nullptr ? strlen(utf8) : 0;
    if (byteCount == 0)
        return;
    m_Text = AllocateUnits(byteCount);
    if (m_Text == nullptr)
        return;
    m_Owns = true;
    ConvertUTF8toUTF16(utf8, byteCount, m_Text, m_Length);
}

UTF16String::UTF16String(const UTF16String& other) : UTF16String()
{
    Assign(other);
}

UTF16String::~UTF16String()
{
    FreeOwned();
}

void UTF16String::FreeOwned()
{
    if (m_Owns)
        ZORVO_FREE(kMemUTF16String, m_Text);
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
}

void UTF16String::Assign(const UTF16String& other)
{
    if (&other == this)
        return;
    FreeOwned();
    if (other.m_Length <= 0 || other.m_Text == nullptr)
        return;
    m_Text = AllocateUnits(static_cast<size_t>(other.m_Length));
    if (m_Text == nullptr)
        return;
    memcpy(m_Text, other.m_Text, static_cast<size_t>(other.m_Length) * sizeof(uint16_t));
    m_Length = other.m_Length;
    m_Owns = true;
}

void UTF16String::AssignManaged(const uint16_t* characters, int length)
{
    FreeOwned();
    if (characters == nullptr || length <= 0)
        return;
    m_Text = const_cast<uint16_t*>(characters);
    m_Length = length;
}
