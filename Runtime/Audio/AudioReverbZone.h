#pragma once
// The reverb zone is declared with the audio filters, whose preset table it shares.
#include "Runtime/Audio/AudioFilters.h"
