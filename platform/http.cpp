#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>

#include "common/lines.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "platform/app.h"

namespace vhttp {

// A reply's decoded body, kept as a text or written to a file, up to a limit.
struct Sink {
    size_t limit = 0;
    vlines::AtomicFile* file = nullptr;
    std::string text;
    size_t received = 0;
    void put(const char* data, size_t len) {
        if (file)
            file->write(std::string_view(data, len));
        else
            text.append(data, len);
        received += len;
    }
};

}  // namespace vhttp

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultTimeoutMs = 5000;
// curl bounds each header line, not their number.
constexpr size_t kMaxHeaderBytes = 1u << 20;
// While a request runs, the windows get an event pass this often.
constexpr int kEventPassMs = 20;

std::once_flag g_curlInit;
vhttp::ReceiveHook g_receiveHook;

int timeoutOr(int ms) { return ms > 0 ? ms : kDefaultTimeoutMs; }

bool sameName(const std::string& a, const std::string& b) {
    return vstr::lowerAscii(a) == vstr::lowerAscii(b);
}

// Header texts never carry line ends (one header cannot become two).
std::string oneLine(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// The scheme up to "://", lower case; empty when the address has none.
std::string schemeOf(const std::string& url) {
    size_t p = url.find("://");
    if (p == std::string::npos) {
        size_t colon = url.find(':');
        return colon == std::string::npos ? std::string() : vstr::lowerAscii(url.substr(0, colon));
    }
    return vstr::lowerAscii(url.substr(0, p));
}

// Bytes an address may not carry as they are (blanks, controls, non-ASCII of
// the Windows-1252 text) are percent-encoded; the rest is left as written.
// Percent-encodes every byte that keep() does not let through as it is.
template <class Keep>
std::string percentEncode(const std::string& text, Keep keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (keep(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string wireUrl(const std::string& url) {
    return percentEncode(url, [](unsigned char c) {
        return c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' && c != '`' &&
               c != '{' && c != '|' && c != '}';
    });
}

// What the callbacks see of one transfer. The callbacks never let an
// exception through curl's own frames: it is kept here and raised once the
// transfer is taken off the handles.
struct Transfer {
    vhttp::Sink* sink = nullptr;
    std::string statusLine;
    std::vector<std::pair<std::string, std::string>> headers;  // of the last response
    size_t headerBytes = 0;
    bool tooLarge = false;
    std::exception_ptr failure;
    bool connected = false;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t dlSeen = 0, ulSeen = 0;
    void touch() { lastActivity = Clock::now(); }
};

size_t onWrite(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * n;
    try {
        // Checked before anything is kept: a small compressed reply may unpack
        // to far more than its limit.
        if (len > t->sink->limit - t->sink->received) {
            t->tooLarge = true;
            return 0;
        }
        if (g_receiveHook) g_receiveHook(len);
        t->sink->put(data, len);
        t->touch();
        return len;
    } catch (...) {
        t->failure = std::current_exception();
        return 0;
    }
}

size_t onHeader(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * n;
    try {
        t->headerBytes += len;
        if (t->headerBytes > kMaxHeaderBytes) {
            t->tooLarge = true;
            return 0;
        }
        std::string line(data, len);
        if (vstr::startsWith(line, "HTTP/")) {
            t->statusLine = vstr::trimRight(line);  // the last one wins (after 100)
            t->headers.clear();
        } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
            t->headers.emplace_back(line.substr(0, colon), vstr::trim(line.substr(colon + 1)));
        }
        t->touch();
        return len;
    } catch (...) {
        t->failure = std::current_exception();
        return 0;
    }
}

int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    if (dlnow != t->dlSeen || ulnow != t->ulSeen) {
        t->dlSeen = dlnow;
        t->ulSeen = ulnow;
        t->touch();
    }
    return 0;
}

// Connected (or a kept connection reused): the read time-out starts counting.
int onPrereq(void* user, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    t->connected = true;
    t->touch();
    return CURL_PREREQFUNC_OK;
}

struct SList {
    curl_slist* list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void add(const std::string& s) { list = curl_slist_append(list, s.c_str()); }
};

struct Mime {
    curl_mime* mime = nullptr;
    ~Mime() { curl_mime_free(mime); }
};

}  // namespace

// Per client, a multi handle, which keeps the connections, and a share of
// the cookies: both carry over from one request to the next. Each request
// gets an easy handle of its own, so that nothing of an earlier transfer's
// state is left in it (curl keeps a pointer into the last reply's headers
// across a reuse and reads it when the next reply starts with a folded line).
struct HttpClient::Handles {
    CURLM* multi = nullptr;
    CURLSH* cookies = nullptr;
    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() {
        if (multi) curl_multi_cleanup(multi);
        if (cookies) curl_share_cleanup(cookies);
    }
};

namespace {

// One request's easy handle.
struct Easy {
    CURL* e = curl_easy_init();
    Easy() = default;
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;
    ~Easy() {
        if (e) curl_easy_cleanup(e);
    }
};

// The easy handle on the multi handle for one transfer; taken off again on
// every way out, so that the next request finds both handles free.
class Attached {
public:
    Attached(CURLM* m, CURL* e) : m_(m), e_(e) {
        if (curl_multi_add_handle(m_, e_) != CURLM_OK) throw EHttpError("Out of memory", 0);
    }
    ~Attached() { detach(); }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
    void detach() {
        if (m_) curl_multi_remove_handle(m_, e_);
        m_ = nullptr;
    }

private:
    CURLM* m_;
    CURL* e_;
};

// Marks the client busy for one request and restores the mark after it.
class BusyFor {
public:
    explicit BusyFor(bool& busy) : busy_(busy), was_(busy) { busy_ = true; }
    ~BusyFor() { busy_ = was_; }
    BusyFor(const BusyFor&) = delete;
    BusyFor& operator=(const BusyFor&) = delete;

private:
    bool& busy_;
    bool was_;
};

long long msSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

}  // namespace

HttpClient::HttpClient() : h_(std::make_unique<Handles>()) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() = default;

void HttpClient::setServiceHeaders() {
    clearHeaders();
    setHeader("Accept-Charset", "utf-8");
    setHeader("Content-Type", "application/json;odata=light;charset=utf-8;");
    setHeader("Connection", "keep-alive");
    setHeader("User-Agent",
              "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/58.0.3029.96 Safari/537.36");
    setHeader("Accept-Encoding", "gzip, deflate");
    setHeader("Accept-Language", "pt-BR,pt;q=0.8,en-US;q=0.6,en;q=0.4");
    setHeader("Cache-Control", "no-cache");
}

void HttpClient::setHeader(const std::string& name, const std::string& value) {
    for (auto& [n, v] : headers_) {
        if (sameName(n, name)) {
            v = value;
            return;
        }
    }
    headers_.emplace_back(name, value);
}

std::string HttpClient::get(const std::string& url) {
    vhttp::Sink sink;
    sink.limit = MaxReplyBytes;
    return perform(url, nullptr, sink);
}

void HttpClient::getToFile(const std::string& url, const std::string& file) {
    vlines::AtomicFile out(file);
    vhttp::Sink sink;
    sink.limit = MaxFileBytes;
    sink.file = &out;
    perform(url, nullptr, sink);
    out.commit();
}

std::string HttpClient::postMultipart(const std::string& url, const std::vector<HttpFormField>& fields) {
    vhttp::Sink sink;
    sink.limit = MaxReplyBytes;
    return perform(url, &fields, sink);
}

std::string HttpClient::responseHeader(const std::string& name) const {
    for (const auto& [n, v] : responseHeaders_)
        if (sameName(n, name)) return v;
    return {};
}

std::string HttpClient::perform(const std::string& url, const std::vector<HttpFormField>* form, vhttp::Sink& sink) {
    ResponseCode = 0;
    responseHeaders_.clear();
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https") throw EHttpError("Unknown Protocol: " + (scheme.empty() ? std::string("(none)") : scheme), 0);

    if (!h_->cookies) {
        h_->cookies = curl_share_init();
        if (h_->cookies) curl_share_setopt(h_->cookies, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    if (!h_->multi) h_->multi = curl_multi_init();
    // A request made by a handler that runs while another request of this
    // client waits gets a multi handle of its own; the cookies are the same.
    std::unique_ptr<Handles> own;
    Handles* hs = h_.get();
    if (busy_) {
        own = std::make_unique<Handles>();
        own->multi = curl_multi_init();
        hs = own.get();
    }

    // Declared before the easy handle, which uses them until it is cleaned up.
    Transfer t;
    t.sink = &sink;
    char errbuf[CURL_ERROR_SIZE] = {0};
    SList list;
    Mime mime;
    const Easy easy;
    if (!easy.e || !hs->multi || !h_->cookies) throw EHttpError("Out of memory", 0);
    CURL* e = easy.e;
    const std::string wire = wireUrl(url);
    curl_easy_setopt(e, CURLOPT_URL, wire.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutOr(ConnectTimeoutMs)));
    curl_easy_setopt(e, CURLOPT_SHARE, h_->cookies);
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, onPrereq);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);

    // Headers. Content-Type always describes the body: the multipart body sets
    // its own, and a request without a body sends none. The declared
    // Accept-Encoding goes to curl, which sends it and decodes the reply.
    std::string acceptEncoding;
    bool haveAccept = false, haveAgent = false;
    for (const auto& [name, value] : headers_) {
        const std::string n = oneLine(name), v = oneLine(value);
        if (n.empty() || sameName(n, "Content-Type")) continue;
        if (sameName(n, "Accept-Encoding")) {
            acceptEncoding = v;
            continue;
        }
        if (sameName(n, "Accept")) haveAccept = true;
        if (sameName(n, "User-Agent")) haveAgent = true;
        list.add(n + ": " + v);
    }
    if (!haveAccept && !Accept.empty()) list.add("Accept: " + oneLine(Accept));
    if (!haveAgent && !UserAgent.empty()) list.add("User-Agent: " + oneLine(UserAgent));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, acceptEncoding.c_str());

    if (form) {
        list.add("Expect:");  // no wait for "100 Continue" before the body
        mime.mime = curl_mime_init(e);
        for (const HttpFormField& f : *form) {
            curl_mimepart* part = curl_mime_addpart(mime.mime);
            curl_mime_name(part, f.name.c_str());
            if (f.file.empty()) {
                curl_mime_data(part, f.value.data(), f.value.size());
            } else {
                const std::string path = vpath::resolve(f.file);
                if (!vpath::fileExists(f.file) || curl_mime_filedata(part, path.c_str()) != CURLE_OK)
                    throw EFOpenError(vpath::openErrorText(f.file));
                const size_t slash = f.file.find_last_of("/\\");
                const std::string base = slash == std::string::npos ? f.file : f.file.substr(slash + 1);
                curl_mime_filename(part, base.c_str());
                if (!f.contentType.empty()) curl_mime_type(part, f.contentType.c_str());
            }
        }
        curl_easy_setopt(e, CURLOPT_MIMEPOST, mime.mime);
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, list.list);

    // Run the transfer here rather than in curl_easy_perform, so that the
    // time-outs are kept to the millisecond, the windows get their events
    // and "stop everything" or the program's end can end the request.
    const int readMs = timeoutOr(ReadTimeoutMs);
    const int totalMs = timeoutOr(TotalTimeoutMs);
    const bool download = sink.file != nullptr;
    // The overall limit with its allowance for the bytes a file moves.
    auto allowedMs = [&] {
        if (FileBytesPerSecond <= 0) return static_cast<long long>(totalMs);
        const long long moved = static_cast<long long>(t.ulSeen) + (download ? static_cast<long long>(t.dlSeen) : 0);
        return totalMs + moved * 1000 / FileBytesPerSecond;
    };
    const vapp::WaitMark mark;
    const Clock::time_point start = Clock::now();
    CURLM* m = hs->multi;
    BusyFor busy(busy_);
    Attached attached(m, e);
    CURLcode result = CURLE_OK;
    enum class Cut { None, Read, Total, Stopped } cut = Cut::None;
    int running = 1;
    for (;;) {
        if (curl_multi_perform(m, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (!running) break;
        if (mark.interrupted()) {
            cut = Cut::Stopped;
            break;
        }
        const long long elapsed = msSince(start), allowed = allowedMs();
        if (elapsed >= allowed) {
            cut = Cut::Total;
            break;
        }
        long long wait = std::min<long long>(kEventPassMs, allowed - elapsed);
        if (t.connected) {
            const long long idle = msSince(t.lastActivity);
            if (idle >= readMs) {
                cut = Cut::Read;
                break;
            }
            wait = std::min<long long>(wait, readMs - idle);
        }
        curl_multi_poll(m, nullptr, 0, static_cast<int>(wait), nullptr);
        if (ProcessEvents && !vapp::terminated()) vapp::processMessages();
    }
    if (cut == Cut::None && result == CURLE_OK) {
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &queued))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) result = msg->data.result;
    }
    attached.detach();

    if (t.failure) std::rethrow_exception(t.failure);
    switch (cut) {
        case Cut::Stopped:
            throw EHttpError("Request stopped", 0);
        case Cut::Read:
            throw EHttpError("Read timed out after " + std::to_string(readMs) + " milliseconds", 0);
        case Cut::Total:
            throw EHttpError("Request timed out after " + std::to_string(allowedMs()) + " milliseconds", 0);
        case Cut::None:
            break;
    }
    if (t.tooLarge) throw EHttpError("Reply larger than " + std::to_string(sink.limit) + " bytes", 0);
    if (result != CURLE_OK) {
        std::string msg = curl_easy_strerror(result);
        if (errbuf[0]) msg += std::string(": ") + errbuf;
        throw EHttpError(msg, 0);
    }
    long code = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
    ResponseCode = static_cast<int>(code);
    responseHeaders_ = std::move(t.headers);
    if (code < 200 || code > 299)
        throw EHttpError(t.statusLine.empty() ? "HTTP error " + std::to_string(code) : t.statusLine, ResponseCode);
    return std::move(sink.text);
}

namespace vhttp {

std::string encodeQueryValue(const std::string& value) {
    return percentEncode(value, [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_' || c == '~';
    });
}

void setReceiveHook(ReceiveHook hook) { g_receiveHook = std::move(hook); }

}  // namespace vhttp
