#pragma once
// The state of the user-authorization request (camera, microphone) and the hidden game object that
// carries its dialog while a request is pending.

#include <cstdint>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/PPtr.h"

enum UserAuthorizationBits
{
    kUserAuthorizationWebCam = 1,
    kUserAuthorizationMicrophone = 2, // the audio module asks for this before it lists recording devices
};

struct UserAuthorizationState
{
    uint32_t granted = 0; // bit set of UserAuthorizationBits
    bool requestPending = false;
    PPtr<Zorvo::GameObject> dialog;
};

UserAuthorizationState& GetUserAuthorizationState();

// Called each time the immediate-mode GUI runs: while a request is pending the dialog's game object
// exists and its script behaviour (exact class MonoBehaviour) is answered; otherwise the object is
// destroyed and the answer is null.
Zorvo::Component* UpdateUserAuthorizationDialog(UserAuthorizationState& state);
