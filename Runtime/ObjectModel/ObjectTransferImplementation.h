#pragma once
// Included by every .cpp that expands IMPLEMENT_OBJECT_SERIALIZE: brings in the complete transfer
// kinds the six object slots run against (see TransferFunctionsFwd.h).

#include "Runtime/ObjectModel/TransferFunctionsFwd.h"
#include "Runtime/Serialization/ObjectTransfer.h"
