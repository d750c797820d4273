#pragma once
// Included by every .cpp that expands IMPLEMENT_OBJECT_SERIALIZE: brings in the complete transfer
// kinds once the serialization module provides them (see TransferFunctionsFwd.h).

#include "Runtime/ObjectModel/TransferFunctionsFwd.h"

#if ZORVO_OBJECT_TRANSFER_ENABLED
#include "Runtime/Serialization/ObjectTransfer.h"
#endif
