#pragma once
// Whether an activation pass is walking game objects on this thread (some object is being activated
// or deactivated, before or while its components hear of it).

namespace Zorvo
{
bool AnyObjectActivating();
} // namespace Zorvo
