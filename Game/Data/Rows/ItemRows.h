#pragma once
// Rows of the item, reward group and feature step tables.

#include "Game/Records/Record.h"

namespace Game
{
// A main attribute of an equipment item: the stat kind, then its upper and its lower bound (for other
// kinds a parameter triple).
#define GAME_ITEM_MAIN_ATTR_FIELDS(F)                                                            \
    F(uint8_t, attr, Public)                                                                     \
    F(uint16_t, value, Public)                                                                   \
    F(uint16_t, value2, Public)
GAME_DECLARE_RECORD(ItemMainAttr, GAME_ITEM_MAIN_ATTR_FIELDS);

// An attribute number with its value.
#define GAME_ATTR_VALUE_FIELDS(F)                                                                \
    F(uint8_t, attr, Public)                                                                     \
    F(uint16_t, value, Public)
GAME_DECLARE_RECORD(AttrValue, GAME_ATTR_VALUE_FIELDS);

// An item.
#define GAME_ITEM_ROW_FIELDS(F)                                                                  \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint32_t, descTextId, Public)                                                              \
    F(uint8_t, kind, Public)                                                                     \
    F(uint8_t, quality, Public)                                                                  \
    F(uint16_t, value6, Public)                                                                  \
    F(uint8_t, unitsPerUse, Public)                                                              \
    F(uint8_t, quantity, Public)                                                                 \
    F(System::Ref<System::Array<ItemMainAttr>>, mainAttrs, Public | FixedSize(2))                \
    F(System::Ref<System::Array<AttrValue>>, extraAttrs, Public | FixedSize(4))                  \
    F(AttrValue, rating, Public)                                                                 \
    F(uint16_t, value12, Public)                                                                 \
    F(uint16_t, value13, Public)                                                                 \
    F(System::Ref<System::Array<uint32_t>>, value14, Public | FixedSize(3))                      \
    F(uint16_t, setId, Public)                                                                   \
    F(uint16_t, value16, Public)                                                                 \
    F(uint32_t, value17, Public)                                                                 \
    F(uint16_t, iconNumber, Public)                                                              \
    F(uint32_t, textId3, Public)                                                                 \
    F(uint32_t, textId4, Public)                                                                 \
    F(uint16_t, flags, Public)
struct ItemRow
{
    GAME_RECORD(ItemRow, GAME_ITEM_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// One reward of a group; item id 0 is an empty entry.
#define GAME_REWARD_ENTRY_FIELDS(F)                                                              \
    F(uint16_t, itemId, Public)                                                                  \
    F(uint32_t, amount, Public)
GAME_DECLARE_RECORD(RewardEntry, GAME_REWARD_ENTRY_FIELDS);

#define GAME_REWARD_GROUP_ROW_FIELDS(F)                                                          \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(System::Ref<System::Array<RewardEntry>>, entries, Public | FixedSize(20))
GAME_DECLARE_RECORD(RewardGroupRow, GAME_REWARD_GROUP_ROW_FIELDS);

// A reward package: items given together. Kind 15 stands for that many single rewards; another
// non-zero kind names the reward by the kind with the amount.
#define GAME_REWARD_PACKAGE_ITEM_FIELDS(F)                                                       \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, amount, Public)                                                                  \
    F(uint8_t, kind, Public)
GAME_DECLARE_RECORD(RewardPackageItem, GAME_REWARD_PACKAGE_ITEM_FIELDS);

#define GAME_REWARD_PACKAGE_ROW_FIELDS(F)                                                        \
    F(uint16_t, id, Public)                                                                      \
    F(System::Ref<System::Array<RewardPackageItem>>, items, Public)
GAME_DECLARE_RECORD(RewardPackageRow, GAME_REWARD_PACKAGE_ROW_FIELDS);

// A step of the module-3 feature of windows 12 and 73, found by group and step.
#define GAME_FEATURE_STEP_ROW_FIELDS(F)                                                          \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, group, Public)                                                                    \
    F(uint16_t, step, Public)                                                                    \
    F(uint8_t, value4, Public)                                                                   \
    F(uint16_t, result, Public)                                                                  \
    F(uint16_t, value6, Public)                                                                  \
    F(uint8_t, value7, Public)                                                                   \
    F(uint8_t, value8, Public)                                                                   \
    F(uint8_t, value9, Public)                                                                   \
    F(uint16_t, value10, Public)                                                                 \
    F(uint32_t, value11, Public)                                                                 \
    F(uint32_t, value12, Public)                                                                 \
    F(uint16_t, value13, Public)
struct FeatureStepRow
{
    GAME_RECORD(FeatureStepRow, GAME_FEATURE_STEP_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
    // The fields under the names of window 12 and the draw pools: categories 101-105 offer roles,
    // 1-5 are the pools; role id 0 marks a category's unlock row, whose required value is a flag.
    uint8_t GetCategory() const { return group; }
    uint16_t GetRoleId() const { return step; }
    uint16_t GetRequired() const { return result; }
    uint8_t GetMaterialGroup() const { return value9; }
    uint32_t GetTextA() const { return value11; }
    uint32_t GetTextB() const { return value12; }
    uint16_t GetOptionBits() const { return value13; }
};
using Win12Row = FeatureStepRow;
using PairValueRow = FeatureStepRow;
} // namespace Game
