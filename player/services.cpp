#include "common/colour.h"
#include "platform/http.h"
#include "player/form1.h"

void TForm1::PlaySound(const std::string&) {}
std::string TForm1::SwapRGB(const std::string& colour) { return vcolour::swapRGB(colour); }
void TForm1::OpenDocument(const std::string&, const std::string&) {}
void TForm1::SetHttpHeaders() {}
std::string TForm1::GetWindowsVersion() { return {}; }
HttpClient& TForm1::Http() {
    if (!http_) http_ = std::make_unique<HttpClient>();
    return *http_;
}
