#include "Runtime/Text/FontFaces.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Text/FontGlyph.h"
#include "Runtime/Text/FontServices.h"
#include "Runtime/Utilities/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <climits>
#include <cstring>
#include <set>

namespace
{
FT_Library gLibrary = nullptr;
bool gLibraryInitialized = false;
FontServices* gFontServices = nullptr;

void* FreeTypeAlloc(FT_Memory, long size)
{
    return ZORVO_MALLOC_ALIGNED(kMemFont, size_t(size), 16);
}

void FreeTypeFree(FT_Memory, void* block)
{
    ZORVO_FREE(kMemFont, block);
}

void* FreeTypeRealloc(FT_Memory, long, long newSize, void* block)
{
    return ZORVO_REALLOC_ALIGNED(kMemFont, block, size_t(newSize), 16);
}

// The memory record of each library this code created (FreeType keeps it out of reach).
struct LibraryMemory
{
    FT_Library library;
    FT_Memory memory;
};
LibraryMemory gLibraryMemories[4] = {};

int StyleOfFace(FT_Face face)
{
    int style = 0;
    if (face->style_flags & FT_STYLE_FLAG_BOLD)
        style |= kFaceStyleBold;
    if (face->style_flags & FT_STYLE_FLAG_ITALIC)
        style |= kFaceStyleItalic;
    return style;
}

struct Registry
{
    std::map<FontFaceKey, OSFontEntry, std::less<FontFaceKey>,
             stl_allocator<std::pair<const FontFaceKey, OSFontEntry>, kMemFont>>
        entries;
    std::set<std::string, std::less<std::string>, stl_allocator<std::string, kMemFont>> scanned;
};
Registry* gRegistry = nullptr;

Registry& GetRegistry()
{
    if (gRegistry == nullptr)
        gRegistry = ZORVO_NEW(Registry, kMemFont)();
    return *gRegistry;
}

std::vector<std::string>* gFallbackNames = nullptr;

// Removes the first occurrence of word from name; true when it was there.
bool RemoveWord(std::string& name, const char* word)
{
    const size_t length = std::strlen(word);
    if (name.size() < length)
        return false;
    const size_t at = name.find(word);
    if (at == std::string::npos)
        return false;
    name.erase(at, length);
    return true;
}
} // namespace

void SetFontServices(FontServices* services)
{
    gFontServices = services;
}

FontServices* GetFontServices()
{
    return gFontServices;
}

int InitializeFreeTypeLibrary(FT_Library* library)
{
    *library = nullptr;
    FT_Memory memory = static_cast<FT_Memory>(ZORVO_MALLOC_NULL(kMemFont, sizeof(*memory)));
    if (memory == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Out_Of_Memory;
    }
    memory->user = nullptr;
    memory->alloc = &FreeTypeAlloc;
    memory->free = &FreeTypeFree;
    memory->realloc = &FreeTypeRealloc;
    const FT_Error error = FT_New_Library(memory, library);
    if (error != 0)
    {
        ZORVO_FREE(kMemFont, memory);
        *library = nullptr;
        return error;
    }
    FT_Add_Default_Modules(*library);
    for (LibraryMemory& slot : gLibraryMemories)
    {
        if (slot.library == nullptr)
        {
            slot.library = *library;
            slot.memory = memory;
            return 0;
        }
    }
    // No slot left to remember the record by: give the library up rather than leak its record.
    FT_Done_Library(*library);
    ZORVO_FREE(kMemFont, memory);
    *library = nullptr;
    return FT_Err_Out_Of_Memory;
}

int ShutdownFreeType(FT_Library library)
{
    if (library == nullptr)
        return 0;
    FT_Done_Library(library);
    for (LibraryMemory& slot : gLibraryMemories)
    {
        if (slot.library == library)
        {
            ZORVO_FREE(kMemFont, slot.memory);
            slot = LibraryMemory{};
        }
    }
    return 0;
}

