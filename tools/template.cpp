#include "tools/template.h"

#include <cstring>

#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"

namespace vtemplate {

void putSettings(Lines& settings, const std::string& name) {
    // Lines 0..109 by number; an empty text leaves the line empty.
    static const std::vector<std::string> values = [] {
        std::vector<std::string> v = {
            "1240", "70", "426", "228",                        // 0-3 panel and tools window places
            "",                                                // 4 adventure name (filled below)
            "250",                                             // 5 highest register index
            "start", "start", "start",                         // 6-8 initial, current, return script
            "", "",                                            // 9, 10 object and position script
            "900", "420",                                      // 11, 12 panel size
            "aber.bmp", "pan0.bmp",                            // 13, 14 opening and panel picture
            "Arial", "16",                                     // 15, 16 default font
            "comandos",                                        // 17 vocabulary script
            "FFFFFF", "000000", "000000", "000000",            // 18-21 page colours
            "39", "36", "596", "323",                          // 22-25 screen area
            "1",                                               // 26 display mode
            "5", "276", "586", "50",                           // 27-30 message area, two whole lines high
            "FFFFFF", "Arial", "16", "000000", "*",            // 31-35 message area look, shown
            "65", "382", "660", "30",                          // 36-39 command line
            "FFFFFF", "Arial", "16", "000000", "*",            // 40-44 command line look, shown
            "675", "45", "210", "266",                         // 45-48 functions area
            "596", "323", "596", "323",                        // 49-52 scrolling page, web page
            "*",                                               // 53 functions area shown
            "760", "1000", "bot1.bmp",                         // 54-56 edit button
            "biu",                                             // 57 message area style
            "596", "271",                                      // 58, 59 screen picture
            "Arial", "12", "000000", W("Edição"),              // 60-63 edit button caption
            "760", "365", "bot1.bmp",                          // 64-66 end button
            "biu", "biu",                                      // 67, 68 default and command line style
            "Arial", "12", "000000", "Encerrar",               // 69-72 end button caption
            W("Perdão, não entendi."),                         // 73
            W("Não entendi mas conheço algumas ações que podem servir."),  // 74
            "errocmd",                                         // 75
            W("INSTRUÇÕES"), "Seus objetos:", "Aqui tem:",     // 76-78 F1, F2, F4 commands
        };
        v.resize(90);                                          // 79-89 empty
        v.insert(v.end(), {"C6C6C6", "p", "", "", "FFFFFF", "",  // 90-95
                           "596", "323", "640", "420", "", "10"});  // 96-101
        v.resize(SL::Count);                                   // 102-109 empty
        return v;
    }();
    if (settings.size() < values.size()) settings.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i) settings[i] = values[i];
    settings[SL::AdvName] = name;
}

bool isValidFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c < 32 || c == 127 || std::strchr("<>:\"/\\|?*", c)) return false;
    if (name.back() == '.' || name.back() == ' ') return false;
    // Every file is named after the folder with an extension of up to four characters.
    if (vtext::toUtf8(name).size() + 4 > 255) return false;
    const std::string stem = vstr::upperAscii(name.substr(0, name.find('.')));
    static const char* const reserved[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                           "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                           "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    for (const char* r : reserved)
        if (stem == r) return false;
    return true;
}

std::string startScriptLine() { return "//=== Script inicial ========================"; }

const std::vector<std::string>& copiedFiles() {
    // The template once carried the PNG reader's Windows library ("LPng.dll")
    // between "clk3.wav" and "resnd.wav". Here the player reads PNG itself and
    // no such library exists, so it is left out rather than silently missed.
    static const std::vector<std::string> files = {
        "aber.bmp", "U-bot1.bmp", "D-bot1.bmp", "pan0.bmp",  "clk0a.wav",  "clk0b.wav",
        "clk1.wav", "clk2.wav",   "clk3.wav",   "resnd.wav", "defobj.gif", "default.gif"};
    return files;
}

}  // namespace vtemplate
