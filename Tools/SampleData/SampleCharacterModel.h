#pragma once
// The sample's game character model (described in Tools/SampleData/Content/characters.json), written
// into a data file as the game's model assets: the
// skinned part of model 1 (the sample humanoid's body over its eighteen bones, the rig's root named
// "Skeleton"), its texture, the animator holder of animation set 1, the skin material and the
// skeleton pose of the rig's rest places. Each is a Resources entry under "characters/": "part1",
// "texture1", "animator1", "modelskin" and "pose1".

#include <cstdint>
#include <vector>

#include "Tools/SampleData/SampleGameUi.h"

class SerializedFileWriter;

inline constexpr char kSampleCharacterFolder[] = "Characters";
// The skin material's colour (unlit): the screenshot's test looks for it.
inline constexpr uint8_t kSampleCharacterColor[3] = {64, 200, 230};

// Adds the objects from firstLocalID on (taking at most 1000 IDs); shaderID is the file's unlit
// colour shader. Answers the Resources entries.
std::vector<SampleGameUiEntry> AddSampleCharacterModel(SerializedFileWriter& writer, int64_t firstLocalID, int64_t shaderID);
using SampleCharacterModelWriter = std::vector<SampleGameUiEntry> (*)(SerializedFileWriter&, int64_t, int64_t);
