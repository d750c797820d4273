#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/BillboardBatchManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(HookedTestRenderer)
IMPLEMENT_OBJECT_CLASS(VisibilityRecorder)
IMPLEMENT_OBJECT_CLASS(TestAnimator)

void HookedTestRenderer::UpdateLocalAABB()
{
    ++refreshCount;
    m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    if (onRefresh)
        onRefresh(*this);
}

namespace
{
void RecordVisibility(Zorvo::Component&, int messageIndex, MessageData&)
{
    VisibilityRecorder::Messages().push_back(GetMessageHandlerTables().GetMessageName(messageIndex));
}
} // namespace

std::vector<std::string>& VisibilityRecorder::Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

void VisibilityRecorder::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnBecameVisible, &RecordVisibility, kMessageParamNone);
    RegisterMessageHandler(kClassID, kOnBecameInvisible, &RecordVisibility, kMessageParamNone);
}

void StartRendererTestEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    EngineStartup startup;
    startup.registerClasses = {
        &RegisterTransformClass,
        &RegisterTagManagerClass,
        &RegisterMeshClass,
        &RegisterShaderClasses,
        &RegisterTextureClasses,
        &RegisterCameraClass,
        &RegisterRendererClasses,
        [] {
            SetClassImplementation(HookedTestRenderer::kClassID, &HookedTestRenderer::ProduceInstance,
                                   int(sizeof(HookedTestRenderer)));
            SetClassImplementation(VisibilityRecorder::kClassID, &VisibilityRecorder::ProduceInstance,
                                   int(sizeof(VisibilityRecorder)), &VisibilityRecorder::InitializeClass);
            SetClassImplementation(TestAnimator::kClassID, &TestAnimator::ProduceInstance, int(sizeof(TestAnimator)));
        },
    };
    StartEngine(startup);
}

Zorvo::GameObject& MakeRendererObject(const char* name, std::initializer_list<int> components)
{
    StartRendererTestEngine();
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    for (int component : components)
        AddComponent(*go, component);
    return *go;
}

void DestroyRendererObject(Zorvo::GameObject& go)
{
    DestroyGameObjectHierarchy(go);
}

void DestroyBillboardScene(const std::vector<Zorvo::GameObject*>& objects, const std::vector<Object*>& assets)
{
    for (Zorvo::GameObject* go : objects)
        DestroyRendererObject(*go);
    // Entries nobody uses go at the next hook.
    GetBillboardBatchManager().ReleaseUnusedEntries();
    for (Object* object : assets)
        DestroyObjectChecked(object, true);
}

BatchItem RendererBatchItem(BaseRenderer& renderer, const Vector3f& position)
{
    BatchItem item;
    item.worldMatrix.SetTranslate(position);
    item.renderer = &renderer;
    item.subsetIndex = 0;
    item.transformType = 0;
    return item;
}
