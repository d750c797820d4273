// zorvo-serve-folder <folder> [seconds]: serves the files of a folder over HTTP on 127.0.0.1 at a
// free port, prints the folder's address ("http://127.0.0.1:<port>/") on one line and serves until
// the seconds (default 600) have passed or it is stopped. The sample run downloads its bundle from it.

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: %s <folder> [seconds]\n", argv[0]);
        return 1;
    }
    const int seconds = argc == 3 ? std::atoi(argv[2]) : 600;
    httplib::Server server;
    if (!server.set_mount_point("/", argv[1]))
    {
        std::fprintf(stderr, "%s is not a folder\n", argv[1]);
        return 1;
    }
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
    {
        std::fprintf(stderr, "no port on 127.0.0.1\n");
        return 1;
    }
    std::printf("http://127.0.0.1:%d/\n", port);
    std::fflush(stdout);
    std::thread stopper([&server, seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds > 0 ? seconds : 600));
        server.stop();
    });
    stopper.detach();
    server.listen_after_bind();
    return 0;
}
