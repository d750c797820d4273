#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

IMPLEMENT_OBJECT_CLASS(GraphicsSettings)

GraphicsSettings::GraphicsSettings(int memLabel) : GlobalGameManager(memLabel) {}

void GraphicsSettings::ResetToDefaults()
{
    m_Deferred.m_Mode = 1;
    m_DeferredReflections.m_Mode = 1;
    m_LegacyDeferred.m_Mode = 1;
}

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    // The manager base adds no field of its own.
    Object::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
}

namespace
{
GraphicsSettings::WarmUpFunc gWarmUp = nullptr;
}

void GraphicsSettings::SetWarmUpFunc(WarmUpFunc func) { gWarmUp = func; }

void GraphicsSettings::PrewarmPreloadedShaders()
{
    if (gWarmUp == nullptr)
        return;
    for (const PPtr<ShaderVariantCollectionReference>& collection : m_PreloadedShaders)
        if (Object* object = DerefInstanceID(collection.GetInstanceID()))
            gWarmUp(*object);
}

IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetManagerPtrFromSlot(kGraphicsSettings));
}

void RegisterGraphicsSettingsClass()
{
    SetClassImplementation(ClassID_GraphicsSettings, &GraphicsSettings::ProduceInstance, int(sizeof(GraphicsSettings)));
}
