// The web service the program talks to: multiplayer groups and chat, online
// notes, uploads of adventures and the plain files of the updater, the help
// pack and the downloadable games. One SQLite file holds its data. Reply
// formats and the security rules are in service/PROTOCOL.md.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vservice {

// One request as it arrived (for the tests' eyes; the service logs nothing).
struct SeenRequest {
    std::string method;
    std::string path;   // as sent, without the query
    std::string query;  // as sent (still percent-encoded), without "?"
    std::map<std::string, std::string> fields;  // multipart fields by name
};

struct Options {
    std::string database = "varnelo3-service.db";  // SQLite file; ":memory:" for a throw-away one
    std::string filesDir;  // root of the plain files; empty serves none; a new one gets the default pages
    int sessionSeconds = 300;                      // a player silent this long is gone from the group
    int threads = 2;                               // network threads
    int idleSeconds = 60;    // a kept connection may wait this long for its next request
    int headerSeconds = 10;  // a request's header must have arrived this long after its first byte
    std::function<void(const SeenRequest&)> observer;  // called with each request before it is answered
    std::function<long long()> clock;                  // seconds since 1970 (tests move time); the system's by default
};

// The user's data folder of the service ($XDG_DATA_HOME/varnelo3-service, or
// ~/.local/share/varnelo3-service), made readable by its owner only when new.
std::string defaultDataFolder();

class Service {
public:
    explicit Service(const Options& options);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Binds to host:port (port 0: any free port); the port bound, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); false when it could not.
    bool listen();
    void stop();
    // True once listen() accepts connections.
    bool running() const;

    // Creates or replaces an upload account. The password is kept only as a
    // salted hash; light=true uses the smallest hashing cost (tests).
    bool addAccount(const std::string& login, const std::string& password, bool light = false);

    // Runs the scheduled clean-up now: old chat lines, departed players, and the
    // registers and objects of groups nobody has joined for long.
    void prune();

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace vservice