void InitializeFontClass()
{
    if (gFallbackNames == nullptr)
        gFallbackNames = ZORVO_NEW(std::vector<std::string>, kMemFont)();
    if (InitializeFreeTypeLibrary(&gLibrary) != 0)
        ErrorString("Could not initialize FreeType");
    gLibraryInitialized = true;
}

void CleanupFontClass()
{
    ReleaseGlyphConversionBitmap();
    if (gLibraryInitialized)
    {
        ShutdownFreeType(gLibrary);
        gLibrary = nullptr;
        gLibraryInitialized = false;
    }
    OSFontRegistry::Destroy();
    ZORVO_DELETE(gFallbackNames, kMemFont);
    gFallbackNames = nullptr;
}

FT_Library GetFreeTypeLibrary()
{
    return gLibrary;
}

// ---------------------------------------------------------------------------------------------------

FontFaceCache::FontFaceCache() : m_Data(kMemFont)
{
}

FontFaceCache::~FontFaceCache()
{
    Clear();
}

void FontFaceCache::Clear()
{
    for (auto& entry : m_Faces)
    {
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    }
    m_Faces.clear();
    m_Data.clear();
}

FT_Face FontFaceCache::GetOwnFace(const FontFaceKey& key) const
{
    auto it = m_Faces.find(key);
    return it == m_Faces.end() ? nullptr : it->second;
}

bool FontFaceCache::LoadMemoryFaces(const uint8_t* data, size_t size, std::vector<std::string>& fontNames)
{
    if (size == 0 || !m_Faces.empty())
        return false;
    FT_Face face = nullptr;
    if (gLibrary == nullptr || size > size_t(LONG_MAX))
    {
        ErrorString("Failed to load font from memory");
        return false;
    }
    // The faces read the bytes for as long as they are open: keep them in the cache.
    m_Data.assign(data, data + size);
    if (FT_New_Memory_Face(gLibrary, m_Data.data(), FT_Long(size), 0, &face) != 0)
    {
        m_Data.clear();
        ErrorString("Failed to load font from memory");
        return false;
    }
    const std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
    if (fontNames.empty() || fontNames.front() != family)
        fontNames.insert(fontNames.begin(), family);
    const int style = StyleOfFace(face);
    m_Faces[FontFaceKey(family, style)] = face;
    if (style != 0)
    {
        // Plain requests use the styled face rather than a synthesised style.
        FT_Face plain = nullptr;
        if (FT_New_Memory_Face(gLibrary, m_Data.data(), FT_Long(size), 0, &plain) == 0)
            m_Faces[FontFaceKey(family, 0)] = plain;
    }
    return true;
}

FT_Face FontFaceCache::FindFace(const FontFaceKey& key, const FontFaceCacheList& fallbacks)
{
    auto it = m_Faces.find(key);
    if (it != m_Faces.end())
        return it->second;
    for (FontFaceCache* fallback : fallbacks)
    {
        if (fallback == nullptr || fallback == this)
            continue;
        if (FT_Face face = fallback->GetOwnFace(key))
            return face;
    }
    return LoadOSFace(key);
}

FT_Face FontFaceCache::LoadOSFace(const FontFaceKey& key)
{
    auto existing = m_Faces.find(key);
    if (existing != m_Faces.end())
        return existing->second;

    OSFontEntry entry;
    bool found = OSFontRegistry::Lookup(key, entry) && entry.faceIndex >= 0 && !entry.path.empty();
    if (!found && !(OSFontRegistry::Lookup(key, entry) && entry.path.empty()))
    {
        PlatformFontInfo info;
        if (gFontServices != nullptr)
            info = gFontServices->FindFont(key.name, (key.style & kFaceStyleBold) != 0,
                                           (key.style & kFaceStyleItalic) != 0);
        if (info.path.empty())
        {
            OSFontRegistry::MarkMissing(key);
        }
        else if (!OSFontRegistry::WasScanned(info.path))
        {
            OSFontRegistry::ScanFontFile(info.path);
            if (info.familyName == key.name)
            {
                if (!(OSFontRegistry::Lookup(key, entry) && entry.faceIndex >= 0 && !entry.path.empty()))
                    OSFontRegistry::MarkMissing(key);
            }
            else
            {
                OSFontRegistry::AliasToMatch(key, info.familyName, info.bold, info.italic);
            }
        }
        else if (info.familyName == key.name)
        {
            OSFontRegistry::MarkMissing(key);
        }
        else
        {
            OSFontRegistry::AliasToMatch(key, info.familyName, info.bold, info.italic);
        }
        found = OSFontRegistry::Lookup(key, entry) && entry.faceIndex >= 0 && !entry.path.empty();
    }

    FT_Face face = nullptr;
    if (found && gLibrary != nullptr)
    {
        if (FT_New_Face(gLibrary, entry.path.c_str(), entry.faceIndex, &face) != 0)
            face = nullptr;
    }
    m_Faces[key] = face;
    return face;
}

