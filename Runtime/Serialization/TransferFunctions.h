#pragma once
// Everything a field list needs: the six transfer kinds with their complete definitions, the wrappers
// of the object slots that open the "Base" node, and object references. A .cpp that defines field
// lists (IMPLEMENT_OBJECT_SERIALIZE) includes this.
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
