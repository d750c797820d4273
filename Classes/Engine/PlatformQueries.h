#pragma once
// Small questions the engine asks of the platform: running time, operating-system and processor
// names, physical memory and MD5 digests.

#include <cstddef>
#include <cstdint>
#include <string>

// Seconds since the first call (the first call answers about 0); any thread.
double GetTimeSinceStartup();
// The system name, one space and the system version.
std::string GetOperatingSystemName();
// The processor architecture as the system names it, or "UNKNOWN".
std::string GetProcessorTypeName();
// Physical memory in megabytes, 0 when the system does not say.
unsigned GetPhysicalMemoryMB();
// The MD5 digest of the bytes.
bool ComputeMD5(const void* data, size_t length, uint8_t digest[16]);

// Asks the platform to open the URL in the program that shows such addresses (the scripting API's
// open-URL call). Answers whether it was handed on.
bool OpenURLInSystem(const char* url);
