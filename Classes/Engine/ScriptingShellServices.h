#pragma once
// Hands script code's calls into the shell (displays, the target frame rate, the no-backup flag and
// the advertising identifier) to the shell's own display manager, application controller and folders.

// Installs the shell's implementation; called once at start-up, before scripts run. Safe to call again.
void InstallScriptingShellServices();
// Puts the engine's null service back (tests).
void UninstallScriptingShellServices();
