#pragma once
// The native side of the script-visible time values ("ZorvoEngine.Time::..."); doubles are narrowed
// to float at this boundary. Each reads the active time record of the time manager in slot 7.

void RegisterTimeInternalCalls();
