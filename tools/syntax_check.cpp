#include "tools/syntax_check.h"

#include <unordered_set>

#include "common/strutil.h"
#include "common/text.h"

namespace vsyntax {

Result check(const Lines& script, const Lines& words) {
    // Matched as written: same letters, same case, same length, list lines untrimmed.
    const std::unordered_set<std::string> known(words.begin(), words.end());
    const size_t n = script.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string t = vstr::trim(script[i]);
        if (t.empty() || t[0] == '/' || t[0] == ':') continue;
        if (t[0] == '\'') {
            // A block that does not close on its own line runs through the
            // next line that holds a quote.
            if (t.find('\'', 1) == std::string::npos)
                while (i + 1 < n)
                    if (script[++i].find('\'') != std::string::npos) break;
            continue;
        }
        if (!known.count(t.substr(0, t.find(' ')))) return {Result::UnknownWord, static_cast<int>(i)};
    }
    std::vector<std::string> trimmed(n);
    for (size_t j = 0; j < n; ++j) trimmed[j] = vstr::trim(script[j]);
    for (size_t i = 0; i < n; ++i) {
        if (trimmed[i].empty() || trimmed[i][0] != ':') continue;
        const std::string name = trimmed[i].substr(1);
        bool referenced = false;
        // An empty name is never found.
        for (size_t j = 0; j < n && !referenced; ++j)
            referenced = vstr::contains(script[j], name) && trimmed[j] != trimmed[i];
        if (!referenced) return {Result::UnreferencedLabel, static_cast<int>(i)};
    }
    return {};
}

std::string message(const Result& r) {
    switch (r.kind) {
    case Result::UnknownWord:
        return W("Não reconheci a instrução na linha: ") + vstr::intToStr(r.line);
    case Result::UnreferencedLabel:
        return "Label na linha: " + vstr::intToStr(r.line) + W(" não é referenciado no fonte!");
    case Result::Clean:
        break;
    }
    return W("Verificação complera. Nenhum problema detectado!");
}

}  // namespace vsyntax
