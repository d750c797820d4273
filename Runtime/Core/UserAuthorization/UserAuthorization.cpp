#include "Runtime/Core/UserAuthorization/UserAuthorization.h"

#include "Runtime/ObjectModel/GameObjectUtility.h"

namespace
{
constexpr int kHideInHierarchy = 1;
}

UserAuthorizationState& GetUserAuthorizationState()
{
    static UserAuthorizationState state;
    return state;
}

Zorvo::Component* UpdateUserAuthorizationDialog(UserAuthorizationState& state)
{
    Zorvo::GameObject* dialog = state.dialog;
    if (state.requestPending)
    {
        if (dialog == nullptr)
        {
            dialog = CreateGameObjectWithComponents("UserAuthorizationDialog", "Transform", nullptr);
            state.dialog = PPtr<Zorvo::GameObject>(dialog);
            if (dialog != nullptr)
                dialog->SetHideFlags(kHideInHierarchy);
        }
        return dialog != nullptr ? dialog->GetComponentExactClassID(ClassID_MonoBehaviour) : nullptr;
    }
    if (dialog != nullptr)
    {
        DestroyObjectChecked(dialog);
        state.dialog = PPtr<Zorvo::GameObject>();
    }
    return nullptr;
}
