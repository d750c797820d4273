#pragma once
// Moves on whenever a transform starts or stops reporting its changes ("OnTransformChanged"): what
// was derived from which transforms of a hierarchy report them holds while this number and the
// hierarchy epoch (Runtime/ObjectModel/HierarchyEpoch.h) stand.
#include <cstdint>

uint32_t GetTransformReportingEpoch();
