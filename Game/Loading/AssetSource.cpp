#include "Game/Loading/AssetSource.h"

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"

#include <string_view>

namespace Game
{
using namespace System;

Ref<String> WebDownload::Text()
{
    Ref<Array<uint8_t>> bytes = Bytes();
    if (bytes.Get() == nullptr)
        return String::New("");
    std::string_view view(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->GetLength()));
    if (view.size() >= 3 && static_cast<unsigned char>(view[0]) == 0xEF && static_cast<unsigned char>(view[1]) == 0xBB &&
        static_cast<unsigned char>(view[2]) == 0xBF)
        view.remove_prefix(3);
    return String::New(view);
}

bool WebDownload::Failed()
{
    Ref<String> error = Error();
    return error.Get() != nullptr && error->Length() > 0;
}

AssetSource& AssetSource::Get()
{
    if (s_Source == nullptr)
        ThrowInvalidOperationException("No asset source is installed.");
    return *s_Source;
}

ZORVO_DEFINE_CLASS_IN(WebDownload, "Assembly-CSharp.dll", "", "WebDownload") {}
ZORVO_DEFINE_CLASS_IN(AssetOperation, "Assembly-CSharp.dll", "", "AssetOperation") {}
} // namespace Game
