#pragma once
// A check inside a death-test child (EXPECT_EXIT), where gtest's own assertions do not reach the
// parent: a failed condition prints itself and ends the child with status 2.

#include <cstdio>
#include <cstdlib>

#define CHILD_CHECK(condition)                                                                        \
    do                                                                                                \
    {                                                                                                 \
        if (!(condition))                                                                             \
        {                                                                                             \
            std::fprintf(stderr, "check failed: %s\n", #condition);                                  \
            std::exit(2);                                                                             \
        }                                                                                             \
    } while (0)
