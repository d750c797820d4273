#pragma once
// The engine's kit update manager: the kit's own, except that the radiosity systems it makes are
// AtlasedSystems whose outputs live in the realtime lightmap atlases (placed through the provider).

#include "Platform/Enlighten/UpdateManager.h"

class AtlasOutputProvider;

class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    HLRTManager(const Enlighten::UpdateManagerProperties& properties, AtlasOutputProvider* provider)
        : Enlighten::MultithreadCpuUpdateManager(properties), m_Provider(provider)
    {
    }
    // Made through the kit allocator, so freed through it.
    void Release() override;

protected:
    Enlighten::CpuSystem* CreateSystem() override;

private:
    AtlasOutputProvider* m_Provider;
};

// Through the kit allocator; null when it has none or it fails.
HLRTManager* CreateHLRTManager(const Enlighten::UpdateManagerProperties& properties, AtlasOutputProvider* provider);
