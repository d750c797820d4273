#pragma once
// The command line of a tool that takes a command word first: `tool COMMAND ARGUMENTS...`.
#include <cstdio>
#include <cstring>
#include <span>

namespace ToolCommands
{
// A command: its word, how many words the whole line may have (the tool's name and the command word
// counted; most 0 for no limit), what runs it and what follows the word on its usage line (a new line
// with its indent goes on to a next line). Run returns the exit code, 2 for a line it cannot use.
struct Command
{
    const char* word;
    int least;
    int most;
    int (*run)(int argc, char** argv);
    const char* arguments;
};

// Prints the usage, a line a command, on the error stream; 2, the exit code of a line the tool cannot use.
inline int Usage(const char* tool, std::span<const Command> commands)
{
    const char* lead = "usage: ";
    for (const Command& command : commands)
    {
        std::fprintf(stderr, "%s%s %s %s\n", lead, tool, command.word, command.arguments);
        lead = "       ";
    }
    return 2;
}

// Runs the command the line's second word names when the line's length suits it. The usage is
// printed, and 2 returned, when no command fits or the one run returns 2.
inline int Run(const char* tool, int argc, char** argv, std::span<const Command> commands)
{
    for (const Command& command : commands)
        if (argc >= 2 && std::strcmp(argv[1], command.word) == 0 && argc >= command.least && (command.most == 0 || argc <= command.most))
        {
            const int result = command.run(argc, argv);
            return result == 2 ? Usage(tool, commands) : result;
        }
    return Usage(tool, commands);
}
} // namespace ToolCommands
