// The player program: our own second entry point, copied as "game.zpp" into the
// program folder and from there into an adventure folder as the adventure's
// player copy. It plays the adventure of its folder in the player window,
// without the tool windows.
//
// Finding its folders: the adventure folder is the folder named on the command
// line, else the folder the running copy lies in; the program folder (with the
// settings "varnelo3.ini", the pictures and the help) is that folder's parent,
// since adventures are folders of the program folder.
//
// The parameter "xz" (the launcher's run-outside option) is accepted and
// changes nothing: the game plays the same with or without it. The player never
// starts another program in its place.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vplayer {

struct Place {
    std::string programDir;  // file-system path, ends with "/"
    std::string adventure;   // the adventure's name (Windows-1252), its folder's name
};

struct Args {
    std::string folder;  // an adventure folder named on the command line (file-system path)
    bool xz = false;
};

// Reads the arguments after the program's own name: "xz" in any letter case,
// and the first other argument as the adventure folder.
Args parseArgs(const std::vector<std::string>& args);

// The program folder and adventure for a player whose binary is binaryPath;
// folder, when not empty, names the adventure folder instead of the binary's
// own. None when the adventure folder holds no "<name>.ini" of its own name or
// its parent holds no "varnelo3.ini".
std::optional<Place> findPlace(const std::string& binaryPath, const std::string& folder = {});

// Creates the windows as the main program does, opens the adventure, hides the
// tool windows and shows the player; the initial script runs once the event
// loop is running. False (with the error reported) when the adventure does not open.
bool startPlaying(const Place& place);

}  // namespace vplayer
