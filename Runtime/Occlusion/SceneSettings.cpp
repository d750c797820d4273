#include "Runtime/Occlusion/SceneSettings.h"

#include "Runtime/Core/IUmbra.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Occlusion/OcclusionPortal.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

IMPLEMENT_OBJECT_CLASS(SceneSettings)

SceneSettings::SceneSettings(int memLabel) : LevelGameManager(memLabel) {}

SceneSettings::~SceneSettings() = default;

void SceneSettings::CleanupBeforeDestroy()
{
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr && m_OcclusionData != nullptr && scene->GetOcclusionData() == m_OcclusionData)
        scene->SetOcclusionDirty();
    ReleaseOcclusionData();
    Super::CleanupBeforeDestroy();
}

void SceneSettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    GetRendererScene().SetOcclusionDirty();
}

void SceneSettings::ReleaseOcclusionData()
{
    if (m_OcclusionData == nullptr)
        return;
    if (IUmbra* umbra = GetIUmbra())
        umbra->UnloadOcclusionData(m_OcclusionData);
    m_OcclusionData = nullptr;
}

void SceneSettings::SetOcclusionDataBytes(const uint8_t* bytes, uint32_t count)
{
    // The renderer scene must not keep using data that goes now.
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr && m_OcclusionData != nullptr && scene->GetOcclusionData() == m_OcclusionData)
        scene->SetOcclusionDirty();
    ReleaseOcclusionData();
    IUmbra* umbra = GetIUmbra();
    if (count > 0 && umbra != nullptr)
        m_OcclusionData = umbra->LoadOcclusionData(bytes, count);
}

template<class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    if constexpr (TransferFunction::IsWriting())
    {
        // The loaded data is one block in its stored form: its first bytes are what was read.
        IUmbra* umbra = GetIUmbra();
        if (m_OcclusionData != nullptr && umbra != nullptr)
        {
            const uint32_t size = umbra->GetOcclusionDataSize(m_OcclusionData);
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(m_OcclusionData);
            data.assign(bytes, bytes + size);
        }
    }
    transfer.Transfer(data, "m_PVSData", kAlignBytesFlag);
    if constexpr (TransferFunction::IsReading())
    {
        bool read = true;
        if constexpr (requires { transfer.DidReadLastField(); })
            read = transfer.DidReadLastField();
        if (read)
            SetOcclusionDataBytes(data.data(), uint32_t(data.size()));
    }
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

SceneSettings& GetSceneSettings()
{
    return *GetSceneSettingsPtr();
}

SceneSettings* GetSceneSettingsPtr()
{
    return dynamic_object_cast<SceneSettings>(GetManagerPtrFromSlot(kSceneSettings));
}
