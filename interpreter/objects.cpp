// Object instructions: read and write an object's fields, take, drop and place
// objects, move everything at one place to another, jump on an object's place
// or tag, count the objects at a place and list them as text or links.
//
// The object table holds eight lines per object: identifier, name,
// description, location, picture and three tags.
#include "common/errors.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/words.h"
#include "player/form1.h"

namespace {

// Reads and changes the fields of objects and, above all, their place. Taking, dropping and moving
// all write the same location line, where "jog" means carried by the player and other texts name a
// position or another object. Handlers resolve their parameters, let place turn position words
// into Form1->Posic, and look the object up by identifier. A missing object ends the instruction
// with a trace note, without a change or a jump. TraceLine grows as a handler proceeds, so it
// shows how far the instruction came.
constexpr int kLineName = 1, kLineDescription = 2, kLineLocation = 3;
const std::string kPlayer = "jog";

// Resolves a register parameter into r and adds it to the trace line. A text that is not a number
// gives 0, and RegisterCount itself is accepted. r is set even when the result is false, so
// callers must stop on false before they index Registers.
bool registerIndex(TForm3& f, const std::string& param, int& r) {
    r = vstr::toIntDef(f.RegIndexOf(param), 0);
    f.TraceLine += vstr::intToStr(r);
    if (r >= 0 && r <= Form1->RegisterCount) return true;
    f.TraceLine += " <--- registrador fora de faixa";
    return false;
}

long long objectCount() { return Form1->Objs.count(); }
std::string& objectLine(long long k, int line) { return at(Form1->Objects, 8 * k + line); }

// The first object with this identifier (every character equal), -1 when none.
long long findObject(const std::string& id) {
    for (long long k = 0; k < objectCount(); ++k)
        if (objectLine(k, 0) == id) return k;
    return -1;
}

// The line of a field word, -1 for a text that names none.
int fieldLine(std::string_view word) {
    static const std::pair<std::string_view, int> kFields[] = {
        {"nom", kLineName}, {"dsc", kLineDescription}, {"loc", kLineLocation}, {"shp", 4},
        {"tag", 5},         {"tag1", 5},                {"tag2", 6},           {"tag3", 7},
    };
    for (const auto& [w, line] : kFields)
        if (w == word) return line;
    return -1;
}

// The field word inside a named form: "getnomobj=" -> "nom", "settag2=" -> "tag2".
std::string_view fieldOfWord(std::string_view cmd) {
    // Needs a word of at least three letters, as the registered ones starting with "get" or "set"
    // are. The "=" must go before "obj" is looked for: "gettag1obj=" becomes "tag1obj=", "tag1obj"
    // and then "tag1". The result is a view into the caller's text, so that text must outlive it.
    cmd.remove_prefix(3);
    if (vstr::endsWith(cmd, "=")) cmd.remove_suffix(1);
    if (vstr::endsWith(cmd, "obj")) cmd.remove_suffix(3);
    return cmd;
}

bool isPositionWord(const std::string& s) { return s == "loc" || s == "@loc" || s == "@pos"; }
// A place: the position words stand for the current position.
std::string place(const std::string& s) { return isPositionWord(s) ? Form1->Posic : s; }

const std::string kMissing = W(" <--- objeto não existe");

// Puts the object named by the first parameter at a place; a missing one is
// noted on the trace line.
void placeNamedObject(TForm3& f, const std::string& where) {
    // The resolved identifier replaces the parameter itself, so Prm1 no longer holds the script's
    // own text afterwards.
    f.Prm1 = f.RegValueOf(f.Prm1);
    f.TraceLine += f.Prm1;
    const long long k = findObject(f.Prm1);
    if (k < 0)
        f.TraceLine += kMissing;
    else
        objectLine(k, kLineLocation) = where;
}

}  // namespace

