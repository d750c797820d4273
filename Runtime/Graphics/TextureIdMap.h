#pragma once
// The process-wide map from texture ids to the device's texture records (an open-addressing hash map
// with 32 buckets to start, empty key -1, deleted key -2).

#include <cstddef>
#include <cstdint>
#include <vector>

class TextureIdMap
{
public:
    TextureIdMap();

    // Replaces an existing entry.
    void Insert(uint32_t id, intptr_t value);
    // 0 when absent.
    intptr_t Find(uint32_t id) const;
    void Erase(uint32_t id);
    size_t Size() const { return m_Count; }
    size_t BucketCount() const { return m_Keys.size(); }

private:
    void Rehash(size_t buckets);
    size_t Slot(uint32_t id) const;

    std::vector<int64_t> m_Keys;
    std::vector<intptr_t> m_Values;
    size_t m_Count = 0;
    size_t m_Used = 0; // live and deleted
};

void CreateTextureIdMap();
void DestroyTextureIdMap();
TextureIdMap* GetTextureIdMap();
