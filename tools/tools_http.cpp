// The tools' HTTP routines: the header setter, a file download with
// time-outs, a text GET and the online test.
#include "common/errors.h"
#include "common/paths.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "tools/form2.h"
#include "tools/menu2.h"

HttpClient& TForm2::Http() {
    if (!http_) {
        http_ = std::make_unique<HttpClient>();
        http_->Accept = "text/html, */*";
        http_->UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
    }
    return *http_;
}

void TForm2::SetHttpHeaders() {
    Http().setServiceHeaders();
}

bool TForm2::DownloadFile(const std::string& base, const std::string& folder, const std::string& name) {
    SetHttpHeaders();
    // Names come from the service's lists: they stay inside the folder.
    if (name.empty() || !vpath::isInside(folder, name)) return false;
    HttpClient& h = Http();
    h.ConnectTimeoutMs = 5000;
    h.ReadTimeoutMs = 5000;
    vapp::processMessages();
    try {
        // Written beside the old file and renamed over it only when complete.
        h.getToFile(base + name, folder + name);
        return true;
    } catch (const VError&) {
        return false;
    }
}

std::string TForm2::GetHttp(const std::string& url) {
    SetHttpHeaders();
    vapp::processMessages();
    if (!Menu2 || !Menu2->InternetConnected()) return W("Sem conexão!!!");
    try {
        return Http().get(url);
    } catch (const EHttpError&) {
        return "Tente novamente!";
    }
}

bool TMenu2::InternetConnected() { return Form3 && Form3->IsConnected(); }
