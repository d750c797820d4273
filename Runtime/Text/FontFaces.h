#pragma once
// FreeType faces of dynamic fonts: the process-wide library, each font's cache of open faces, the
// registry of installed font files and the choice of a face that can draw a character.

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/StlAllocator.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

enum FontFaceStyle
{
    kFaceStyleNormal = 0,
    kFaceStyleBold = 1,
    kFaceStyleItalic = 2,
    kFaceStyleBoldAndItalic = 3
};

// Starts FreeType over the engine's memory manager ("Could not initialize FreeType" on failure) and
// prepares the fallback family list. CleanupFontClass releases both, the glyph conversion bitmap and the
// registry of installed fonts.
void InitializeFontClass();
void CleanupFontClass();
// The process-wide library; null before InitializeFontClass or when FreeType could not start.
FT_Library GetFreeTypeLibrary();

// A FreeType library whose allocations go through the memory manager under the font label. Returns
// FreeType's error code (0 on success).
int InitializeFreeTypeLibrary(FT_Library* library);
int ShutdownFreeType(FT_Library library);

struct FontFaceKey
{
    std::string name;
    int style = kFaceStyleNormal;

    FontFaceKey() = default;
    FontFaceKey(std::string inName, int inStyle) : name(std::move(inName)), style(inStyle) {}
    bool operator<(const FontFaceKey& o) const { return name != o.name ? name < o.name : style < o.style; }
    bool operator==(const FontFaceKey& o) const { return name == o.name && style == o.style; }
};

class FontFaceCache;
typedef dynamic_array<FontFaceCache*> FontFaceCacheList;

// The open faces of one font by (name, style). A key that failed to open stays in the cache without a
// face and is not tried again. Destroying or clearing the cache closes every face.
class FontFaceCache
{
public:
    FontFaceCache();
    ~FontFaceCache();
    FontFaceCache(const FontFaceCache&) = delete;
    FontFaceCache& operator=(const FontFaceCache&) = delete;

    void Clear();
    bool IsEmpty() const { return m_Faces.empty(); }
    // The face stored under the key in this cache only, or null.
    FT_Face GetOwnFace(const FontFaceKey& key) const;
    bool HasEntry(const FontFaceKey& key) const { return m_Faces.find(key) != m_Faces.end(); }

    // Opens the font file embedded in a font asset. The cache keeps its own copy of the bytes, so the
    // asset may replace its data at any time. The face's family name is put at the front of fontNames
    // when it is not already first. Logs "Failed to load font from memory" when FreeType cannot open it.
    bool LoadMemoryFaces(const uint8_t* data, size_t size, std::vector<std::string>& fontNames);

    FT_Face FindFace(const FontFaceKey& key, const FontFaceCacheList& fallbacks);
    FT_Face LoadOSFace(const FontFaceKey& key);
    FT_Face GetFaceWithCharacter(const FontFaceKey& key, const FontFaceCacheList& fallbacks, uint32_t character);
    FT_Face SelectFaceForCharacter(const std::vector<std::string>& names, const FontFaceCacheList& fallbacks,
                                   int style, uint32_t character);
    bool GetLineMetrics(const std::vector<std::string>& names, int pixelSize, const FontFaceCacheList& fallbacks,
                        float& ascent, float& lineHeight);

private:
    typedef std::map<FontFaceKey, FT_Face, std::less<FontFaceKey>,
                     stl_allocator<std::pair<const FontFaceKey, FT_Face>, kMemFont>>
        FaceMap;
    FaceMap m_Faces;
    dynamic_array<uint8_t> m_Data;
};

// Opens a font's embedded file (when it has one and the cache is still empty) and, when ascent is 0,
// computes ascent and line spacing at fontSize from the first of the names that has a face, else from
// the fallback family list.
void LoadFontFaces(FontFaceCache& cache, const uint8_t* data, size_t size, std::vector<std::string>& fontNames,
                   int fontSize, const FontFaceCacheList& fallbacks, float& ascent, float& lineSpacing);

// Installed font files by (family name, style). A face index of -1: the file is known, the index not
// yet; an empty path: known to be missing.
struct OSFontEntry
{
    std::string path;
    int faceIndex = -1;
};

class OSFontRegistry
{
public:
    // Opens every face of the file (at most kMaxFacesPerFile, stopping at the first that fails) and
    // registers each scalable face that has a family name.
    static void ScanFontFile(const std::string& path);
    static void Register(const FontFaceKey& key, const OSFontEntry& entry);
    static void MarkMissing(const FontFaceKey& key);
    static void AliasToMatch(const FontFaceKey& key, const std::string& familyName, bool bold, bool italic);
    static bool Lookup(const FontFaceKey& key, OSFontEntry& out);
    static bool WasScanned(const std::string& path);
    static void Destroy();

    static constexpr int kMaxFacesPerFile = 256;
};

namespace TextRenderingPrivate
{
// The families tried for a character no named font can draw.
const std::vector<std::string>& GetFallbackFontNames();
} // namespace TextRenderingPrivate
// Every registered (family, style) as "Name", "Name Bold", "Name Italic" or "Name Bold Italic".
void GetOSFontNames(std::vector<std::string>& out);