// Several spellings share a handler, and some handlers read their variant out of Cmd, so the shape
// of a word matters. fieldOfWord cuts a fixed prefix, DoIfTag reads fixed character positions, and
// DoObjList searches for "lnk" or "link". A new spelling must fit the way its handler reads it.
void registerObjectWords(WordTable& t) {
    for (const char* w : {"getobj=", "getnomobj=", "getdscobj=", "getlocobj=", "getshpobj=", "gettagobj=", "gettag=",
                          "gettag1obj=", "gettag1=", "gettag2obj=", "gettag2=", "gettag3obj=", "gettag3="})
        t.add(w, &TForm3::DoObjGet);
    for (const char* w : {"setobj=", "setnomobj=", "setdscobj=", "setlocobj=", "setshpobj=", "settagobj=", "settag=",
                          "settag1obj=", "settag1=", "settag2obj=", "settag2=", "settag3obj=", "settag3="})
        t.add(w, &TForm3::DoObjSet);
    for (const char* w : {"pegobj", "pegobj=", "pegaobj=", "pegaobj", "getobj"}) t.add(w, &TForm3::DoObjTake);
    for (const char* w : {"soltaobj=", "soltaobj", "dropobj"}) t.add(w, &TForm3::DoObjDrop);
    for (const char* w : {"poeobj=", "poeobj", "criaobj"}) t.add(w, &TForm3::DoObjPut);
    for (const char* w : {"tiratudo", "poetudo", "putall"}) t.add(w, &TForm3::DoObjMoveAll);
    t.add("ifobj=", &TForm3::DoIfObj);
    t.add("ifobj#", &TForm3::DoIfObj);
    // Builds twelve words, from "iftag1=" to "iftag3<".
    for (const char* n : {"1", "2", "3"})
        for (const char* s : {"=", "#", ">", "<"}) t.add(std::string("iftag") + n + s, &TForm3::DoIfTag);
    t.add("temos?", &TForm3::DoHave);
    t.add("have?", &TForm3::DoHave);
    t.add("conta", &TForm3::DoObjCount);
    t.add("count", &TForm3::DoObjCount);
    for (const char* w : {"lstobj=", "lstobj", "listobj=", "listobj", "lstobjlnk=", "lstobjlnk", "listobjlink=",
                          "listobjlink"})
        t.add(w, &TForm3::DoObjList);
    t.add("listaobjetos", &TForm3::DoListObjects);
}

TForm3::Flow TForm3::DoObjGet() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, Prm1, r)) return Flow::Done;
    Prm2 = RegValueOf(Prm2);
    int line;
    // "getobj=" takes the field from its third parameter; the other forms carry it in the word
    // itself.
    if (Cmd == "getobj=")
        line = fieldLine(RegValueOf(Prm3));
    else
        line = fieldLine(fieldOfWord(Cmd));
    const long long k = findObject(Prm2);
    if (k < 0) {
        TraceLine += Prm2 + kMissing;
        return Flow::Done;
    }
    std::string& target = at(Form1->Registers, r);
    // An unknown field gives -1: the register keeps its text, and the trace below shows that old
    // text.
    if (line > 0) target = objectLine(k, line);
    TraceLine += Prm2 + "," + target;
    return Flow::Done;
}

TForm3::Flow TForm3::DoObjSet() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    std::string word, value;
    // The general form takes object, field and value. The named forms take object and value, so
    // their value is the second parameter.
    if (Cmd == "setobj=") {
        Prm3 = RegValueOf(Prm3);
        if (Prm2.empty()) {
            TraceLine += Prm1 + W(" <--- não informou a propriedade");
            return Flow::Done;
        }
        word = Prm2;
        value = Prm3;
    } else {
        word = fieldOfWord(Cmd);
        value = Prm2;
    }
    const long long k = findObject(Prm1);
    if (k < 0) {
        TraceLine += Prm1 + W(" <--- este objeto não existe!");
        return Flow::Done;
    }
    const int line = fieldLine(word);
    // place is applied whatever the field is, so the value "@loc" is stored as the current
    // position in a tag as well. An unknown field writes nothing.
    if (line > 0) objectLine(k, line) = place(value);
    return Flow::Done;
}

