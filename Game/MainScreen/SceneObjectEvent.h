#pragma once
// The record the scene picking hears about scene objects on hub channel 2: what happened (kind) to
// which object. Kinds: 0 cleared, 1 a scene actor's model is ready, 3 an object entered the player's
// trigger range, 4 it left, 5 a character entered, 6 it left. Each sender owns one record and reuses
// it for every event, so listeners copy what they keep. (Also known as the scene-object event.)

#include "Game/UI/Hub/HubRecords.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
#define GAME_SCENE_OBJECT_NOTICE_FIELDS(F)                                                       \
    F(int32_t, kind, Public)                                                                     \
    F(System::Ref<ZorvoEngine::GameObject>, obj, Public)
class SceneObjectNotice final : public UnitRecord
{
    ZORVO_CLASS(SceneObjectNotice, UnitRecord)
    ZORVO_DECLARE_FIELDS(GAME_SCENE_OBJECT_NOTICE_FIELDS)

    void Ctor() { kind = 1; }
    // Kind 1, no object.
    void Reset()
    {
        kind = 1;
        obj = nullptr;
    }
    int32_t GetKind() const { return kind; }
    void SetKind(int32_t value) { kind = value; }
    const System::Ref<ZorvoEngine::GameObject>& GetObj() const { return obj; }
    void SetObj(System::Ref<ZorvoEngine::GameObject> value) { obj = std::move(value); }
};
using SceneObjectEvent = SceneObjectNotice;
} // namespace Game
