#pragma once
// The test game server's HTTP side: a content folder (the server's folder list, the edition's
// tables with the game servers to list, and any resource files put beside them) served on
// 127.0.0.1, and what a game server answers from its own state under a path of its own (the voice
// clips its players keep).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Tools
{
class ContentServer
{
public:
    ContentServer();
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Serves the folder's files on 127.0.0.1 (port 0: any free port). False when the folder is not
    // one or no port can be had.
    bool Start(const std::string& folder, uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return m_Port; }
    // "http://127.0.0.1:<port>/"
    std::string Url() const;

    // A GET under the path prefix (such as "/voice") that names no file of the folder is answered by
    // fn with the rest of the path after the prefix: the body it gives, or a 404 when it gives none.
    // One answerer per prefix (null: none any more); it may be set while the server runs, and runs on
    // the server's thread.
    using Answerer = std::function<std::optional<std::string>(const std::string& rest)>;
    void Serve(const std::string& prefix, Answerer fn);

private:
    struct Impl;
    struct Answerers;
    std::unique_ptr<Impl> m_Impl;
    // Apart from the HTTP side: answerers set before a start, or kept over a stop, stay.
    std::shared_ptr<Answerers> m_Answerers;
    uint16_t m_Port = 0;
};

// Writes a content folder under root: folders.json naming `folder` for the edition key, and
// <folder>/tables/ with the tables tool's sample tables (`rows` rows each) whose server list names
// the hosts ("127.0.0.1:<port>") and whose text list holds the start notices (none: the login goes
// on without the notice window). False, with a line on err, when a file cannot be written.
bool WriteContentFolder(const std::string& root, const std::string& editionKey, const std::string& folder,
                        const std::vector<std::string>& hosts, int rows, std::ostream& err,
                        const std::vector<std::string>& notices = {});
} // namespace Tools