FT_Face FontFaceCache::GetFaceWithCharacter(const FontFaceKey& key, const FontFaceCacheList& fallbacks,
                                            uint32_t character)
{
    FT_Face face = FindFace(key, fallbacks);
    if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
        return face;
    if (key.style != 0)
    {
        face = FindFace(FontFaceKey(key.name, 0), fallbacks);
        if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
            return face;
    }
    return nullptr;
}

FT_Face FontFaceCache::SelectFaceForCharacter(const std::vector<std::string>& names,
                                              const FontFaceCacheList& fallbacks, int style, uint32_t character)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = GetFaceWithCharacter(FontFaceKey(name, style), fallbacks, character))
            return face;
        std::string shortened = name;
        int widened = style;
        if (RemoveWord(shortened, " Bold"))
            widened |= kFaceStyleBold;
        if (RemoveWord(shortened, " Italic"))
            widened |= kFaceStyleItalic;
        if (FT_Face face = GetFaceWithCharacter(FontFaceKey(shortened, widened), fallbacks, character))
            return face;
    }
    for (const std::string& name : TextRenderingPrivate::GetFallbackFontNames())
    {
        if (FT_Face face = GetFaceWithCharacter(FontFaceKey(name, style), fallbacks, character))
            return face;
    }
    return nullptr;
}

bool FontFaceCache::GetLineMetrics(const std::vector<std::string>& names, int pixelSize,
                                   const FontFaceCacheList& fallbacks, float& ascent, float& lineHeight)
{
    for (const std::string& name : names)
    {
        FT_Face face = FindFace(FontFaceKey(name, 0), fallbacks);
        if (face == nullptr)
            continue;
        const int size = pixelSize < 0 ? 0 : pixelSize;
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        const double unitsPerEm = face->units_per_EM != 0 ? double(face->units_per_EM) : 0.0;
        const double yPpem = double(face->size != nullptr ? face->size->metrics.y_ppem : 0);
        if (unitsPerEm == 0.0)
        {
            // Bitmap-only faces carry no design units.
            ascent = 0.0f;
            lineHeight = 0.0f;
        }
        else
        {
            ascent = float(double(face->ascender) * yPpem / unitsPerEm);
            lineHeight = float(double(face->height) * yPpem / unitsPerEm);
        }
        return true;
    }
    return false;
}

void LoadFontFaces(FontFaceCache& cache, const uint8_t* data, size_t size, std::vector<std::string>& fontNames,
                   int fontSize, const FontFaceCacheList& fallbacks, float& ascent, float& lineSpacing)
{
    if (size != 0 && cache.IsEmpty())
        cache.LoadMemoryFaces(data, size, fontNames);
    if (ascent != 0.0f)
        return;
    float newAscent = 0.0f, newLineHeight = 0.0f;
    if (cache.GetLineMetrics(fontNames, fontSize, fallbacks, newAscent, newLineHeight) ||
        cache.GetLineMetrics(TextRenderingPrivate::GetFallbackFontNames(), fontSize, fallbacks, newAscent, newLineHeight))
    {
        ascent = newAscent;
        lineSpacing = newLineHeight;
    }
}

// ---------------------------------------------------------------------------------------------------

