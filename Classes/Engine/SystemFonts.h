#pragma once
// The fonts installed on the system, for the dynamic-font code: one by family and style, or all of
// them. The system's font configuration library is looked up when first needed; without it no font
// is found and the list is empty.

#include <string>
#include <vector>

struct SystemFontInfo
{
    std::string fontName;
    std::string familyName;
    std::string styleName;
    std::string path; // the font file, empty when unknown
    bool bold = false;
    bool italic = false;
};

// The installed font of the family with the style, or an empty record when the family is not
// installed.
SystemFontInfo FindSystemFont(const std::string& familyName, bool bold, bool italic);
std::vector<SystemFontInfo> ListSystemFonts();
