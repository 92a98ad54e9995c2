/*
 * Splits the command list out of a link's address and turns it into WebCommand records, with
 * separate tests for the link's origin and for names. parseCommands drives nextToken, which eats
 * the list from the front, and neither checks permission or names: commandsAllowed and plainName
 * are the caller's to ask.
 */
#include "tools/web_commands.h"

#include <QUrl>

#include "common/text.h"

namespace vweb {

namespace {
constexpr const char* kMarker = "Cmd=";
}

std::optional<std::string> commandList(const std::string& url) {
    const auto at = url.find(kMarker);
    if (at == std::string::npos) return std::nullopt;
    // The 4 is the length of kMarker. An address ending in "Cmd=" gives an empty list, not
    // nullopt.
    return url.substr(at + 4);
}

std::string nextToken(std::string& pending) {
    const auto comma = pending.find(',');
    std::string token;
    if (comma == std::string::npos) {
        token = std::move(pending);
        // A moved-from string has no guaranteed content, and parseCommands loops until pending is
        // empty.
        pending.clear();
    } else {
        token = pending.substr(0, comma);
        pending.erase(0, comma + 1);
    }
    return token;
}

std::vector<WebCommand> parseCommands(std::string pending) {
    std::vector<WebCommand> out;
    std::string subdir, webFolder;
    while (!pending.empty()) {
        const std::string key = nextToken(pending);
        if (key == "wpasta") {
            webFolder = nextToken(pending);
        } else if (key == "subdir") {
            subdir = nextToken(pending);
        } else if (key == "down") {
            // The folders are copied as they stand now: "subdir,a,down,x,subdir,b,down,y" puts x
            // in a and y in b. A missing argument becomes an empty string.
            out.push_back({WebCommand::Kind::Down, nextToken(pending), subdir, webFolder});
        } else if (key == "play") {
            out.push_back({WebCommand::Kind::Play, nextToken(pending), {}, {}});
        } else if (key == "yutb") {
            out.push_back({WebCommand::Kind::Video, nextToken(pending), {}, {}});
        } else if (key == "atv") {
            // The word after "atv" is consumed even when it is not "assist".
            if (nextToken(pending) == "assist") break;
        }
    }
    return out;
}

bool underServerRoot(const std::string& pageUrl, const std::string& serverRoot) {
    const QUrl page(vtext::toQ(pageUrl)), root(vtext::toQ(serverRoot));
    if (!page.isValid() || !root.isValid() || root.host().isEmpty()) return false;
    if (page.scheme() != root.scheme() || page.host().compare(root.host(), Qt::CaseInsensitive) != 0 ||
        page.port(-1) != root.port(-1))
        return false;
    // ".." never climbs out of the root: the path is compared once cleaned.
    const QString path = QUrl(page).adjusted(QUrl::NormalizePathSegments).path();
    QString base = root.path();
    if (base.isEmpty()) base = QStringLiteral("/");
    // The closing slash keeps root "/games" from matching "/games2/x"; the second test below still
    // admits "/games" itself.
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return path.startsWith(base) || path + QLatin1Char('/') == base;
}

bool plainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\:") != std::string::npos) return false;
    return true;
}

bool commandsAllowed(const std::string& url, bool byClick, const std::string& fromPage,
                     const std::string& serverRoot) {
    return commandList(url).has_value() && byClick && underServerRoot(fromPage, serverRoot);
}

}  // namespace vweb