void OSFontRegistry::ScanFontFile(const std::string& path)
{
    Registry& registry = GetRegistry();
    registry.scanned.insert(path);
    if (gLibrary == nullptr)
        return;
    long faceCount = 1;
    for (long i = 0; i < faceCount && i < kMaxFacesPerFile; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(gLibrary, path.c_str(), i, &face) != 0)
            break; // a hostile face count stops at the first face that does not open
        faceCount = face->num_faces;
        if (face->family_name != nullptr && FT_IS_SCALABLE(face))
            Register(FontFaceKey(face->family_name, StyleOfFace(face)), OSFontEntry{path, int(i)});
        FT_Done_Face(face);
    }
}

void OSFontRegistry::Register(const FontFaceKey& key, const OSFontEntry& entry)
{
    Registry& registry = GetRegistry();
    auto it = registry.entries.find(key);
    if (it == registry.entries.end())
        registry.entries.emplace(key, entry);
    else if (it->second.faceIndex == -1)
        it->second = entry;
}

void OSFontRegistry::MarkMissing(const FontFaceKey& key)
{
    GetRegistry().entries[key] = OSFontEntry{std::string(), 0};
}

void OSFontRegistry::AliasToMatch(const FontFaceKey& key, const std::string& familyName, bool bold, bool italic)
{
    const FontFaceKey match(familyName, (bold ? kFaceStyleBold : 0) | (italic ? kFaceStyleItalic : 0));
    OSFontEntry entry;
    if (Lookup(match, entry) && entry.faceIndex >= 0 && !entry.path.empty())
    {
        GetRegistry().entries[key] = entry;
        return;
    }
    MarkMissing(match);
    MarkMissing(key);
}

bool OSFontRegistry::Lookup(const FontFaceKey& key, OSFontEntry& out)
{
    if (gRegistry == nullptr)
        return false;
    auto it = gRegistry->entries.find(key);
    if (it == gRegistry->entries.end())
        return false;
    out = it->second;
    return true;
}

bool OSFontRegistry::WasScanned(const std::string& path)
{
    return gRegistry != nullptr && gRegistry->scanned.count(path) != 0;
}

void OSFontRegistry::Destroy()
{
    ZORVO_DELETE(gRegistry, kMemFont);
    gRegistry = nullptr;
}

const std::vector<std::string>& TextRenderingPrivate::GetFallbackFontNames()
{
    if (gFallbackNames == nullptr)
        gFallbackNames = ZORVO_NEW(std::vector<std::string>, kMemFont)();
    if (gFallbackNames->empty())
    {
        static const char* const kNames[] = {"Arial", "Arial Unicode MS", "Microsoft Sans Serif",
                                             "Microsoft YaHei", "Gulim", "MS Gothic"};
        gFallbackNames->assign(std::begin(kNames), std::end(kNames));
        if (gFontServices != nullptr)
        {
            std::vector<std::string> platform;
            gFontServices->GetFallbackFamilyNames(platform);
            gFallbackNames->insert(gFallbackNames->end(), platform.begin(), platform.end());
        }
        gFallbackNames->push_back("LastResort");
    }
    return *gFallbackNames;
}

void GetOSFontNames(std::vector<std::string>& out)
{
    out.clear();
    if (gRegistry == nullptr)
    {
        GetRegistry();
        if (gFontServices != nullptr)
        {
            std::vector<PlatformFontInfo> fonts;
            gFontServices->ListFonts(fonts);
            for (const PlatformFontInfo& info : fonts)
            {
                if (info.familyName.empty())
                    continue;
                OSFontRegistry::Register(
                    FontFaceKey(info.familyName, (info.bold ? kFaceStyleBold : 0) | (info.italic ? kFaceStyleItalic : 0)),
                    OSFontEntry{info.path, -1});
            }
        }
    }
    static const char* const kStyleSuffix[] = {"", " Bold", " Italic", " Bold Italic"};
    for (const auto& entry : gRegistry->entries)
        out.push_back(entry.first.name + kStyleSuffix[entry.first.style & 3]);
}
