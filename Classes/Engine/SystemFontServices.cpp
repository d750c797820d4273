#include "Classes/Engine/SystemFontServices.h"

#include "Classes/Engine/SystemFonts.h"
#include "Classes/Services/AssetCatalogFileSystem.h"
#include "Runtime/Text/FontServices.h"

#include <cstring>
#include <strings.h>

namespace
{
struct FontAlias
{
    const char* requested;
    const char* installed;
};

// Metric-compatible Latin faces and broad-coverage CJK and Thai faces present on this platform.
const FontAlias kAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial Unicode MS", "Droid Sans Fallback"},
    {"Hiragino Kaku Gothic ProN", "Droid Sans Fallback"},
    {"Heiti TC", "Droid Sans Fallback"},
    {"Heiti SC", "Droid Sans Fallback"},
    {"AppleSDGothic Neo", "Droid Sans Fallback"},
    {"AppleGothic", "Droid Sans Fallback"},
    {"Microsoft YaHei", "Droid Sans Fallback"},
    {"Gulim", "Droid Sans Fallback"},
    {"MS Gothic", "Droid Sans Fallback"},
    {".Sukhumvit Set UI", "Loma"},
};

// The face this platform draws emoji with, asked for after the shell's fallback faces.
constexpr const char* kEmojiFamily = "Symbola";

PlatformFontInfo ToPlatform(const SystemFontInfo& info)
{
    PlatformFontInfo out;
    out.fontName = info.fontName;
    out.familyName = info.familyName;
    out.styleName = info.styleName;
    out.path = info.path;
    out.bold = info.bold;
    out.italic = info.italic;
    return out;
}

class SystemFontServices : public FontServices
{
public:
    PlatformFontInfo FindFont(const std::string& familyName, bool bold, bool italic) override
    {
        SystemFontInfo info = FindSystemFont(familyName, bold, italic);
        if (info.path.empty())
        {
            if (const char* alias = GetSystemFontAlias(familyName.c_str()))
                info = FindSystemFont(alias, bold, italic);
        }
        return ToPlatform(info);
    }

    void ListFonts(std::vector<PlatformFontInfo>& out) override
    {
        out.clear();
        for (const SystemFontInfo& info : ListSystemFonts())
            out.push_back(ToPlatform(info));
    }

    void GetFallbackFamilyNames(std::vector<std::string>& out) override
    {
        out.clear();
        for (const char** name = ::GetFallbackFontNames(); name != nullptr && *name != nullptr; ++name)
            out.push_back(*name);
        out.push_back(kEmojiFamily);
    }
};

SystemFontServices gSystemFontServices;
} // namespace

const char* GetSystemFontAlias(const char* familyName)
{
    for (const FontAlias& alias : kAliases)
    {
        if (strcasecmp(alias.requested, familyName) == 0)
            return alias.installed;
    }
    return nullptr;
}

void InstallSystemFontServices()
{
    SetFontServices(&gSystemFontServices);
}
