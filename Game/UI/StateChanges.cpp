#include "Game/UI/StateChanges.h"

namespace Game::StateChanges
{
namespace
{
uint64_t gGeneration = 1;
int32_t gRedrawing = 0;
} // namespace

void Note()
{
    if (gRedrawing == 0)
        ++gGeneration;
}

uint64_t Generation() { return gGeneration; }

Redrawing::Redrawing() { ++gRedrawing; }
Redrawing::~Redrawing() { --gRedrawing; }
bool IsRedrawing() { return gRedrawing > 0; }
} // namespace Game::StateChanges
