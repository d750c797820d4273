#include <gtest/gtest.h>

#include "Runtime/Core/UserAuthorization/UserAuthorization.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Tests/Support/ObjectModel/ObjectModelTestClasses.h"

TEST(UserAuthorization, DialogObjectLivesWhileARequestIsPending)
{
    UserAuthorizationState state;
    EXPECT_EQ(UpdateUserAuthorizationDialog(state), nullptr);
    EXPECT_EQ(state.dialog.GetInstanceID(), 0);

    state.requestPending = true;
    EXPECT_EQ(UpdateUserAuthorizationDialog(state), nullptr) << "no script behaviour on the dialog yet";
    Zorvo::GameObject* dialog = state.dialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetName(), std::string("UserAuthorizationDialog"));
    EXPECT_EQ(dialog->GetHideFlags(), 1);
    EXPECT_EQ(dialog->GetComponentClassIDAtIndex(0), ClassID_Transform);

    Zorvo::Component* behaviour = AddComponent(*dialog, ClassID_MonoBehaviour);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(UpdateUserAuthorizationDialog(state), behaviour);
    EXPECT_EQ(static_cast<Zorvo::GameObject*>(state.dialog), dialog) << "the same object while pending";

    int dialogID = dialog->GetInstanceID();
    state.requestPending = false;
    EXPECT_EQ(UpdateUserAuthorizationDialog(state), nullptr);
    EXPECT_EQ(PPtr<Zorvo::GameObject>(dialogID).operator Zorvo::GameObject*(), nullptr) << "destroyed";
}
