// The one HTTP client (libcurl), synchronous as the system is. It speaks http
// and https only; a connect, a read and an overall time-out are always set,
// and a reply's decoded size is limited; a failure (no connection, time-out,
// a reply too large, an error status, a refused address, "stop everything")
// raises EHttpError. While a request runs, the windows stay responsive.
// Texts are Windows-1252 bytes; replies are returned as sent.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/errors.h"

// A request that failed. status is the HTTP status of an error reply, 0 when
// no reply came (the message is then the transport's).
class EHttpError : public VError {
public:
    EHttpError(const std::string& msg, int status) : VError(msg), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

namespace vhttp {
struct Sink;  // where a reply's body goes
}

// One field of a multipart form: a text field (value), or a file field when
// file is set (the file's program name; its bytes are sent under its own name).
struct HttpFormField {
    std::string name;
    std::string value;
    std::string file;
    std::string contentType;  // of a file field; empty leaves it to the client
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Request headers set by the callers; a second set of one name replaces it.
    void clearHeaders() { headers_.clear(); }
    void setHeader(const std::string& name, const std::string& value);
    // The headers every request to the web service carries, as a browser
    // sends them, in place of any set before.
    void setServiceHeaders();
    const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }

    // Sent when the caller's headers do not set them (the client's own settings).
    std::string Accept;
    std::string UserAgent;

    // Always applied; a value of 0 or less means 5,000 ms.
    int ConnectTimeoutMs = 5000;
    // The longest wait for the server once connected, between any two signs of progress.
    int ReadTimeoutMs = 5000;
    // The longest a request may take in all: a text reply gets exactly that
    // long. Every request gets one more second per FileBytesPerSecond bytes it
    // sends (a form with a file), and a download into a file one more per
    // FileBytesPerSecond bytes received.
    int TotalTimeoutMs = 30000;
    int FileBytesPerSecond = 16 * 1024;
    // Windows get their events while a request waits; off where they are
    // going away. No events are processed once the program is ending.
    bool ProcessEvents = true;
    // The largest reply, once decoded, kept as a text and saved as a file.
    size_t MaxReplyBytes = 8u << 20;
    size_t MaxFileBytes = 512u << 20;

    // Status of the last reply, 0 when none came.
    int ResponseCode = 0;
    // A header of the last reply (the name in any letter case); empty when absent.
    std::string responseHeader(const std::string& name) const;

    // GET; the reply body.
    std::string get(const std::string& url);
    // GET, saving the body as a file (program name) as it arrives; nothing is
    // written when the request fails. The file's own errors are EFOpenError /
    // EInOutError.
    void getToFile(const std::string& url, const std::string& file);
    // POST of a multipart form; the reply body. The body's own Content-Type
    // (multipart with its boundary) replaces any the caller set.
    std::string postMultipart(const std::string& url, const std::vector<HttpFormField>& fields);

private:
    struct Handles;
    std::unique_ptr<Handles> h_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
    bool busy_ = false;  // a request runs (a nested one gets handles of its own)
    std::string perform(const std::string& url, const std::vector<HttpFormField>* form, vhttp::Sink& sink);
};

namespace vhttp {
// Percent-encodes a query value as Windows-1252 bytes: everything but letters,
// digits and "-", ".", "_", "~" becomes "%XX".
std::string encodeQueryValue(const std::string& value);

// Tests see each piece of a decoded reply as it arrives, before it is kept,
// and may fail it as an exhausted memory would. An empty hook stops watching.
using ReceiveHook = std::function<void(size_t bytes)>;
void setReceiveHook(ReceiveHook hook);
}  // namespace vhttp
