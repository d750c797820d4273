#pragma once
// The clocks the UI library reads.

namespace ZorvoEngine::UI
{
float UIUnscaledTime();
float UIDeltaTime(bool unscaled);
} // namespace ZorvoEngine::UI
