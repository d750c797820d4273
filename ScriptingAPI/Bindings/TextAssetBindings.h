#pragma once
// Text assets as script code reads them: the content as text or as bytes.

#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
class TextAsset : public Object
{
    ZORVO_CLASS(TextAsset, Object)

    // The content read as UTF-8, up to its first NUL byte.
    Ref<System::String> get_text();
    // All bytes of the content.
    Ref<System::Array<uint8_t>> get_bytes();
};

void RegisterTextAssetInternalCalls();
} // namespace ZorvoEngine
