#include "Runtime/Camera/CameraScriptNotifications.h"

namespace
{
CameraScriptNotificationHook gCameraScriptNotificationHook = nullptr;
}

void SetCameraScriptNotificationHook(CameraScriptNotificationHook hook)
{
    gCameraScriptNotificationHook = hook;
}

void NotifyCameraScripts(Camera& camera, CameraScriptNotification moment)
{
    if (gCameraScriptNotificationHook != nullptr)
        gCameraScriptNotificationHook(camera, moment);
}
