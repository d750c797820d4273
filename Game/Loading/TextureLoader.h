#pragma once
// The texture cache that loads pictures by name into the UI's raw images.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h): no picture arrives and no callback runs.

#include "Platform/Managed/String.h"

#include <functional>

namespace ZorvoEngine::UI
{
class RawImage;
}

namespace Game
{
class TextureLoader
{
public:
    using Done = std::function<void()>;
    // Loads the named picture into the image; while it loads the image stays visible only when it
    // already shows that picture (visible set), and onDone runs when it has arrived.
    static void LoadToImage(const System::Ref<System::String>& name, const System::Ref<ZorvoEngine::UI::RawImage>& image,
                            bool visible, Done onDone);
};
} // namespace Game
