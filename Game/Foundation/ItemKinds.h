#pragma once
// Items chosen by kind: the items of a list of kinds out of an item bag, and the predicate that
// matches one listed kind. The bag and its item records belong to the inventory; these helpers take
// its items as any range and an item's kind byte through a function.

#include "Platform/Managed/MathLib.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace Game
{
// A listed kind as the byte it is compared as: integers and enumerations are cut to their low byte;
// boxed values go through the runtime's conversion (null gives 0, a value beyond a byte raises
// OverflowException).
template<class Kind>
uint8_t KindByte(const Kind& kind)
{
    if constexpr (std::is_enum_v<Kind> || std::is_integral_v<Kind>)
        return static_cast<uint8_t>(kind);
    else
        return System::Convert::ToByte(kind);
}

// The items of the given kinds: kind by kind in list order, each kind's items in the bag's own
// order. A kind listed twice contributes its items twice; an empty list gives an empty list.
template<class Range, class Kind, class KindOf>
auto ItemsOfKinds(const Range& items, const std::vector<Kind>& kinds, KindOf kindOf)
{
    using Item = std::decay_t<decltype(*std::begin(items))>;
    std::vector<Item> result;
    for (const Kind& kind : kinds)
    {
        const uint8_t wanted = KindByte(kind);
        for (const Item& item : items)
            if (kindOf(item) == wanted)
                result.push_back(item);
    }
    return result;
}

// True for an item whose kind byte equals the listed kind at the captured index.
template<class Kind, class KindOf>
struct ItemKindMatch
{
    std::shared_ptr<const std::vector<Kind>> kinds;
    int32_t index = 0;
    KindOf kindOf;

    template<class Item>
    bool operator()(const Item& item) const
    {
        return kindOf(item) == KindByte(kinds->at(static_cast<size_t>(index)));
    }
};

template<class Kind, class KindOf>
ItemKindMatch<Kind, KindOf> MakeItemKindMatch(std::shared_ptr<const std::vector<Kind>> kinds, int32_t index, KindOf kindOf)
{
    return ItemKindMatch<Kind, KindOf>{std::move(kinds), index, std::move(kindOf)};
}
} // namespace Game
