// Stands in for the player where a test checks how the harnesses, checks and benchmarks start it.
// It is linked with the address sanitizer's runtime as a sanitizer build links the player, so it
// refuses to start, as such a player does, when whatever starts it preloads a library before that
// runtime (the runtime checks its place in the initial library list before main). Once started it
// appends its arguments to the file ZORVO_PROBE_STARTS names, a line a start, and ends.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (const char* record = std::getenv("ZORVO_PROBE_STARTS"))
    {
        if (std::FILE* f = std::fopen(record, "a"))
        {
            for (int i = 0; i < argc; ++i)
                std::fprintf(f, "%s%s", i == 0 ? "" : " ", argv[i]);
            std::fputc('\n', f);
            std::fclose(f);
        }
    }
    std::printf("probe: started\n");
    return 0;
}
