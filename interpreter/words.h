// The one table of instruction words (word -> handler), shared by the
// instruction families. Each family's file provides a register function that
// adds its rows; wordTable() calls them once, in one fixed order.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/strutil.h"
#include "interpreter/form3.h"

class WordTable {
public:
    // A word listed twice runs its first listing: later rows are ignored.
    void add(const std::string& word, TForm3::WordHandler handler) { map_.emplace(word, handler); }
    // nullptr for a word that matches no instruction.
    TForm3::WordHandler find(std::string_view word) const {
        auto it = map_.find(word);
        return it == map_.end() ? nullptr : it->second;
    }
    size_t size() const { return map_.size(); }

private:
    // Looked up when a line is first decoded and by each inline conditional.
    std::unordered_map<std::string, TForm3::WordHandler, vstr::TextHash, std::equal_to<>> map_;
};

// Instruction families.
void registerFlowWords(WordTable& table);
void registerConditionalWords(WordTable& table);
void registerRegisterWords(WordTable& table);
void registerObjectWords(WordTable& table);
void registerSettingsWords(WordTable& table);
void registerStateWords(WordTable& table);
void registerPanelWords(WordTable& table);
void registerLanguageWords(WordTable& table);
void registerKelbrixWords(WordTable& table);
void registerTextWords(WordTable& table);
void registerPictureWords(WordTable& table);
void registerExitWords(WordTable& table);
void registerObjDisplayWords(WordTable& table);
void registerInputWords(WordTable& table);
void registerLayoutWords(WordTable& table);
void registerEffectsWords(WordTable& table);
void registerFilterWords(WordTable& table);
void registerSoundWords(WordTable& table);
void registerFloatWords(WordTable& table);
void registerSnapshotWords(WordTable& table);
void registerRefreshWords(WordTable& table);
void registerTimeWords(WordTable& table);
void registerShapeWords(WordTable& table);
void registerDrawingWords(WordTable& table);
void registerDownloadWords(WordTable& table);
void registerWaitWords(WordTable& table);
void registerViewerWords(WordTable& table);
void registerMapWords(WordTable& table);
void registerNetWords(WordTable& table);
void registerMultiplayerWords(WordTable& table);
void registerMessageBarWords(WordTable& table);
// "goto" alone: the last word compared.
void registerGotoWord(WordTable& table);

// Built on first use.
const WordTable& wordTable();
