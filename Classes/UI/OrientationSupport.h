#pragma once
// The orientation arithmetic shared by the splash screen, the rendering view and the view
// controllers. Orientations are the platform's interface orientations 1-4.

#include "Platform/iOS/View.h"

// Rotation by 180 degrees for 2, +90 for 3, -90 for 4; identity for anything else.
ios::AffineTransform OrientationTransform(int orientation);
// From one orientation's transform to another's.
ios::AffineTransform TransformBetweenOrientations(int from, int to);
// The orientation reached by turning o by the transform's rotation (a multiple of 90 degrees).
int OrientationAfterTransform(int orientation, const ios::AffineTransform& transform);
// Turns the view to the target orientation relative to the controller's current one, swapping its
// width and height on a quarter turn.
void ApplySplashOrientation(ios::ViewController* controller, ios::View* view, int target);
