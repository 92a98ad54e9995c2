// The navigator's link commands: a link whose address holds "Cmd=" is not
// followed; the comma-separated list after it names what the program does.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vweb {

struct WebCommand {
    enum class Kind { Down, Play, Video };
    Kind kind;
    std::string arg;        // the game, or the video's watch query
    std::string subdir;     // "subdir" in force for a download
    std::string webFolder;  // "wpasta" in force for a download
};

// The list after the first "Cmd=" of url; none when url holds no "Cmd=".
std::optional<std::string> commandList(const std::string& url);

// Takes the next token off pending: the text up to its first ",", or the whole
// rest. Tokens are used as they stand: nothing is trimmed or decoded.
std::string nextToken(std::string& pending);

// The commands of a list in their order: "wpasta" and "subdir" set the folders
// of the downloads that follow, "atv assist" ends the list, an unknown key is
// skipped by itself.
std::vector<WebCommand> parseCommands(std::string list);

// True when the page at pageUrl lies under the server root (same scheme, host
// and port, and a path inside the root's path).
bool underServerRoot(const std::string& pageUrl, const std::string& serverRoot);

// True for a game, folder or file name that stays where it is put: not empty,
// no separator, no drive, not "." or "..".
bool plainName(const std::string& name);

// True when a link to url may run its commands: it holds commands, the user
// clicked it, and the page that holds it lies under the server root.
bool commandsAllowed(const std::string& url, bool byClick, const std::string& fromPage,
                     const std::string& serverRoot);

}  // namespace vweb
