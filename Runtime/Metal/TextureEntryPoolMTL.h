#pragma once
// The process's pool of texture registry entries: 4096-byte pages, each holding as many entries as
// fit, the pointer to the next page, the index of its first free entry and its free count. A free
// entry's first byte holds the index of the next free one. Pages are released only with the pool.
// Not locked: used from the thread that drives the Metal device.

#include <cstddef>
#include <cstdint>

struct TextureEntryMTL;

class TextureEntryPoolMTL
{
public:
    static constexpr size_t kPageBytes = 4096;

    TextureEntryPoolMTL() = default;
    ~TextureEntryPoolMTL();
    TextureEntryPoolMTL(const TextureEntryPoolMTL&) = delete;
    TextureEntryPoolMTL& operator=(const TextureEntryPoolMTL&) = delete;

    // A value-initialised entry.
    TextureEntryMTL* Allocate();
    // Destroys the entry and returns it to its page; null and foreign pointers are ignored.
    void Free(TextureEntryMTL* entry);

    static int EntriesPerPage();
    int GetPageCount() const;
    int GetLiveCount() const { return m_Live; }

    // The process's pool.
    static TextureEntryPoolMTL& Get();

private:
    struct Page;
    Page* FindPage(const void* entry) const;

    Page* m_Pages = nullptr;
    Page* m_Remembered = nullptr;
    int m_Live = 0;
};
