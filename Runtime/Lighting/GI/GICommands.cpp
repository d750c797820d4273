#include "Runtime/Lighting/GI/GICommands.h"

void SetSystemEnvironmentGuid(Enlighten::BaseSystem& system, const Geo::GeoGuid& guid)
{
    if (system.environmentGuid == guid)
        return;
    system.environmentGuid = guid;
    system.updateFlags |= Enlighten::kSystemEnvironmentChanged;
}

void SetProbeSetEnvironmentGuid(Enlighten::BaseProbeSet& probeSet, const Geo::GeoGuid& guid)
{
    probeSet.environmentGuid = guid;
}

void SetSystemAlbedoData(Enlighten::BaseSystem& system, const Enlighten::SystemAlbedoData& data)
{
    system.SetAlbedoData(&data);
}

void EnqueueSetSystemGuidParameter(Enlighten::CpuWorker& worker, const Geo::GeoGuid& system,
                                   void (*operation)(Enlighten::BaseSystem&, const Geo::GeoGuid&), const Geo::GeoGuid& value)
{
    worker.IssueCommand(Enlighten::SetParameterCommand<Enlighten::BaseSystem, Geo::GeoGuid>(system, value, operation));
}

void EnqueueSetSystemAlbedoParameter(Enlighten::CpuWorker& worker, const Geo::GeoGuid& system,
                                     void (*operation)(Enlighten::BaseSystem&, const Enlighten::SystemAlbedoData&),
                                     const Enlighten::SystemAlbedoData& value)
{
    worker.IssueCommand(Enlighten::SetParameterCommand<Enlighten::BaseSystem, Enlighten::SystemAlbedoData>(system, value, operation));
}

void EnqueueSetProbeSetGuidParameter(Enlighten::CpuWorker& worker, const Geo::GeoGuid& probeSet,
                                     void (*operation)(Enlighten::BaseProbeSet&, const Geo::GeoGuid&), const Geo::GeoGuid& value)
{
    worker.IssueCommand(Enlighten::SetParameterCommand<Enlighten::BaseProbeSet, Geo::GeoGuid>(probeSet, value, operation));
}

void EnqueueCopyInputLighting(Enlighten::CpuWorker& worker, const Geo::GeoGuid& system, float** buffer)
{
    worker.IssueCommand(Enlighten::WorkerFunctionParameterCommand<Enlighten::CopyInputLightingBufferInfo>(
        &Enlighten::CpuWorker::CopyInputLightingBuffer, Enlighten::CopyInputLightingBufferInfo{system, buffer}));
}
