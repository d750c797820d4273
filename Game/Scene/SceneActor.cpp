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
} // namespace Game
