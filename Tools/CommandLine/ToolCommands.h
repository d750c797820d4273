#pragma once
// The command line of a tool that takes a command word first: `tool COMMAND ARGUMENTS...`.
#include <cstdio>
#include <cstring>
#include <span>

namespace ToolCommands
{
// A command: its word, how many words the whole line may have (the tool's name and the command word
// counted; most 0 for no limit) and what runs it. Run returns the exit code, 2 for a line it cannot use.
struct Command
{
    const char* word;
    int least;
    int most;
    int (*run)(int argc, char** argv);
};

// Prints the usage text on the error stream; 2, the exit code of a line the tool cannot use.
inline int Usage(const char* usage)
{
    std::fputs(usage, stderr);
    return 2;
}

// Runs the command the line's second word names when the line's length suits it. The usage text is
// printed, and 2 returned, when no command fits or the one run returns 2.
inline int Run(int argc, char** argv, std::span<const Command> commands, const char* usage)
{
    for (const Command& command : commands)
        if (argc >= 2 && std::strcmp(argv[1], command.word) == 0 && argc >= command.least && (command.most == 0 || argc <= command.most))
        {
            const int result = command.run(argc, argv);
            return result == 2 ? Usage(usage) : result;
        }
    return Usage(usage);
}
} // namespace ToolCommands
