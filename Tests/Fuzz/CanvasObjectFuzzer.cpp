// Reads any bytes as a stored canvas, canvas group, canvas renderer, text mesh or GUI text (the first
// byte picks the class and the byte order), checks it the way loading does and writes it back.
#include <cstddef>
#include <cstdint>

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"
#include "Tests/Fuzz/StoredObjectRead.h"

namespace
{
template<class Transfer, class T>
void CanvasFuzzRead(T& object, const uint8_t* data, size_t size)
{
    ReadFieldsFromBytes<Transfer>(object, data, size);
}

template<class T>
void CanvasFuzzOne(int classID, bool swapped, const uint8_t* data, size_t size)
{
    T* object = static_cast<T*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
    if (swapped)
        CanvasFuzzRead<SwappedReadTransfer>(*object, data, size);
    else
        CanvasFuzzRead<ReadTransfer>(*object, data, size);
    // A stored game object reference names nothing here.
    object->SetGameObjectInternal(nullptr);
    object->CheckConsistency();
    if constexpr (std::is_same_v<T, UI::Canvas>)
    {
        (void)object->GetRenderMode();
        (void)object->GetSortingOrder();
        (void)object->GetPixelPerfect();
        object->SetScaleFactor(object->GetScaleFactor());
        object->SetSortingLayerID(object->GetSortingLayerID());
        object->UpdateBatches(true);
    }
    else if constexpr (std::is_same_v<T, UI::CanvasGroup>)
    {
        object->SetAlpha(object->GetAlpha() * 0.5f);
    }
    else if constexpr (std::is_same_v<T, TextRenderingPrivate::TextMesh>)
    {
        // Stored references name nothing here: no font, so no layout either.
        (void)object->GetFont();
        object->SetAnchor(object->GetAnchor());
        object->SetAlignment(object->GetAlignment());
        object->SetFontSize(object->GetFontSize());
    }
    else if constexpr (std::is_same_v<T, TextRenderingPrivate::GUIText>)
    {
        (void)object->GetScreenRect(Rectf(0, 0, 64, 32));
        object->SetAnchor(object->GetAnchor());
        object->SetPixelOffset(object->GetPixelOffset());
    }
    dynamic_array<uint8_t> out = WriteFields(*object, 0, kMemTempAlloc);
    DeleteObject(object);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] {
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterCanvasClasses,
                                   &RegisterMeshClass, &RegisterMaterialClass, &RegisterFontClass,
                                   &RegisterTextComponentClasses};
        StartEngine(startup);
    });
    if (size < 1)
        return 0;
    const bool swapped = (data[0] & 0x80) != 0;
    switch (data[0] % 5)
    {
    case 3:
        CanvasFuzzOne<TextRenderingPrivate::TextMesh>(ClassID_TextMesh, swapped, data + 1, size - 1);
        break;
    case 4:
        CanvasFuzzOne<TextRenderingPrivate::GUIText>(ClassID_GUIText, swapped, data + 1, size - 1);
        break;
    case 0:
        CanvasFuzzOne<UI::Canvas>(ClassID_Canvas, swapped, data + 1, size - 1);
        break;
    case 1:
        CanvasFuzzOne<UI::CanvasGroup>(ClassID_CanvasGroup, swapped, data + 1, size - 1);
        break;
    default:
        CanvasFuzzOne<UI::CanvasRenderer>(ClassID_CanvasRenderer, swapped, data + 1, size - 1);
        break;
    }
    return 0;
}

#ifdef CANVAS_OBJECT_SEEDS
// The seed writer (CanvasObjectSeedGenerator DIR): each class as a new object stores it, and one
// with its settings changed, each behind the harness's selector byte.
#include <string>

#include "Tests/Fuzz/SeedFiles.h"

namespace
{
template<class T>
bool CanvasWriteSeed(const std::string& folder, int classID, uint8_t selector, const char* name, void (*change)(T&))
{
    T* object = static_cast<T*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
    if (object == nullptr)
        return false;
    if (change)
        change(*object);
    const dynamic_array<uint8_t> out = WriteFields(*object, 0, kMemTempAlloc);
    DeleteObject(object);
    return SeedFiles::WriteBehindSelector(folder, name, selector, out);
}

bool WriteSeeds(const std::string& folder)
{
    SeedFiles::StartHarness(); // the engine
    bool ok = CanvasWriteSeed<UI::Canvas>(folder, ClassID_Canvas, 0, "canvas", nullptr);
    ok = CanvasWriteSeed<UI::Canvas>(folder, ClassID_Canvas, 0, "canvas-sorted", [](UI::Canvas& c) {
        c.SetScaleFactor(2.0f);
        c.SetSortingLayerID(0);
    }) && ok;
    ok = CanvasWriteSeed<UI::CanvasGroup>(folder, ClassID_CanvasGroup, 1, "canvas-group", [](UI::CanvasGroup& g) { g.SetAlpha(0.25f); }) && ok;
    ok = CanvasWriteSeed<UI::CanvasRenderer>(folder, ClassID_CanvasRenderer, 2, "canvas-renderer", nullptr) && ok;
    ok = CanvasWriteSeed<TextRenderingPrivate::TextMesh>(folder, ClassID_TextMesh, 3, "text-mesh", [](TextRenderingPrivate::TextMesh& t) {
        t.SetFontSize(24);
    }) && ok;
    ok = CanvasWriteSeed<TextRenderingPrivate::GUIText>(folder, ClassID_GUIText, 4, "gui-text", [](TextRenderingPrivate::GUIText& t) {
        t.SetPixelOffset(Vector2f(3, -2));
    }) && ok;
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    return SeedFiles::Main(argc, argv, &WriteSeeds);
}
#endif
