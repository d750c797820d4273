#include "Game/UI/IconText/IconTags.h"

#include "Game/Foundation/EngineNames.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Regex/Regex.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/Single.h"

namespace Game
{
using namespace System::Text::RegularExpressions;

ZORVO_DEFINE_CLASS_IN(InlineIconEntry, "Assembly-CSharp.dll", "", "InlineIconEntry")
{
    ZORVO_FIELDS(GAME_INLINE_ICON_ENTRY_FIELDS)
}

namespace
{
const Ref<Regex>& IconPattern()
{
    static Ref<Regex>* pattern =
        new Ref<Regex>(Regex::New(System::String::New(IconTags::kPattern), RegexOptions::Singleline, IconTags::kMatchLimit));
    return *pattern;
}
} // namespace

std::vector<Ref<InlineIconEntry>> IconTags::Parse(const Ref<System::String>& text)
{
    std::vector<Ref<InlineIconEntry>> entries;
    if (!text.Get())
        return entries;
    try
    {
        for (Ref<Match> m = IconPattern()->Match(text); m->get_Success(); m = m->NextMatch())
        {
            Ref<GroupCollection> groups = m->get_Groups();
            float scale = 0, offset = 0;
            if (!System::Single::TryParse(groups->get_Item(2)->get_Value(), scale) ||
                !System::Single::TryParse(groups->get_Item(3)->get_Value(), offset))
                continue;
            Ref<InlineIconEntry> e = System::New<InlineIconEntry>();
            const int64_t end = static_cast<int64_t>(m->get_Index()) + m->get_Length();
            e->vertexIndex = static_cast<int32_t>(std::min<int64_t>(end * 4 - 1, INT32_MAX));
            e->spriteName = groups->get_Item(1)->get_Value();
            e->scale = scale;
            e->offsetY = offset;
            entries.push_back(e);
        }
    }
    catch (const System::ManagedException& e)
    {
        // The match limit: keep the tags found so far.
        if (e.Get()->GetClass() != RegexMatchTimeoutException::StaticClass())
            throw;
    }
    return entries;
}
} // namespace Game
