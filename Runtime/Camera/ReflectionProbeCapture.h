#pragma once
// The camera side of realtime reflection probes: the hidden capture camera that renders a probe's
// faces, the card capture, the cubemap filters, and the quality and frame state the probe jobs read.
// Installed with the camera manager.

class Camera;

void InstallReflectionProbeCapture();
void UninstallReflectionProbeCapture();
// The hidden "Reflection Probes Camera", made on first use (null when it cannot be made).
Camera* GetReflectionProbeCaptureCamera();
