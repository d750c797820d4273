#include "Tests/Runtime/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Startup/EngineStartup.h"

namespace
{
class MeshEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterMeshClass};
        startup.lastStage = kEngineStartClasses;
        StartEngine(startup);
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MeshEnvironment());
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
