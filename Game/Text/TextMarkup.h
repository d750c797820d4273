#pragma once
// Tags in texts of window layouts, expanded when a window localises its texts. A tag is
// "{name,param,...}}" or "{key=value,param,...}}"; parameters are "text=..." and "color=N" (N an
// index into the 11 markup colours, 0 meaning no colour). A tag that cannot be expanded stays
// visible in red.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class MarkupTag
{
public:
    static constexpr int32_t ColorCount = 11;

    explicit MarkupTag(const System::Ref<System::Array<System::Ref<System::String>>>& parameters);
    virtual ~MarkupTag() = default;
    // The text, coloured unless it is empty or the colour index is 0.
    System::Ref<System::String> GetText() const;

    System::Ref<System::String> Text;
    int32_t ColorIndex = 0;
};

// The player's name, whatever the text parameter says.
class PlayerNameTag final : public MarkupTag
{
public:
    explicit PlayerNameTag(const System::Ref<System::Array<System::Ref<System::String>>>& parameters);
};

class MarkupTagB final : public MarkupTag
{
public:
    using MarkupTag::MarkupTag;
};

class TextMarkup
{
public:
    static bool HasMarkup(const System::Ref<System::String>& text);
    static System::Ref<System::String> Process(const System::Ref<System::String>& text);
};
} // namespace Game
