#pragma once
// The moments at which a camera tells game scripts about itself: before it culls, before it renders
// and after it has rendered. The script bindings install the one hook that passes them on; without
// it nothing is told.

class Camera;

enum CameraScriptNotification
{
    kCameraScriptPreCull = 0,
    kCameraScriptPreRender = 1,
    kCameraScriptPostRender = 2,
};

typedef void (*CameraScriptNotificationHook)(Camera& camera, CameraScriptNotification moment);

// A null hook removes it.
void SetCameraScriptNotificationHook(CameraScriptNotificationHook hook);
void NotifyCameraScripts(Camera& camera, CameraScriptNotification moment);
