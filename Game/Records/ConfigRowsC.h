#pragma once
// Names the player state, the timed scene effects and the small lists use for their configuration rows.
// Each is the row type of the data table the row comes from.

#include "Game/Records/ConfigRowsA.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"

namespace Game
{
// A kind with an amount (4 bytes in memory).
using CostEntry = AttrValue;

// A text with two 16-bit values, keyed by the text.
using ShortIdRow = TextVoiceRow;
// Three cost entries of the player state.
using SmallListRow = CountBonusRow;
// A row with two texts (value2, value10).
using WideIdRow = Mod10Row;
// The timing of a timed scene effect.
using EffectTimingRow = SceneUnitRow;
// A row kept under a byte and a 16-bit key, with four references.
using DoubleListRow = ProductRow;

} // namespace Game
