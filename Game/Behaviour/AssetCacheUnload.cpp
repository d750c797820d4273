#include "Game/Behaviour/AssetCache.h"
#include "ScriptingAPI/Web/WebBindings.h"

namespace Game
{
void UnloadCachedAsset(const System::Ref<ZorvoEngine::Object>& asset) { ZorvoEngine::Resources::UnloadAsset(asset); }
} // namespace Game
