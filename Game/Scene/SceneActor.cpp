#include "Game/Scene/SceneActor.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(SceneActor)

void SceneActor::StopMove() { RecordCall("SceneActor", "StopMove"); }
void SceneActor::SetTitle(const System::Ref<System::String>& title) { RecordCall("SceneActor", "SetTitle", title); }
void SceneActor::RefreshPartDisplays() { RecordCall("SceneActor", "RefreshPartDisplays"); }
void SceneActor::SetPartsWanted() { RecordCall("SceneActor", "SetPartsWanted"); }
void SceneActor::ReloadParts() { RecordCall("SceneActor", "ReloadParts"); }
void SceneActor::SetGroupPlate(uint8_t rank, const System::Ref<System::String>& groupName)
{
    RecordCall("SceneActor", "SetGroupPlate", rank, groupName);
}
void SceneActor::SetLayerKind(uint8_t objectKind) { RecordCall("SceneActor", "SetLayerKind", objectKind); }
void SceneActor::SetFacing(float degrees) { RecordCall("SceneActor", "SetFacing", degrees); }
void SceneActor::ShowBubble(const System::Ref<System::String>& text, int32_t kind, float duration)
{
    RecordCall("SceneActor", "ShowBubble", text, kind, duration);
}
void SceneActor::SetPosition(float px, float py, float pz) { RecordCall("SceneActor", "SetPosition", px, py, pz); }
} // namespace Game
