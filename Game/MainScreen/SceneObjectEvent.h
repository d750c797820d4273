#pragma once
// The record the scene picking hears about scene objects: what happened (kind) to which object.
// Each sender owns one record and reuses it for every event, so listeners copy what they keep.

#include "Game/UI/Hub/HubRecords.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
#define GAME_SCENE_OBJECT_EVENT_FIELDS(F)                                                        \
    F(int32_t, kind, Public)                                                                     \
    F(System::Ref<ZorvoEngine::GameObject>, target, Public)
class SceneObjectEvent final : public UnitRecord
{
    ZORVO_CLASS(SceneObjectEvent, UnitRecord)
    ZORVO_DECLARE_FIELDS(GAME_SCENE_OBJECT_EVENT_FIELDS)
};
} // namespace Game
