#include "Runtime/Lighting/GI/HLRTManager.h"

#include <new>

#include "Runtime/Lighting/GI/AtlasedSystem.h"

Enlighten::CpuSystem* HLRTManager::CreateSystem()
{
    AtlasedSystem* system = Enlighten::CpuSystem::Create<AtlasedSystem>();
    if (system != nullptr)
        system->SetProvider(m_Provider);
    return system;
}

void HLRTManager::Release()
{
    this->~HLRTManager();
    Geo::GeoFree(this);
}

HLRTManager* CreateHLRTManager(const Enlighten::UpdateManagerProperties& properties, AtlasOutputProvider* provider)
{
    void* memory = Geo::GeoAlloc(sizeof(HLRTManager), alignof(HLRTManager) < 16 ? 16 : alignof(HLRTManager), "HLRTManager (properties)");
    return memory != nullptr ? new (memory) HLRTManager(properties, provider) : nullptr;
}
