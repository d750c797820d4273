#pragma once
// The game character in the sample scene, when the data carries the character model's assets
// (SampleCharacterModel.h): model 1's part, texture and animator holder go into the game's model
// manager's caches and its skin material into the material cache (the plain sample has no game
// resource catalog for the manager's own loads), the manager builds the model on its pooled bones,
// and the pose asset puts the bones at their rest places, so the skinned body stands at bind pose,
// right of the middle, above the lower right square. It keeps that pose.

// False when the data has no character model or the model cannot be built (logged).
bool CreateSampleCharacterModel();
