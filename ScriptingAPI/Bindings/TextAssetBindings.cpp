#include "ScriptingAPI/Bindings/TextAssetBindings.h"

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <cstring>

namespace ZorvoEngine
{
using namespace System;

ZORVO_DEFINE_ENGINE_CLASS(TextAsset)
{
    ZORVO_METHOD(get_text)
    ZORVO_METHOD(get_bytes)
}

Ref<String> TextAsset::get_text() { return ZORVO_ICALL(Ref<String>(Object*), "ZorvoEngine.TextAsset::get_text()")(this); }
Ref<Array<uint8_t>> TextAsset::get_bytes()
{
    return ZORVO_ICALL(Ref<Array<uint8_t>>(Object*), "ZorvoEngine.TextAsset::get_bytes()")(this);
}

namespace
{
const std::string& Content(Object* self) { return ScriptingNativeOrThrow<::TextAsset>(self)->GetScriptText(); }

Ref<String> TextAsset_get_text(Object* self)
{
    const std::string& content = Content(self);
    return ScriptingStringNewWithLength(content.c_str(), static_cast<int>(std::strlen(content.c_str())));
}
Ref<Array<uint8_t>> TextAsset_get_bytes(Object* self)
{
    const std::string& content = Content(self);
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(static_cast<int32_t>(content.size()));
    if (!content.empty())
        std::memcpy(bytes->DataBytes(), content.data(), content.size());
    return bytes;
}
} // namespace

void RegisterTextAssetInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.TextAsset::get_text", &TextAsset_get_text);
    RegisterTypedInternalCall("ZorvoEngine.TextAsset::get_bytes", &TextAsset_get_bytes);
}
} // namespace ZorvoEngine
