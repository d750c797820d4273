#pragma once
// Everything a field list needs: the six transfer kinds with their complete definitions, the wrappers
// of the object slots that open the "Base" node, and object references. A .cpp that defines field
// lists (IMPLEMENT_OBJECT_SERIALIZE) includes this.
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// The wrapper of the object's type-tree slot: the root node is "Base", typed by the class name.
template<class ObjectType, class Body>
void TransferBaseTypeTree(TypeTreeBuildTransfer& transfer, ObjectType& object, Body&& body)
{
    transfer.BeginField(GetCommonStringBlock() + 55, object.GetClassName(), &object, 0);
    body(transfer);
    transfer.EndField();
}
