#pragma once
// The game sample's character makers (character-texture, character-body, character-clips and
// model-timing-table; GameSampleMakers.h describes them).

#include <nlohmann/json_fwd.hpp>

#include "Tools/AnimationData/CharacterClips.h"

namespace Content
{
struct ContentMakers;
}

// A shape from its description ({"height": 1.1, "skill": "sweep", "skillHits": 2, ...}); fields left
// out keep their defaults.
AnimationData::CharacterShape CharacterShapeFromJson(const nlohmann::ordered_json& shape);
// The height of the top of a character body's head, its headgear included, from the body's
// description (its shape and build), in the model's units.
float CharacterHeadTop(const nlohmann::ordered_json& with);
void AddGameSampleCharacterMakers(Content::ContentMakers& makers);
