#include "Tests/Runtime/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Tests/Support/EngineEnvironment.h"

namespace
{
::testing::Environment* const gEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterMeshClass};
        startup.lastStage = kEngineStartClasses;
    });
} // namespace

Mesh* NewTestMesh()
{
    return static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
}

void DeleteTestMesh(Mesh* mesh)
{
    mesh->CleanupBeforeDestroy();
    DeleteObject(mesh);
}
