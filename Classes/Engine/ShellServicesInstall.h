#pragma once
// The platform services the shell hands to the engine, installed once at start-up before the
// engine starts.

void InstallShellServices();
