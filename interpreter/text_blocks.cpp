// Text blocks: a line opening with an apostrophe starts running text that goes
// on, over as many lines as needed, up to the next apostrophe. The text goes to
// the output of the display mode; in mode "2" lines opening with "#" are tags
// for links, pictures and register values.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "common/strutil.h"
#include "interpreter/form3.h"
#include "player/form1.h"

namespace {

constexpr char kSection = '\xA7';  // "§"
// Groups the thousands of "#reg$" numbers; the decimal separator is ".".
constexpr char kThousandsSeparator = ',';

void convertMarkers(std::string& text) {
    for (char marker : {kSection, '~', '^'})
        if (text.find(marker) != std::string::npos) text = Form1->ConvertSpecialChars(marker, text);
}

// The text of register n (number rule); empty when n is no index of the list.
std::string registerText(const std::string& n) {
    const std::optional<int> i = vstr::tryToInt(n);
    const Lines& regs = Form1->Registers;
    if (!i || *i < 0 || *i >= static_cast<int>(regs.size())) return {};
    return regs[static_cast<size_t>(*i)];
}

// v written with the picture "###.###,##": the integer part without leading
// zeros, grouped by thousands, then "." and at most five decimals, rounded,
// without trailing zeros; 0 gives an empty text.
std::string formatGrouped(double v) {
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 5);
    if (r.ec != std::errc()) return {};
    const std::string digits(buf, r.ptr);
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (whole == "0") whole.clear();
    if (whole.empty() && fraction.empty()) return {};

    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += kThousandsSeparator;
        grouped += whole[i];
    }
    std::string out = v < 0 ? "-" : "";
    out += grouped;
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

// "<img src=" picture with the optional width, height and alignment.
std::string pictureTag(const std::string& picture, const std::string& width, const std::string& height,
                       const std::string& align) {
    std::string tag = "<img src=" + Form1->AdvURL + picture;
    if (!width.empty()) tag += " width=" + width;
    if (!height.empty()) tag += " height=" + height;
    if (!align.empty()) tag += " align=" + align;
    return tag + " border=0>";
}

std::string scriptLink(const std::string& script, const std::string& shown) {
    return "<a href= " + Form1->AdvURL + "Scp=" + script + ">" + shown + "</a>";
}

// The HTML that replaces a tag line of display mode "2". The parameters serve
// as scratch: the line's arguments are left in them.
std::string tagHtml(TForm3& f, const std::string& line) {
    for (int k = 1; k <= 9; ++k) f.Prm(k).clear();
    std::string word = line.substr(1);
    std::string args = line;
    if (const size_t comma = word.find(','); comma != std::string::npos) {
        args = word.substr(comma + 1);
        word.resize(comma);
    }
    // A plain split: no trimming and no register references.
    size_t pos = 0;
    for (int k = 1; k <= 9; ++k) {
        const size_t comma = args.find(',', pos);
        f.Prm(k) = args.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }

    if (word == "lnk") return scriptLink(f.Prm1, f.Prm2);
    if (word == "shp") return pictureTag(f.Prm1, f.Prm2, f.Prm3, f.Prm4);
    if (word == "fig") return scriptLink(f.Prm2, pictureTag(f.Prm1, f.Prm3, f.Prm4, f.Prm5));
    if (word == "reg?") return registerText(f.Prm1);
    if (word == "reg$") {
        if (!vstr::tryToInt(f.Prm1)) return {};
        const std::optional<double> v = vstr::tryToFloat(registerText(f.Prm1));
        return v ? formatGrouped(*v) : std::string();
    }
    if (word == "url" || word == "web") return "<a href= " + f.Prm1 + " target=_blank>" + f.Prm2 + "</a>";
    if (word.empty()) return {};
    return registerText(word);
}

// The line of the running script at index i, trimmed; empty past its end.
std::string scriptLineAt(int i) {
    const Lines& lines = Form1->ScriptLines;
    if (i < 0 || i >= static_cast<int>(lines.size())) return {};
    return vstr::trim(lines[static_cast<size_t>(i)]);
}

}  // namespace

TForm3::Flow TForm3::RunTextBlock() {
    TForm1& f = *Form1;
    // The opening line's trace text; an effect's waits may let other runs use TraceLine.
    const std::string tracePrefix = TraceLine;

    Linha.erase(0, 1);
    convertMarkers(Linha);
    std::string text;
    while (f.ScriptLine < static_cast<int>(f.ScriptLines.size()) && Linha.find('\'') == std::string::npos) {
        if (f.Modelo == "2" && !Linha.empty() && Linha[0] == '#') Linha = tagHtml(*this, Linha);
        text += Linha;
        text += ' ';
        ++f.ScriptLine;
        Linha = scriptLineAt(f.ScriptLine);
        convertMarkers(Linha);
    }
    if (const size_t quote = Linha.find('\''); quote != std::string::npos) Linha.resize(quote);
    text += Linha;

    if (f.Modelo == "0")
        f.PrintText(text);
    else if (f.Modelo == "1")
        Msgz += text;
    else if (f.Modelo == "2")
        f.AddTextWithLinks(text);
    else if (f.Modelo == "3" || f.Modelo == "4")
        f.Memo3.push_back(text);

    TraceLine = tracePrefix + Linha;
    TraceOut(TraceLine);

    // Line entry goes on with the line after the closing one; past the script's
    // end that line is empty and the call ends there.
    ++f.ScriptLine;
    Linha = scriptLineAt(f.ScriptLine);
    return Flow::NextLine;
}
