// Reads any bytes as one of the engine's classes as a scene or an asset file stores it (the first
// byte picks the class and the byte order), checks it the way loading does and writes it back: game
// objects, transforms, cameras, lights, renderers, materials, sprites and the settings objects.
// EngineObjectFuzzer --write-seeds DIR writes each class' default object with the engine's writer.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"

namespace
{
const int kFuzzClasses[] = {ClassID_GameObject,     ClassID_Transform,        ClassID_Camera,         ClassID_Material,
                        ClassID_MeshRenderer,   ClassID_MeshFilter,       ClassID_Light,          ClassID_Sprite,
                        ClassID_SpriteRenderer, ClassID_QualitySettings,  ClassID_GraphicsSettings, ClassID_RenderSettings,
                        ClassID_TagManager,     ClassID_TimeManager,      ClassID_BuildSettings,  ClassID_PlayerSettings};
constexpr int kFuzzClassCount = int(sizeof(kFuzzClasses) / sizeof(kFuzzClasses[0]));


bool Start()
{
    SetConsolePrintHook(&QuietFuzzConsole);
    InitializeEngine();
    return true;
}

void WriteBack(Object& object, dynamic_array<uint8_t>& out)
{
    MemoryCacheWriter sink(out);
    WriteTransfer write(0);
    write.GetCache().Init(&sink);
    object.VirtualTransferWrite(write);
    write.GetCache().Finish();
}

void Release(Object* object)
{
    if (object->IsDerivedFrom(ClassID_Component))
        static_cast<Zorvo::Component*>(object)->SetGameObjectInternal(nullptr);
    DeleteObject(object);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    (void)started;
    if (size < 1)
        return 0;
    const int classID = kFuzzClasses[(data[0] & 0x7F) % kFuzzClassCount];
    if (FindClassInfo(classID) == nullptr)
        return 0;
    Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return 0;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    MemoryCacheReader source(bytes);
    if (data[0] & 0x80)
    {
        SwappedReadTransfer read(0);
        read.GetCache().Init(&source, 0, bytes.size());
        object->VirtualTransferReadSwapped(read);
    }
    else
    {
        ReadTransfer read(0);
        read.GetCache().Init(&source, 0, bytes.size());
        object->VirtualTransferRead(read);
    }
    // A stored game object reference names nothing here.
    if (object->IsDerivedFrom(ClassID_Component))
        static_cast<Zorvo::Component*>(object)->SetGameObjectInternal(nullptr);
    object->CheckConsistency();
    dynamic_array<uint8_t> out(kMemTempAlloc);
    WriteBack(*object, out);
    Release(object);
    return 0;
}

#ifdef ENGINE_OBJECT_SEEDS
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 1;
    }
    Start();
    for (int i = 0; i < kFuzzClassCount; ++i)
    {
        if (FindClassInfo(kFuzzClasses[i]) == nullptr)
            continue;
        Object* object = ProduceObject(kFuzzClasses[i], 0, kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
            continue;
        dynamic_array<uint8_t> out(kMemTempAlloc);
        WriteBack(*object, out);
        Release(object);
        const std::string path = std::string(argv[1]) + "/class-" + std::to_string(kFuzzClasses[i]);
        if (std::FILE* f = std::fopen(path.c_str(), "wb"))
        {
            const uint8_t selector = uint8_t(i);
            std::fwrite(&selector, 1, 1, f);
            std::fwrite(out.data(), 1, out.size(), f);
            std::fclose(f);
        }
    }
    return 0;
}
#endif
