#pragma once
// The complete transfer kinds behind the object slots declared in TransferFunctionsFwd.h: every .cpp
// that expands IMPLEMENT_OBJECT_SERIALIZE gets them through ObjectTransferImplementation.h.
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/TransferFunctions.h"
