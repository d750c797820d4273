#pragma once
// The image record the device reads pixels through; it is the texture module's own.

#include "Runtime/Textures/Image/ImageDescriptor.h"