// Where the object was before is not checked, so a script can hand the player an object from any
// place.
TForm3::Flow TForm3::DoObjTake() {
    CountInstruction();
    placeNamedObject(*this, kPlayer);
    return Flow::Done;
}

// The object need not be carried: one lying elsewhere is brought to the current position too.
TForm3::Flow TForm3::DoObjDrop() {
    CountInstruction();
    placeNamedObject(*this, Form1->Posic);
    return Flow::Done;
}

// Moves an object already in the table. None is created, not even under the word "criaobj".
TForm3::Flow TForm3::DoObjPut() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    Prm2 = place(RegValueOf(Prm2));
    TraceLine += Prm1;
    const long long k = findObject(Prm1);
    if (k < 0) {
        TraceLine += kMissing;
        return Flow::Done;
    }
    TraceLine += ',';
    TraceLine += Prm2;
    objectLine(k, kLineLocation) = Prm2;
    return Flow::Done;
}

TForm3::Flow TForm3::DoObjMoveAll() {
    CountInstruction();
    const std::string s = RegValueOf(Prm1), t = RegValueOf(Prm2);
    // s and t stay as written for the trace message, while from and to are the real places. With
    // the current position "12", the words "jog" and "loc" give from "jog" and to "12".
    const std::string from = place(s), to = place(t);
    // An empty source would match each object that has no location and move them all.
    if (from.empty()) {
        TraceLine += W(" <--- não informou \"de\" onde");
        return Flow::Done;
    }
    // An empty target would strip the moved objects of their location.
    if (to.empty()) {
        TraceLine += W(" <--- não informou \"para\" onde");
        return Flow::Done;
    }
    TraceLine += from + "," + to + " ";
    // The message reads the words as written.
    const bool sWord = s == kPlayer || s == "loc", tWord = t == kPlayer || t == "loc";
    if (s == kPlayer && t == "loc")
        TraceLine += " <- objetos soltos no local atual.";
    else if (s == kPlayer)
        TraceLine += " <- objetos colocados pelo jogador no objeto " + to + ".";
    else if (s == "loc" && t == kPlayer)
        TraceLine += " <- objetos pegos pelo jogador do local atual.";
    else if (s == "loc")
        TraceLine += " <- objetos pegos pelo jogador do objeto " + to + ".";
    else if (!sWord && !tWord)
        TraceLine += " <- objetos em " + from + W(" que serão colocados em ") + to + ".";
    // The summary goes out now, and a fresh line then collects the identifiers of the moved
    // objects.
    TraceOut(TraceLine);
    TraceLine = "  ";
    for (long long k = 0; k < objectCount(); ++k) {
        std::string& location = objectLine(k, kLineLocation);
        // The comparison is with the text of from, so what lies inside a moved object, under that
        // object's identifier, keeps its location.
        if (location != from) continue;
        location = to;
        TraceLine += objectLine(k, 0) + " ";
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoIfObj() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    Prm2 = place(RegValueOf(Prm2));
    Prm3 = RegValueOf(Prm3);
    TraceLine += Prm1;
    const long long k = findObject(Prm1);
    // Neither form jumps for a missing object: "ifobj#" does not count it as being elsewhere.
    if (k < 0) {
        TraceLine += kMissing;
        return Flow::Done;
    }
    TraceLine += Prm2 + "," + Prm3;
    const bool equal = objectLine(k, kLineLocation) == Prm2;
    return ConditionalJump(Cmd == "ifobj=" ? equal : !equal, Prm3);
}

TForm3::Flow TForm3::DoIfTag() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    Prm3 = RegValueOf(Prm3);
    TraceLine += Prm1;
    const long long k = findObject(Prm1);
    if (k < 0) {
        TraceLine += kMissing;
        return Flow::Done;
    }
    TraceLine += Prm2 + "," + Prm3;
    // "iftag" + tag number + sign.
    const std::string& tag = objectLine(k, 4 + (Cmd[5] - '0'));
    // Texts compare by their bytes as unsigned codes; a text that begins a
    // longer one is the smaller.
    bool holds;
    switch (Cmd[6]) {
        case '=': holds = tag == Prm2; break;
        case '#': holds = tag != Prm2; break;
        case '>': holds = tag > Prm2; break;
        default: holds = tag < Prm2; break;
    }
    return ConditionalJump(holds, Prm3);
}

