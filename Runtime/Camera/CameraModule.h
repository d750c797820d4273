#pragma once
// The camera module: hands the Camera and RenderSettings classes to the registry, creates the camera
// manager with the graphics settings class and installs the rendering services the engine core and
// the player loop use (screen size, current camera, one frame of cameras).

// Before the engine registers its classes.
void RegisterCameraModule();
// One frame of cameras: off-screen cameras, then on-screen cameras.
void RenderCameras();

class Camera;
// Registers, as image filters of the camera, the enabled script behaviours with an image-effect
// method that were enabled on its game object before the camera was there.
void AddScriptImageFiltersOfGameObject(Camera& camera);
