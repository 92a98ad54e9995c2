#include "tools/installer.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/update_manifest.h"
#include "tools/web_commands.h"

namespace fs = std::filesystem;

namespace vinstall {

namespace {
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == ' ')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}
}  // namespace

Result install(const std::string& programDir, const std::string& parameters) {
    const auto w = words(parameters);
    if (w.size() != 3 || w[0] != vupdate::guardWord() || w[1] != "varnelo3" || !vweb::plainName(w[2]) ||
        w[2] == w[1])
        return Result::Refused;
    const fs::path dir(programDir);
    const fs::path package = dir / w[2], program = dir / w[1], fresh = dir / (w[1] + ".novo");
    std::error_code ec;
    if (!fs::is_regular_file(package, ec)) return Result::NoPackage;
    fs::remove(fresh, ec);
    const bool laid = fs::copy_file(package, fresh, ec) &&
                      (fs::permissions(fresh,
                                       fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec,
                                       ec),
                       !ec);
    if (!laid) {
        fs::remove(fresh, ec);
        return Result::Failed;
    }
    fs::rename(fresh, program, ec);
    if (ec) {
        fs::remove(fresh, ec);
        return Result::Failed;
    }
    fs::remove(package, ec);
    return Result::Installed;
}

}  // namespace vinstall