TForm3::Flow TForm3::DoHave() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    // Without an identifier the test is about the current object, as set by "objeto=".
    if (Prm1.empty()) Prm1 = Form1->Objeto;
    Prm2 = RegValueOf(Prm2);
    TraceLine += Prm1 + ",";
    const long long k = findObject(Prm1);
    if (k < 0) {
        TraceLine += kMissing;
        return Flow::Done;
    }
    TraceLine += Prm2;
    return ConditionalJump(objectLine(k, kLineLocation) == kPlayer, Prm2);
}

TForm3::Flow TForm3::DoObjCount() {
    CountInstruction();
    Prm1 = place(RegValueOf(Prm1));
    TraceLine += Prm1 + ",";
    int r;
    // The place is already resolved and traced here, but an invalid register ends the instruction
    // before anything is counted.
    if (!registerIndex(*this, Prm2, r)) return Flow::Done;
    long long n = 0;
    for (long long k = 0; k < objectCount(); ++k)
        if (objectLine(k, kLineLocation) == Prm1) ++n;
    // A place without objects stores "0", so the register never keeps an older count.
    at(Form1->Registers, r) = vstr::intToStr(n);
    return Flow::Done;
}

TForm3::Flow TForm3::DoObjList() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, Prm1, r)) return Flow::Done;
    Prm2 = place(RegValueOf(Prm2));
    TraceLine += ',';
    TraceLine += Prm2;
    // The link forms differ from the plain ones only in their name: "lstobjlnk" holds "lnk" and
    // "listobjlink" holds "link".
    const bool links = vstr::contains(Cmd, "lnk") || vstr::contains(Cmd, "link");
    const std::string& mode = Form1->Modelo;

    Lines items;
    // Modes "0" and "3" have no link markup: a link list there is empty.
    const bool listed = !links || mode == "1" || mode == "2" || mode == "4";
    for (long long k = 0; listed && k < objectCount(); ++k) {
        if (objectLine(k, kLineLocation) != Prm2) continue;
        const std::string& description = objectLine(k, kLineDescription);
        if (!links)
            items.push_back(description);
        else if (mode == "2")
            items.push_back("<a href=Scp=" + objectLine(k, 0) + ">" + description + "</a>");
        else
            items.push_back("@" + description + "|" + objectLine(k, 0) + "|");
    }
    // Written from the last item back: "C, B e A."
    std::string text;
    // The test comes before the decrement, so the unsigned index runs from the last item down to
    // 0, and an empty list skips the loop.
    for (size_t j = items.size(); j-- > 0;) {
        text += items[j];
        // The mark follows item j. For A, B, C the steps add "C, ", then "B e ", then "A."; a
        // single item gets just the full stop.
        text += j == 0 ? "." : j == 1 ? " e " : ", ";
    }
    // Also runs for an empty list, so the register is then emptied and does not keep an earlier
    // one.
    at(Form1->Registers, r) = std::move(text);
    return Flow::Done;
}

TForm3::Flow TForm3::DoListObjects() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    // The word is passed on as it is, without place. Other texts do nothing, and that includes
    // "@loc" and "@pos".
    if (Prm1 == "loc" || Prm1 == kPlayer) Form1->ListObjectsAt(Prm1);
    return Flow::Done;
}
