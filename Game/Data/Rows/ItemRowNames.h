#pragma once
// The bag's names for the item row's fields (the row keeps one declaration; these say which field
// means what to the bag, the item tip and the market).

#include "Game/Data/Rows/ItemRows.h"

namespace Game::ItemFields
{
inline uint16_t RequiredLevel(const ItemRow& r) { return r.value6; }
inline uint8_t DefaultCount(const ItemRow& r) { return r.quantity; }
// The base-stat entries (stat, minimum, maximum); for fragments and packs the content entries
// (type, id, amount).
inline int32_t EntryCount(const ItemRow& r) { return r.mainAttrs.Get() ? r.mainAttrs->GetLength() : 0; }
inline const ItemMainAttr* Entry(const ItemRow& r, int32_t i)
{
    return i >= 0 && i < EntryCount(r) ? &r.mainAttrs->Data()[i] : nullptr;
}
// A content entry: its type byte, its first u16 (a role, an item or a reward group) and its amount.
inline uint8_t ContentType(const ItemMainAttr& e) { return e.attr; }
inline uint16_t ContentId(const ItemMainAttr& e) { return e.value; }
inline uint16_t ContentAmount(const ItemMainAttr& e) { return e.value2; }
// The first content entry "exists" when the row has one with a type or an id.
inline const ItemMainAttr* FirstContent(const ItemRow& r)
{
    const ItemMainAttr* e = Entry(r, 0);
    return e && (e->attr != 0 || e->value != 0 || e->value2 != 0) ? e : nullptr;
}
inline const ItemMainAttr* SecondContent(const ItemRow& r)
{
    const ItemMainAttr* e = Entry(r, 1);
    return e && (e->attr != 0 || e->value != 0 || e->value2 != 0) ? e : nullptr;
}
inline int32_t FixedExtraCount(const ItemRow& r) { return r.extraAttrs.Get() ? r.extraAttrs->GetLength() : 0; }
inline AttrValue FixedExtra(const ItemRow& r, int32_t i)
{
    return i >= 0 && i < FixedExtraCount(r) ? r.extraAttrs->Data()[i] : AttrValue{};
}
inline uint8_t Rank(const ItemRow& r) { return r.rating.attr; }
inline uint16_t LevelStatValue(const ItemRow& r) { return r.rating.value; }
inline uint16_t SpecialStatListId(const ItemRow& r) { return r.value12; }
inline uint16_t BonusNumber(const ItemRow& r) { return r.value13; }
// Kind 115: the same two words are the best and the worst value of the first base stat.
inline uint16_t BestValue(const ItemRow& r) { return r.value12; }
inline uint16_t WorstValue(const ItemRow& r) { return r.value13; }
// The attribute lines' text ids (0 = no line).
inline int32_t AttributeTextCount(const ItemRow& r) { return r.value14.Get() ? r.value14->GetLength() : 0; }
inline uint32_t AttributeTextId(const ItemRow& r, int32_t i)
{
    return i >= 0 && i < AttributeTextCount(r) ? r.value14->Data()[i] : 0;
}
// The link id: the stat table of kind 151, the item set, the effect record of kind 184; also the
// set value that featured items compare.
inline uint16_t LinkId(const ItemRow& r) { return r.setId; }
inline uint16_t SetValue(const ItemRow& r) { return r.setId; }
inline uint16_t SecondLink(const ItemRow& r) { return r.value16; }
inline uint32_t UnitValue(const ItemRow& r) { return r.value17; }
inline uint16_t ExtraNumber(const ItemRow& r) { return r.iconNumber; }
inline uint32_t UseTextId(const ItemRow& r) { return r.textId3; }
inline uint32_t SourceTextId(const ItemRow& r) { return r.textId4; }
// 1-based bit n of the flag word.
inline bool HasFlag(const ItemRow& r, int32_t n) { return n >= 1 && n <= 16 && (r.flags & (1u << (n - 1))) != 0; }

inline bool IsEquipKind(int32_t kind) { return kind >= 101 && kind <= 115; }
// A piece lies one to a bag place and its record's count byte counts nothing: gear (1) and the
// formation items (kind 151, whose count byte is their level).
inline bool IsPieceKind(int32_t kind) { return IsEquipKind(kind) || kind == 151; }
} // namespace Game::ItemFields
