// The service's HTTP transport on Boost.Beast: connections are multiplexed on
// a few network threads and never hold one while idle. The parsing of HTTP is
// Beast's; this layer adds the time limits, the body limits after any content
// encoding, the early look at an upload's password, and the form fields.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vservice {

struct FormPart {
    std::string name;
    std::string filename;
    std::string content;
};

struct Request {
    std::string method;
    std::string target;    // as sent
    std::string path;      // percent-decoded, without the query
    std::string rawQuery;  // as sent, without "?"
    std::string peer;      // the client's address
    std::string contentType;
    // Query values in order (decoded), then those of a url-encoded body.
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<FormPart> parts;  // multipart fields in order
    bool multipart = false;

    bool has(const std::string& name) const;
    // The first value of name, or empty.
    std::string param(const std::string& name) const;
    std::vector<std::string> paramAll(const std::string& name) const;
    // A body field: a multipart field, or a url-encoded value.
    std::string field(const std::string& name) const;
};

struct Reply {
    int status = 200;
    std::string contentType = "text/plain; charset=windows-1252";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string file;    // when set, the body is this file's bytes
    bool close = false;  // end the connection after this reply
};

// What the service decides about a request once its header has arrived.
struct Plan {
    size_t bodyLimit = 0;          // decoded body bytes allowed
    bool checkPassword = false;    // look at the "Senha" field before the rest of the body
    std::optional<Reply> refusal;  // answered at once, the body left unread
};

class RequestHandler {
public:
    virtual ~RequestHandler() = default;
    virtual Plan plan(const Request& head) = 0;
    // Called once the "Senha" field has arrived (checkPassword); done(nullopt)
    // lets the body be read, a reply ends the request without it.
    virtual void checkPassword(const Request& head, const std::string& password,
                               std::function<void(std::optional<Reply>)> done) = 0;
    // The whole request; done may be called from any thread.
    virtual void handle(std::shared_ptr<const Request> request, std::function<void(Reply)> done) = 0;
};

struct Limits {
    int idleSeconds = 60;          // a kept connection waiting for its next request
    int headerSeconds = 10;        // from a request's first byte to the end of its header
    int bodyStallSeconds = 10;     // a body read that brings nothing
    int bodyGraceSeconds = 30;     // then a body must average this rate:
    size_t bodyMinRate = 16 << 10;  // bytes per second
    size_t headerBytes = 16 << 10;
};

class HttpServer {
public:
    HttpServer(RequestHandler& handler, int threads, Limits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int bind(const std::string& host, int port);  // the port bound, or -1
    bool run();                                   // until stop()
    void stop();
    bool running() const;
    // Runs f on the network threads after the given delay (timers of the service).
    void after(int milliseconds, std::function<void()> f);
    // Runs f on the network threads.
    void post(std::function<void()> f);

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

// Multipart form fields of a whole body; false when it is malformed. With
// partial=true, body may be cut anywhere: the parts complete so far are given.
bool parseMultipart(const std::string& body, const std::string& boundary, std::vector<FormPart>& parts,
                    bool partial = false);
// The boundary of a multipart/form-data content type, or empty.
std::string multipartBoundary(const std::string& contentType);
std::string percentDecode(const std::string& s, bool plusIsBlank);

}  // namespace vservice
