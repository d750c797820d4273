#pragma once
// Names the module-3, module-4 and module-15 windows, the three-list window and the role windows use
// for their configuration rows. Each is the row type of the data table the row comes from.

#include "Game/Records/ConfigRowsA.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"

namespace Game
{
// Two bytes of a byte-pair list.
using BytePairEntry = BytePair;

// A row of the module-3 controllers with four pairs.
using QuadPairRow = Win91Row;
// A row of the three-list window; entry 9 of its values is its jump.
using ThreeListRow = Win79Row;
// One entry of a text-id list (the text id is value2) and a row of thirty-one of them.
using TextIdEntry = RewardTier;
using TextIdListRow = RewardTierRow;
// A row of the module-4 and module-15 features and its parts.
using MaskPair = LinkPart;
using MaskQuad = ByteQuad;
using ByteMaskRow = IdSetRow;
// A row with five reference values and three texts (value13 to value15).
using FiveIdRow = Mod4EntryRow;
// Three and four byte pairs of the role windows.
using BytePairListRow = Win27Row;
using QuadByteListRow = Win33Row;
// A row with a pair of signed values and two texts (value9, value10).
using DualIntRow = Win41Row;

} // namespace Game
