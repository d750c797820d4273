#pragma once
// Changes to kit objects the realtime-GI manager makes once they belong to the worker: commands run
// by the worker in the order they were issued (at once when the worker has no thread of its own).

#include "Platform/Enlighten/KitWorker.h"

// The system's environment GUID; a change marks the system's environment changed.
void SetSystemEnvironmentGuid(Enlighten::BaseSystem& system, const Geo::GeoGuid& guid);
void SetProbeSetEnvironmentGuid(Enlighten::BaseProbeSet& probeSet, const Geo::GeoGuid& guid);
// The kit system's own albedo operation.
void SetSystemAlbedoData(Enlighten::BaseSystem& system, const Enlighten::SystemAlbedoData& data);

void EnqueueSetSystemGuidParameter(Enlighten::CpuWorker& worker, const Geo::GeoGuid& system,
                                   void (*operation)(Enlighten::BaseSystem&, const Geo::GeoGuid&), const Geo::GeoGuid& value);
void EnqueueSetSystemAlbedoParameter(Enlighten::CpuWorker& worker, const Geo::GeoGuid& system,
                                     void (*operation)(Enlighten::BaseSystem&, const Enlighten::SystemAlbedoData&),
                                     const Enlighten::SystemAlbedoData& value);
void EnqueueSetProbeSetGuidParameter(Enlighten::CpuWorker& worker, const Geo::GeoGuid& probeSet,
                                     void (*operation)(Enlighten::BaseProbeSet&, const Geo::GeoGuid&), const Geo::GeoGuid& value);
// Has the worker copy the system's input lighting into a buffer stored at *buffer (after a flush).
void EnqueueCopyInputLighting(Enlighten::CpuWorker& worker, const Geo::GeoGuid& system, float** buffer);
