#pragma once
// The platform's installed fonts, as the dynamic-font code sees them. The shell installs the provider;
// while none is installed no family is found, the list of installed fonts is empty and the platform
// adds no fallback family names.

#include <string>
#include <vector>

struct PlatformFontInfo
{
    std::string fontName;
    std::string familyName;
    std::string styleName;
    std::string path; // the font file, empty when nothing matches
    bool bold = false;
    bool italic = false;
};

class FontServices
{
public:
    virtual ~FontServices() = default;
    // The installed font of the family with the traits, or a record with an empty path.
    virtual PlatformFontInfo FindFont(const std::string& familyName, bool bold, bool italic) = 0;
    // One record per font of every installed family.
    virtual void ListFonts(std::vector<PlatformFontInfo>& out) = 0;
    // The platform's fallback family names, in order.
    virtual void GetFallbackFamilyNames(std::vector<std::string>& out) = 0;
};

void SetFontServices(FontServices* services);
FontServices* GetFontServices();
