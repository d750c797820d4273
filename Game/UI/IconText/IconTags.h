#pragma once
// The icon tags of inline-icon texts: "{icon:NAME,SCALE,OFFSET}" shows the sprite NAME at SCALE,
// raised by OFFSET, in place of the tag's last character. The pattern runs under a match limit; a
// tag whose scale or offset is not a number is skipped.

#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <vector>

namespace Game
{
#define GAME_INLINE_ICON_ENTRY_FIELDS(F)                                                         \
    F(int32_t, vertexIndex, Public)                                                              \
    F(float, offsetY, Public)                                                                    \
    F(float, scale, Public)                                                                      \
    F(System::Ref<System::String>, spriteName, Public)                                           \
    F(ZorvoEngine::Vector3, firstVertexPosition, Public)                                         \
    F(ZorvoEngine::Vector3, lastVertexPosition, Public)
class InlineIconEntry final : public System::Object
{
    ZORVO_CLASS(InlineIconEntry, System::Object)
    ZORVO_DECLARE_FIELDS(GAME_INLINE_ICON_ENTRY_FIELDS)
};

struct IconTags
{
    static constexpr const char16_t* kPattern = u"\\{icon:(.+?),(.+?),(.+?)\\}";
    // Backtracking steps one search of the pattern may take.
    static constexpr uint32_t kMatchLimit = 200000;

    // The tags of a text in order; vertexIndex is (tag start + tag length) x 4 - 1, the fourth
    // vertex of the quad of the tag's last character. A text too costly to search gives the tags
    // found before the limit was reached.
    static std::vector<System::Ref<InlineIconEntry>> Parse(const System::Ref<System::String>& text);
};
} // namespace Game
