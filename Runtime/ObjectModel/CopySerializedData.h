#pragma once
// Copies one object's serialized data into another object of the same class.
class Object;

void CopySerializedData(Object& source, Object& destination);
