// Movement words and link parameters: turn a script name as written in a link,
// a hot area or an instruction into the plain name of a script file.
#include "player/form1.h"

std::string TForm1::ResolveMoveWord(const std::string& word) {
    const struct {
        const char* word;
        const std::string& target;
    } table[] = {
        {"@norte", ExitNorth}, {"@sul", ExitSouth},   {"@leste", ExitEast},  {"@oeste", ExitWest},
        {"@entrar", ExitIn},   {"@sair", ExitOut},    {"@subir", ExitUp},    {"@descer", ExitDown},
        {"@pos", Posic},       {"@obj", Objeto},      {"xvlt", RetScp},      {"@xvlt", RetScp},
    };
    // A word whose target is empty stays itself (it then names a script file of that name).
    for (const auto& row : table)
        if (word == row.word && !row.target.empty()) return row.target;
    return word;
}

std::string TForm1::SplitScriptParams(const std::string& link) {
    const size_t amp = link.find('&');
    if (amp == std::string::npos) return link;
    const std::string params = link.substr(amp);

    const struct {
        const char* key;
        std::string& field;
    } keys[] = {{"&Prm=", Prm}, {"&Prx=", Prx}, {"&Pry=", Pry}, {"&Ptx=", Ptx}, {"&Pty=", Pty}};
    for (const auto& k : keys) {
        const size_t at = params.find(k.key);
        if (at != std::string::npos) k.field = params.substr(at + std::char_traits<char>::length(k.key));
    }
    // A value runs to the next "&".
    for (const auto& k : keys)
        if (const size_t cut = k.field.find('&'); cut != std::string::npos) k.field.resize(cut);
    return link.substr(0, amp);
}
