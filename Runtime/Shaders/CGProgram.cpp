#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/ObjectModel/ClassRegistry.h"

IMPLEMENT_OBJECT_CLASS(CGProgram)

void RegisterCGProgramClass()
{
    SetClassImplementation(ClassID_CGProgram, &CGProgram::ProduceInstance, int(sizeof(CGProgram)));
}
