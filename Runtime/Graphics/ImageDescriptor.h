#pragma once
// The device reads back into and uploads from the engine's image records: a non-owning view of
// uncompressed pixels, row 0 first (the bottom row of a picture), rows rowBytes apart.
#include "Runtime/Textures/Image/ImageDescriptor.h"
