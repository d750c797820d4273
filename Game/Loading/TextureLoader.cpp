#include "Game/Loading/TextureLoader.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
void TextureLoader::LoadToImage(const System::Ref<System::String>& name, const System::Ref<ZorvoEngine::UI::RawImage>&,
                                bool visible, Done)
{
    RecordCall("TextureLoader", "LoadToImage", name, visible);
}
} // namespace Game
