#include "Classes/Engine/SystemFonts.h"

#include <dlfcn.h>
#include <strings.h>

namespace
{
// The parts of the font configuration library's interface used here, with its own values.
typedef struct FcConfigOpaque FcConfig;
typedef struct FcPatternOpaque FcPattern;
typedef struct FcObjectSetOpaque FcObjectSet;
struct FcFontSet
{
    int nfont;
    int sfont;
    FcPattern** fonts;
};
enum FcResultCode
{
    FcResultMatch = 0
};
const int kWeightBold = 200;
const int kSlantRoman = 0;
const int kMatchPattern = 0;
const char kFamily[] = "family";
const char kStyle[] = "style";
const char kFullName[] = "fullname";
const char kFile[] = "file";
const char kWeight[] = "weight";
const char kSlant[] = "slant";

struct FontConfig
{
    FcConfig* (*InitLoadConfigAndFonts)() = nullptr;
    FcPattern* (*PatternCreate)() = nullptr;
    void (*PatternDestroy)(FcPattern*) = nullptr;
    int (*PatternAddString)(FcPattern*, const char*, const unsigned char*) = nullptr;
    int (*PatternAddInteger)(FcPattern*, const char*, int) = nullptr;
    int (*PatternGetString)(const FcPattern*, const char*, int, unsigned char**) = nullptr;
    int (*PatternGetInteger)(const FcPattern*, const char*, int, int*) = nullptr;
    int (*ConfigSubstitute)(FcConfig*, FcPattern*, int) = nullptr;
    void (*DefaultSubstitute)(FcPattern*) = nullptr;
    FcPattern* (*FontMatch)(FcConfig*, FcPattern*, int*) = nullptr;
    FcObjectSet* (*ObjectSetCreate)() = nullptr;
    int (*ObjectSetAdd)(FcObjectSet*, const char*) = nullptr;
    void (*ObjectSetDestroy)(FcObjectSet*) = nullptr;
    FcFontSet* (*FontList)(FcConfig*, FcPattern*, FcObjectSet*) = nullptr;
    void (*FontSetDestroy)(FcFontSet*) = nullptr;
    FcConfig* config = nullptr;
};

template <class F>
bool Resolve(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// Loaded once; null when the library or one of its functions is missing.
const FontConfig* GetFontConfig()
{
    static FontConfig fc;
    static bool tried = false;
    static bool usable = false;
    if (tried)
        return usable ? &fc : nullptr;
    tried = true;
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    usable = Resolve(library, "FcInitLoadConfigAndFonts", fc.InitLoadConfigAndFonts) &&
             Resolve(library, "FcPatternCreate", fc.PatternCreate) &&
             Resolve(library, "FcPatternDestroy", fc.PatternDestroy) &&
             Resolve(library, "FcPatternAddString", fc.PatternAddString) &&
             Resolve(library, "FcPatternAddInteger", fc.PatternAddInteger) &&
             Resolve(library, "FcPatternGetString", fc.PatternGetString) &&
             Resolve(library, "FcPatternGetInteger", fc.PatternGetInteger) &&
             Resolve(library, "FcConfigSubstitute", fc.ConfigSubstitute) &&
             Resolve(library, "FcDefaultSubstitute", fc.DefaultSubstitute) &&
             Resolve(library, "FcFontMatch", fc.FontMatch) &&
             Resolve(library, "FcObjectSetCreate", fc.ObjectSetCreate) &&
             Resolve(library, "FcObjectSetAdd", fc.ObjectSetAdd) &&
             Resolve(library, "FcObjectSetDestroy", fc.ObjectSetDestroy) &&
             Resolve(library, "FcFontList", fc.FontList) && Resolve(library, "FcFontSetDestroy", fc.FontSetDestroy);
    if (usable)
        fc.config = fc.InitLoadConfigAndFonts();
    usable = usable && fc.config != nullptr;
    return usable ? &fc : nullptr;
}

std::string StringOf(const FontConfig& fc, const FcPattern* pattern, const char* object)
{
    unsigned char* value = nullptr;
    if (fc.PatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return std::string();
    return reinterpret_cast<const char*>(value);
}

SystemFontInfo InfoOf(const FontConfig& fc, const FcPattern* pattern)
{
    SystemFontInfo info;
    info.familyName = StringOf(fc, pattern, kFamily);
    info.styleName = StringOf(fc, pattern, kStyle);
    info.fontName = StringOf(fc, pattern, kFullName);
    if (info.fontName.empty())
        info.fontName = info.familyName + (info.styleName.empty() ? "" : " " + info.styleName);
    info.path = StringOf(fc, pattern, kFile);
    if (info.path.size() >= 256)
        info.path.clear(); // the platform's path buffer holds 255 bytes
    int weight = 0, slant = 0;
    info.bold = fc.PatternGetInteger(pattern, kWeight, 0, &weight) == FcResultMatch && weight >= kWeightBold;
    info.italic = fc.PatternGetInteger(pattern, kSlant, 0, &slant) == FcResultMatch && slant != kSlantRoman;
    return info;
}
}

SystemFontInfo FindSystemFont(const std::string& familyName, bool bold, bool italic)
{
    const FontConfig* fc = GetFontConfig();
    if (fc == nullptr || familyName.empty())
        return SystemFontInfo();
    FcPattern* pattern = fc->PatternCreate();
    if (pattern == nullptr)
        return SystemFontInfo();
    fc->PatternAddString(pattern, kFamily, reinterpret_cast<const unsigned char*>(familyName.c_str()));
    if (bold)
        fc->PatternAddInteger(pattern, kWeight, kWeightBold);
    if (italic)
        fc->PatternAddInteger(pattern, kSlant, 100);
    fc->ConfigSubstitute(fc->config, pattern, kMatchPattern);
    fc->DefaultSubstitute(pattern);
    int result = 0;
    FcPattern* match = fc->FontMatch(fc->config, pattern, &result);
    fc->PatternDestroy(pattern);
    SystemFontInfo info;
    if (match != nullptr)
    {
        info = InfoOf(*fc, match);
        fc->PatternDestroy(match);
        // The family is mandatory: the library answers its closest substitute for any name.
        if (strcasecmp(info.familyName.c_str(), familyName.c_str()) != 0)
            info = SystemFontInfo();
    }
    return info;
}

std::vector<SystemFontInfo> ListSystemFonts()
{
    std::vector<SystemFontInfo> fonts;
    const FontConfig* fc = GetFontConfig();
    if (fc == nullptr)
        return fonts;
    FcPattern* all = fc->PatternCreate();
    FcObjectSet* objects = fc->ObjectSetCreate();
    if (all != nullptr && objects != nullptr)
    {
        for (const char* object : {kFamily, kStyle, kFullName, kFile, kWeight, kSlant})
            fc->ObjectSetAdd(objects, object);
        if (FcFontSet* set = fc->FontList(fc->config, all, objects))
        {
            for (int i = 0; i < set->nfont; ++i)
                fonts.push_back(InfoOf(*fc, set->fonts[i]));
            fc->FontSetDestroy(set);
        }
    }
    if (objects != nullptr)
        fc->ObjectSetDestroy(objects);
    if (all != nullptr)
        fc->PatternDestroy(all);
    return fonts;
}
