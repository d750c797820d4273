// Run as a program of its own: class registration out of order and the first instance IDs of a
// process.

#include <gtest/gtest.h>

#include "Tests/Support/FreshProcess.h"

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Object.h"

TEST(StartUpTest, ClassesRegisterAfterTheirBasesAndRunTimeIDsStartAtMinusTwelve)
{
    ZORVO_RUN_IN_FRESH_PROCESS();
    RegisterAllClasses();
    // A class registered before its base still finds the base registered first.
    RegisterClassFromTable(ClassID_RectTransform);
    ASSERT_NE(FindClassInfo(ClassID_Transform), nullptr);
    EXPECT_EQ(FindClassInfo(ClassID_RectTransform)->base, FindClassInfo(ClassID_Transform));
    EXPECT_EQ(FindClassInfo(ClassID_Transform)->base, FindClassInfo(ClassID_Component));
    InitializeAllClasses();
    EXPECT_TRUE(IsDerivedFromClassID(ClassID_RectTransform, ClassID_EditorExtension));
    Object* first = ProduceObject(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
    Object* second = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(first->GetInstanceID(), -12);
    EXPECT_EQ(second->GetInstanceID(), -14);

    // After the global managers are loaded the counter is moved to -10000 when it is still above it.
    ReserveLowRuntimeInstanceIDs(-10000);
    Object* third = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(third->GetInstanceID(), -10002);
    ReserveLowRuntimeInstanceIDs(-10000);
    Object* fourth = ProduceObject(ClassID_EditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(fourth->GetInstanceID(), -10004);
    for (Object* object : {first, second, third, fourth})
        DeleteObject(object);
}
