// The one HTTP client (libcurl): http and https only, query values
// percent-encoded by the callers' builder, connect and read time-outs always set.
#pragma once
#include <map>
#include <string>
#include <vector>

class HttpClient {
public:
    // Request headers set by the callers (cleared by clearHeaders).
    void clearHeaders() { headers_.clear(); }
    void setHeader(const std::string& name, const std::string& value) { headers_[name] = value; }
    const std::map<std::string, std::string>& headers() const { return headers_; }

    int ConnectTimeoutMs = 5000;
    int ReadTimeoutMs = 5000;

private:
    std::map<std::string, std::string> headers_;
};
