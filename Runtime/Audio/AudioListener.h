#pragma once
// The audio listener is declared with the other audio behaviours.
#include "Runtime/Audio/AudioSource.h"
