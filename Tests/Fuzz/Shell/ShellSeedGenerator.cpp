// Writes seed inputs for the shell's harnesses: web server answers of every shape the connection
// handles (sized, chunked, unsized, a challenge, a redirect, a huge announced length) and
// remote-notification payloads in the harness' tag language.
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Fuzz/SeedFiles.h"

namespace
{
// The limit choice (4: 1 MiB), the request choice (0: GET), then the answer.
std::string Http(const std::string& answer) { return std::string("\x04\x00", 2) + answer; }
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s HTTP_DIR NOTIFICATION_DIR\n", argv[0]);
        return 1;
    }
    const std::string http = argv[1], notes = argv[2];
    SeedFiles::Write(http, "sized", Http("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\nhello"));
    SeedFiles::Write(http, "chunked", Http("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"));
    SeedFiles::Write(http, "unsized", Http("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nsome body without a length"));
    SeedFiles::Write(http, "challenge", Http("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"z\"\r\nContent-Length: 2\r\n\r\nno"));
    SeedFiles::Write(http, "redirect", Http("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n"));
    SeedFiles::Write(http, "huge", Http("HTTP/1.1 200 OK\r\nContent-Length: 40000000000\r\n\r\nabc"));
    SeedFiles::Write(http, "continue", Http("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"));
    // Two entries: "aps" (key byte 0) holding an alert text (key byte 1) and a badge number (key
    // byte 2), and a custom text field.
    const unsigned char note[] = {2, 1, 0, 4, 2, 1, 1, 0, 2, 'h', 'i', 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 7,
                                  3, 'k', 'e', 'y', 0, 3, 'v', 'a', 'l'};
    SeedFiles::Write(notes, "aps", std::string(reinterpret_cast<const char*>(note), sizeof(note)));
    std::printf("seeds written\n");
    return 0;
}
