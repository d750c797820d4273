#include "Runtime/Graphics/TextureIdMap.h"

#include <cstdint>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr int64_t kEmpty = -1;
constexpr int64_t kDeleted = -2;
TextureIdMap* gMap = nullptr;
}

TextureIdMap::TextureIdMap() { Rehash(32); }

size_t TextureIdMap::Slot(uint32_t id) const
{
    const size_t mask = m_Keys.size() - 1;
    size_t i = (size_t(id) * 0x9E3779B1u) & mask;
    while (true)
    {
        if (m_Keys[i] == kEmpty || m_Keys[i] == int64_t(id))
            return i;
        i = (i + 1) & mask;
    }
}

void TextureIdMap::Rehash(size_t buckets)
{
    std::vector<int64_t> keys(buckets, kEmpty);
    std::vector<intptr_t> values(buckets, 0);
    keys.swap(m_Keys);
    values.swap(m_Values);
    m_Count = m_Used = 0;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] >= 0)
            Insert(uint32_t(keys[i]), values[i]);
}

void TextureIdMap::Insert(uint32_t id, intptr_t value)
{
    if ((m_Used + 1) * 2 > m_Keys.size())
        Rehash(m_Count * 2 + 2 > m_Keys.size() ? m_Keys.size() * 2 : m_Keys.size());
    // A deleted slot on the way is reused only when the key is not further along.
    const size_t mask = m_Keys.size() - 1;
    size_t i = (size_t(id) * 0x9E3779B1u) & mask;
    size_t firstDeleted = SIZE_MAX;
    while (m_Keys[i] != kEmpty && m_Keys[i] != int64_t(id))
    {
        if (m_Keys[i] == kDeleted && firstDeleted == SIZE_MAX)
            firstDeleted = i;
        i = (i + 1) & mask;
    }
    if (m_Keys[i] == int64_t(id))
    {
        m_Values[i] = value;
        return;
    }
    if (firstDeleted != SIZE_MAX)
        i = firstDeleted;
    else
        ++m_Used;
    m_Keys[i] = int64_t(id);
    m_Values[i] = value;
    ++m_Count;
}

intptr_t TextureIdMap::Find(uint32_t id) const
{
    const size_t i = Slot(id);
    return m_Keys[i] == int64_t(id) ? m_Values[i] : 0;
}

void TextureIdMap::Erase(uint32_t id)
{
    const size_t i = Slot(id);
    if (m_Keys[i] != int64_t(id))
        return;
    m_Keys[i] = kDeleted;
    m_Values[i] = 0;
    --m_Count;
    if (m_Keys.size() > 32 && double(m_Count) < 0.2 * double(m_Keys.size()))
        Rehash(m_Keys.size() / 2);
}

void CreateTextureIdMap()
{
    if (gMap == nullptr)
        gMap = ZORVO_NEW(TextureIdMap, kMemGfxDevice)();
}

void DestroyTextureIdMap()
{
    if (gMap != nullptr)
        ZORVO_DELETE(gMap, kMemGfxDevice);
    gMap = nullptr;
}

TextureIdMap* GetTextureIdMap() { return gMap; }
