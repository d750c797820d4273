#pragma once
// The process-wide text of the system copy buffer; empty at start.

#include <string>

std::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);
