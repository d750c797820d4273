#include "Runtime/Metal/TextureEntryPoolMTL.h"

#include <new>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Metal/GfxDeviceMetal.h"

namespace
{
constexpr size_t kMtlPoolEntrySize = (sizeof(TextureEntryMTL) + alignof(TextureEntryMTL) - 1) / alignof(TextureEntryMTL) *
                                     alignof(TextureEntryMTL);
// Behind the entries: the next-page pointer (8 bytes), the first free index and the free count.
constexpr size_t kMtlPoolTrailer = 8 + 2;
constexpr size_t kMtlPoolFit = (TextureEntryPoolMTL::kPageBytes - kMtlPoolTrailer) / kMtlPoolEntrySize;
constexpr int kMtlPoolEntries = int(kMtlPoolFit < 255 ? kMtlPoolFit : 255);
constexpr size_t kMtlPoolNextOffset = (size_t(kMtlPoolEntries) * kMtlPoolEntrySize + 7) / 8 * 8;
static_assert(kMtlPoolNextOffset + kMtlPoolTrailer <= TextureEntryPoolMTL::kPageBytes);
}

struct TextureEntryPoolMTL::Page
{
    alignas(16) uint8_t bytes[kPageBytes];

    uint8_t* Entry(int index) { return bytes + size_t(index) * kMtlPoolEntrySize; }
    Page*& Next() { return *reinterpret_cast<Page**>(bytes + kMtlPoolNextOffset); }
    uint8_t& FirstFree() { return bytes[kMtlPoolNextOffset + 8]; }
    uint8_t& FreeCount() { return bytes[kMtlPoolNextOffset + 9]; }
    bool Holds(const void* p) const
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        return b >= bytes && b < bytes + size_t(kMtlPoolEntries) * kMtlPoolEntrySize &&
               size_t(b - bytes) % kMtlPoolEntrySize == 0;
    }
};

TextureEntryPoolMTL::~TextureEntryPoolMTL()
{
    // Entries still live belong to devices that outlive the pool; their textures are not released.
    Page* page = m_Pages;
    while (page != nullptr)
    {
        Page* next = page->Next();
        ZORVO_FREE(kMemGfxDevice, page);
        page = next;
    }
}

int TextureEntryPoolMTL::EntriesPerPage()
{
    return kMtlPoolEntries;
}

int TextureEntryPoolMTL::GetPageCount() const
{
    int count = 0;
    for (Page* page = m_Pages; page != nullptr; page = page->Next())
        ++count;
    return count;
}

TextureEntryMTL* TextureEntryPoolMTL::Allocate()
{
    Page* page = m_Remembered != nullptr && m_Remembered->FreeCount() > 0 ? m_Remembered : nullptr;
    for (Page* p = m_Pages; page == nullptr && p != nullptr; p = p->Next())
        if (p->FreeCount() > 0)
            page = p;
    if (page == nullptr)
    {
        page = static_cast<Page*>(ZORVO_MALLOC_ALIGNED(kMemGfxDevice, sizeof(Page), alignof(Page)));
        for (int i = 0; i < kMtlPoolEntries; ++i)
            page->Entry(i)[0] = uint8_t(i + 1);
        page->FirstFree() = 0;
        page->FreeCount() = uint8_t(kMtlPoolEntries);
        page->Next() = m_Pages;
        m_Pages = page;
    }
    m_Remembered = page;
    const int index = page->FirstFree();
    uint8_t* slot = page->Entry(index);
    page->FirstFree() = slot[0];
    --page->FreeCount();
    ++m_Live;
    return new (slot) TextureEntryMTL();
}

TextureEntryPoolMTL::Page* TextureEntryPoolMTL::FindPage(const void* entry) const
{
    if (m_Remembered != nullptr && m_Remembered->Holds(entry))
        return m_Remembered;
    for (Page* p = m_Pages; p != nullptr; p = p->Next())
        if (p->Holds(entry))
            return p;
    return nullptr;
}

void TextureEntryPoolMTL::Free(TextureEntryMTL* entry)
{
    if (entry == nullptr)
        return;
    Page* page = FindPage(entry);
    if (page == nullptr)
        return;
    entry->~TextureEntryMTL();
    uint8_t* slot = reinterpret_cast<uint8_t*>(entry);
    slot[0] = page->FirstFree();
    page->FirstFree() = uint8_t((slot - page->bytes) / ptrdiff_t(kMtlPoolEntrySize));
    ++page->FreeCount();
    --m_Live;
}

TextureEntryPoolMTL& TextureEntryPoolMTL::Get()
{
    static TextureEntryPoolMTL pool;
    return pool;
}
