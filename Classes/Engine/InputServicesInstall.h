#pragma once
// Hands the engine the shell's touch table, on-screen keyboard and full-screen movie player, which
// script code reaches through the engine's input services.

// Installs the three services; called once at start-up, before scripts run. Safe to call again.
void InstallShellInputServices();
// Puts the engine's null services back (tests).
void UninstallShellInputServices();
