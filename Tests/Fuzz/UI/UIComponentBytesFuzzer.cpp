// UI components read from any bytes as a scene stores them, then copied and rebuilt: the first byte
// picks one of the default controls (panel, button, text, image, raw image, slider, scrollbar,
// toggle, input field, drop-down, scroll view), the second which of the root's scripts reads the
// rest; the control is then instantiated under the canvas and a frame lays out and rebuilds both.
// UIComponentBytesSeedGenerator DIR writes each control's scripts with the engine's writer.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/InputField.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

namespace
{
using ControlBuilder = Ref<GameObject> (*)(const DefaultControlSprites&);
const ControlBuilder kControlBuilders[] = {
    &DefaultControlFactory::BuildPanel,     &DefaultControlFactory::BuildButton,    &DefaultControlFactory::BuildText,
    &DefaultControlFactory::BuildImage,     &DefaultControlFactory::BuildRawImage,  &DefaultControlFactory::BuildSlider,
    &DefaultControlFactory::BuildScrollbar, &DefaultControlFactory::BuildToggle,    &DefaultControlFactory::BuildInputField,
    &DefaultControlFactory::BuildDropdown,  &DefaultControlFactory::BuildScrollView,
};
constexpr int kControlCount = int(sizeof(kControlBuilders) / sizeof(kControlBuilders[0]));

Ref<GameObject>& ComponentFuzzCanvas()
{
    static Ref<GameObject>* canvas = nullptr;
    if (canvas == nullptr)
    {
        UITest::StartEngine();
        InputField::SetOnScreenKeyboardEnabled(false);
        canvas = new Ref<GameObject>(UITest::MakeCanvas("FuzzCanvas"));
    }
    return *canvas;
}

// The native behaviours of the control's root scripts.
Ref<System::Array<Ref<ZorvoEngine::MonoBehaviour>>> RootScripts(const Ref<GameObject>& control)
{
    return control->GetComponents<ZorvoEngine::MonoBehaviour>();
}

::MonoBehaviour* NativeOf(const Ref<ZorvoEngine::MonoBehaviour>& script)
{
    return static_cast<::MonoBehaviour*>(GetCachedNativePointer(script.Get()));
}
} // namespace

#ifndef UI_COMPONENT_SEEDS
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const Ref<GameObject>& canvas = ComponentFuzzCanvas();
    Ref<GameObject> control = kControlBuilders[data[0] % kControlCount](DefaultControlSprites{});
    DefaultControlFactory::AttachTo(control, canvas);
    Ref<System::Array<Ref<ZorvoEngine::MonoBehaviour>>> scripts = RootScripts(control);
    if (scripts->GetLength() > 0)
    {
        ::MonoBehaviour* target = NativeOf((*scripts)[data[1] % scripts->GetLength()]);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.assign(data + 2, data + size);
        if (target != nullptr)
            ReadObjectFromBytes(*target, bytes, 0);
    }
    Ref<GameObject> copy = ZorvoEngine::Object::Instantiate(control);
    if (copy)
        DefaultControlFactory::AttachTo(copy, canvas);
    UITest::Frame();
    UITest::DestroyNow(copy);
    UITest::DestroyNow(control);
    UITest::Frame();
    return 0;
}
#else
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const Ref<GameObject>& canvas = ComponentFuzzCanvas();
    int written = 0;
    for (int kind = 0; kind < kControlCount; ++kind)
    {
        Ref<GameObject> control = kControlBuilders[kind](DefaultControlSprites{});
        DefaultControlFactory::AttachTo(control, canvas);
        Ref<System::Array<Ref<ZorvoEngine::MonoBehaviour>>> scripts = RootScripts(control);
        for (int32_t s = 0; s < scripts->GetLength(); ++s)
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            WriteObjectToBytes(*NativeOf((*scripts)[s]), bytes, 0);
            const std::string path = std::string(argv[1]) + "/control-" + std::to_string(kind) + "-" + std::to_string(s);
            if (std::FILE* f = std::fopen(path.c_str(), "wb"))
            {
                const uint8_t head[2] = {uint8_t(kind), uint8_t(s)};
                std::fwrite(head, 1, 2, f);
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
                ++written;
            }
        }
        UITest::DestroyNow(control);
    }
    std::printf("%d seeds\n", written);
    return 0;
}
#endif
