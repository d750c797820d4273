#pragma once
// For a test program that asks for absurd sizes on purpose to see the failure handled: under
// AddressSanitizer (and the thread sanitizer) malloc stops the program on such sizes unless told to
// answer null as the C library's does. This only changes the answer to requests the sanitizer cannot
// serve; no check is lost. The sanitizers' runtimes call these; without a sanitizer they go unused.
// Included by one source of the program.

extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
