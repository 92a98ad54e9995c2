// Object instructions: fields in and out, take, drop and put, moving
// everything, place and tag tests, counts and lists by display mode.
#include "common/errors.h"
#include "common/text.h"
#include "tests/interpreter/interp_support.h"

namespace {

// Fixture over an adventure of four objects, which the tests address by position: 0 is chave, 1 a
// second chave, 2 livro and 3 mapa. Two objects share an identifier so that a lookup taking the
// first match can be told from one that goes on to the later one.
class ObjectsTest : public InterpTest {
protected:
    // Position, display mode and register name are assigned after open(), so they count whatever
    // loading the adventure has put there.
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        // Each object takes eight lines: identifier, name, description, place, picture file, then
        // three tags. The tags mix digits of different length, both cases of one letter, an empty
        // text and the byte 0xE9 for the comparisons in PlaceAndTagTestsJump.
        advSpec.objects = {
            // In identifier order, as the adventure keeps them.
            "chave", "a chave", "uma chave", "sala", "chave.png", "9", "b", "",          //
            "chave", "outra chave", "outra", "cozinha", "outra.png", "1", "1", "1",      //
            "livro", "o livro", "um livro", "sala", "livro.png", "100", "B", "x",        //
            "mapa", "o mapa", "um mapa", "jog", "mapa.png", "", "\xE9", "z",             //
        };
        open(advSpec);
        // The place words loc, @loc and @pos resolve to this position in the cases below; the
        // first chave and livro start there.
        Form1->Posic = "sala";
        Form1->Modelo = "1";
        // Lets a line write $alvo for register 5. Where a register number is wanted this gives 5;
        // where an object is wanted it gives the text that register 5 holds.
        Form1->RegisterNames[5] = "alvo";
    }
    std::string& field(int object, int line) { return Form1->Objects[static_cast<size_t>(8 * object + line)]; }
    std::string& reg(int r) { return Form1->Registers[static_cast<size_t>(r)]; }
    // Runs the line where a taken jump reaches ":hit".
    bool taken(const std::string& line) {
        // Drops what earlier runs left, so that traced() finds only the lines of this run.
        trace.clear();
        run({line, "miss", "fim", ":hit", "a1"});
        const bool hit = traced("   4: a1 ");
        // Exactly one of the two traces must be there. Both or neither fails here, so a run that
        // broke off at the test line is not mistaken for a jump that was refused.
        EXPECT_NE(hit, traced("   1: miss ")) << line;
        return hit;
    }
};

// Runs each reading word and compares register 5 and the whole trace line. With getobj= a word in
// the line chooses the field; with the other commands the command's own name does.
TEST_F(ObjectsTest, ReadAFieldIntoARegister) {
    struct Case {
        const char* line;
        // Content of register 5 afterwards; "old" means that the line left it alone.
        const char* reg5;
        std::string trace;
    };
    // In the trace the register number and the object stand together without a separator, followed
    // by a comma and what register 5 ends up with: "5livro,o livro". That is why the unknown field
    // words xyz and NOM show "old" there. $alvo gives the register number 5, and #7 the text of
    // register 7, "mapa". A missing object or a register out of range puts a message in place of
    // the content.
    const Case cases[] = {
        {"getobj= 5,livro,nom", "o livro", "   0: getobj= 5livro,o livro"},
        {"getobj= 5,livro,dsc", "um livro", "   0: getobj= 5livro,um livro"},
        {"getobj= 5,livro,loc", "sala", "   0: getobj= 5livro,sala"},
        {"getobj= 5,livro,shp", "livro.png", "   0: getobj= 5livro,livro.png"},
        {"getobj= 5,livro,tag", "100", "   0: getobj= 5livro,100"},
        {"getobj= 5,livro,tag1", "100", "   0: getobj= 5livro,100"},
        {"getobj= 5,livro,tag2", "B", "   0: getobj= 5livro,B"},
        {"getobj= 5,livro,tag3", "x", "   0: getobj= 5livro,x"},
        {"getnomobj= 5,livro", "o livro", "   0: getnomobj= 5livro,o livro"},
        {"getdscobj= 5,livro", "um livro", "   0: getdscobj= 5livro,um livro"},
        {"getlocobj= 5,livro", "sala", "   0: getlocobj= 5livro,sala"},
        {"getshpobj= 5,livro", "livro.png", "   0: getshpobj= 5livro,livro.png"},
        {"gettagobj= 5,livro", "100", "   0: gettagobj= 5livro,100"},
        {"gettag= 5,livro", "100", "   0: gettag= 5livro,100"},
        {"gettag1obj= 5,livro", "100", "   0: gettag1obj= 5livro,100"},
        {"gettag1= 5,livro", "100", "   0: gettag1= 5livro,100"},
        {"gettag2obj= 5,livro", "B", "   0: gettag2obj= 5livro,B"},
        {"gettag2= 5,livro", "B", "   0: gettag2= 5livro,B"},
        {"gettag3obj= 5,livro", "x", "   0: gettag3obj= 5livro,x"},
        {"gettag3= 5,livro", "x", "   0: gettag3= 5livro,x"},
        // The first of two equal identifiers; names and references.
        {"getlocobj= 5,chave", "sala", "   0: getlocobj= 5chave,sala"},
        {"getobj= $alvo,#7,nom", "o mapa", "   0: getobj= 5mapa,o mapa"},
        // Not a field word, another case, a missing object, a bad register.
        {"getobj= 5,livro,xyz", "old", "   0: getobj= 5livro,old"},
        {"getobj= 5,livro,NOM", "old", "   0: getobj= 5livro,old"},
        {"getobj= 5,Livro,nom", "old", W("   0: getobj= 5Livro <--- objeto não existe")},
        {"getnomobj= 5,nada", "old", W("   0: getnomobj= 5nada <--- objeto não existe")},
        {"getobj= 251,livro,nom", "old", "   0: getobj= 251 <--- registrador fora de faixa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A text that no object field holds, so a read that was refused differs from one that
        // stored an empty field.
        reg(5) = "old";
        // Used by the case that names its object as #7.
        reg(7) = "mapa";
        exec(c.line);
        EXPECT_EQ(reg(5), c.reg5);
        EXPECT_EQ(Form3->TraceLine, c.trace);
    }
}

// Writes the fields of livro one after another and checks that each write hit that single line,
// then covers refused writes and the doubled identifier.
TEST_F(ObjectsTest, WriteAField) {
    struct Case {
        const char* line;
        int fieldLine;  // of the object livro
        const char* value;
        const char* trace;
    };
    const Case cases[] = {
        {"setobj= livro,nom,N", 1, "N", "   0: setobj= "},
        {"setobj= livro,dsc,D", 2, "D", "   0: setobj= "},
        {"setobj= livro,loc,L", 3, "L", "   0: setobj= "},
        {"setobj= livro,shp,S", 4, "S", "   0: setobj= "},
        {"setobj= livro,tag,T", 5, "T", "   0: setobj= "},
        {"setobj= livro,tag1,T1", 5, "T1", "   0: setobj= "},
        {"setobj= livro,tag2,T2", 6, "T2", "   0: setobj= "},
        {"setobj= livro,tag3,T3", 7, "T3", "   0: setobj= "},
        {"setnomobj= livro,N", 1, "N", "   0: setnomobj= "},
        {"setdscobj= livro,D", 2, "D", "   0: setdscobj= "},
        {"setlocobj= livro,L", 3, "L", "   0: setlocobj= "},
        {"setshpobj= livro,S", 4, "S", "   0: setshpobj= "},
        {"settagobj= livro,T", 5, "T", "   0: settagobj= "},
        {"settag= livro,T", 5, "T", "   0: settag= "},
        {"settag1obj= livro,T1", 5, "T1", "   0: settag1obj= "},
        {"settag1= livro,T1", 5, "T1", "   0: settag1= "},
        {"settag2obj= livro,T2", 6, "T2", "   0: settag2obj= "},
        {"settag2= livro,T2", 6, "T2", "   0: settag2= "},
        {"settag3obj= livro,T3", 7, "T3", "   0: settag3obj= "},
        {"settag3= livro,T3", 7, "T3", "   0: settag3= "},
        // The position words stand for the current position in every field.
        {"setlocobj= livro,@pos", 3, "sala", "   0: setlocobj= "},
        {"setnomobj= livro,loc", 1, "sala", "   0: setnomobj= "},
        {"setobj= livro,tag2,@loc", 6, "sala", "   0: setobj= "},
        {"setobj= $alvo,nom,#7", 1, "novo", "   0: setobj= "},  // register 5 holds "livro"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Copy of all 32 lines before the write; both the restoring and the comparison at the end
        // of the loop rest on it.
        const Lines before = Form1->Objects;
        reg(5) = "livro";
        reg(7) = "novo";
        exec(c.line);
        EXPECT_EQ(field(2, c.fieldLine), c.value);
        EXPECT_EQ(Form3->TraceLine, c.trace);
        // Undoes the one expected change. livro starts at entry 8 * 2 = 16, so its second tag is
        // entry 22. Had the command touched another line as well, the comparison that follows
        // would still show it.
        field(2, c.fieldLine) = before[static_cast<size_t>(16 + c.fieldLine)];
        EXPECT_EQ(Form1->Objects, before);  // nothing else changed
    }

    // The loop has put each field back, so this is the starting table again.
    const Lines before = Form1->Objects;
    // An empty property and a missing object are named in the trace. An unknown property such as
    // xyz leaves the same trace as a successful write, so only the unchanged table shows that
    // nothing was stored.
    const std::pair<std::string, std::string> refused[] = {
        {"setobj= livro,,x", W("   0: setobj= livro <--- não informou a propriedade")},
        {"setobj= livro,xyz,x", "   0: setobj= "},
        {"setobj= nada,nom,x", W("   0: setobj= nada <--- este objeto não existe!")},
        {"settag2= nada,x", W("   0: settag2= nada <--- este objeto não existe!")},
    };
    for (const auto& [line, want] : refused) {
        SCOPED_TRACE(line);
        exec(line);
        EXPECT_EQ(Form3->TraceLine, want);
        EXPECT_EQ(Form1->Objects, before);
    }
    // Only the first of two equal identifiers is written.
    exec("setnomobj= chave,X");
    EXPECT_EQ(field(0, 1), "X");
    EXPECT_EQ(field(1, 1), "outra chave");
}

// Taking moves an object to "jog", dropping moves it to the current position, and putting moves it
// to the place given. Without the equals sign getobj is a taking word, whereas getobj= reads a
// field, as in ReadAFieldIntoARegister.
TEST_F(ObjectsTest, TakeDropAndPut) {
    struct Case {
        const char* line;
        const char* location;  // of livro afterwards
        std::string trace;
    };
    // Place words are resolved before both the move and the trace, so "poeobj livro,loc" stores
    // and shows "sala". An empty place after the comma is stored as it is. For an unknown object
    // nothing moves, and the trace gives its name and the message but not the place asked for.
    const Case cases[] = {
        {"pegobj livro", "jog", "   0: pegobj livro"},
        {"pegobj= livro", "jog", "   0: pegobj= livro"},
        {"pegaobj= livro", "jog", "   0: pegaobj= livro"},
        {"pegaobj livro", "jog", "   0: pegaobj livro"},
        {"getobj livro", "jog", "   0: getobj livro"},
        {"soltaobj= livro", "sala", "   0: soltaobj= livro"},
        {"soltaobj livro", "sala", "   0: soltaobj livro"},
        {"dropobj livro", "sala", "   0: dropobj livro"},
        {"poeobj= livro,cofre", "cofre", "   0: poeobj= livro,cofre"},
        {"poeobj livro,loc", "sala", "   0: poeobj livro,sala"},
        {"criaobj livro,@pos", "sala", "   0: criaobj livro,sala"},
        {"poeobj= livro,", "", "   0: poeobj= livro,"},
        {"poeobj= $alvo,#7", "cofre", "   0: poeobj= livro,cofre"},
        {"pegobj nada", "porao", W("   0: pegobj nada <--- objeto não existe")},
        {"soltaobj= nada", "porao", W("   0: soltaobj= nada <--- objeto não existe")},
        {"poeobj= nada,cofre", "porao", W("   0: poeobj= nada <--- objeto não existe")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // livro starts in "sala", where a drop would put it anyway. Beginning each case at "porao"
        // makes the moves visible and lets the failing cases show that nothing moved.
        field(2, 3) = "porao";
        reg(5) = "livro";
        reg(7) = "cofre";
        exec(c.line);
        EXPECT_EQ(field(2, 3), c.location);
        EXPECT_EQ(Form3->TraceLine, c.trace);
    }
    // The first of two equal identifiers moves.
    exec("pegobj chave");
    EXPECT_EQ(field(0, 3), "jog");
    EXPECT_EQ(field(1, 3), "cozinha");

    // An object table shorter than its identifiers: the list-index error, never a read past it.
    Form1->Objects.resize(20);
    // Twenty lines cover both chaves and livro up to entry 19, its place; the place of mapa would
    // be entry 27. Counting has to look at the place of each object, so it runs into the same gap.
    EXPECT_THROW(exec("pegobj mapa"), EListError);
    EXPECT_THROW(exec("conta loc,5"), EListError);
}

// Each case moves all objects of one place to another, then checks the four resulting places and
// the trace: the command with a phrase chosen by the words used, followed by a line with the
// identifiers moved.
TEST_F(ObjectsTest, MoveEverythingFromOnePlaceToAnother) {
    struct Case {
        const char* line;
        const char* locations;  // of the four objects afterwards, joined by "/"
        std::vector<std::string> traces;
    };
    // From sala/cozinha/sala/jog, "tiratudo jog,loc" moves only mapa and gives
    // sala/cozinha/sala/sala. The phrase follows the words as written: "tiratudo cozinha,jog" gets
    // none, while two ordinary places get the general one. Moving loc to @pos lists chave and
    // livro although they end where they were. Each identifier is followed by a blank, so with
    // nothing to move the second line is just two blanks. If either place is missing, one message
    // line is traced and nothing moves.
    const Case cases[] = {
        {"tiratudo jog,loc",
         "sala/cozinha/sala/sala",
         {"   0: tiratudo jog,sala  <- objetos soltos no local atual.", "  mapa "}},
        {"poetudo jog,cofre",
         "sala/cozinha/sala/cofre",
         {"   0: poetudo jog,cofre  <- objetos colocados pelo jogador no objeto cofre.", "  mapa "}},
        {"putall loc,jog",
         "jog/cozinha/jog/jog",
         {"   0: putall sala,jog  <- objetos pegos pelo jogador do local atual.", "  chave livro "}},
        {"tiratudo loc,@pos",
         "sala/cozinha/sala/jog",
         {"   0: tiratudo sala,sala  <- objetos pegos pelo jogador do objeto sala.", "  chave livro "}},
        {"tiratudo cozinha,cofre",
         "sala/cofre/sala/jog",
         {W("   0: tiratudo cozinha,cofre  <- objetos em cozinha que serão colocados em cofre."), "  chave "}},
        {"tiratudo cozinha,jog", "sala/jog/sala/jog", {"   0: tiratudo cozinha,jog ", "  chave "}},
        // "@pos" is a place but not one of the words the message reads.
        {"tiratudo @pos,cofre", "cofre/cozinha/cofre/jog",
         {W("   0: tiratudo sala,cofre  <- objetos em sala que serão colocados em cofre."), "  chave livro "}},
        {"tiratudo vazio,cofre", "sala/cozinha/sala/jog",
         {W("   0: tiratudo vazio,cofre  <- objetos em vazio que serão colocados em cofre."), "  "}},
        {"tiratudo loc,", "sala/cozinha/sala/jog", {W("   0: tiratudo  <--- não informou \"para\" onde")}},
        {"tiratudo ,jog", "sala/cozinha/sala/jog", {W("   0: tiratudo  <--- não informou \"de\" onde")}},
    };
    // Taken once and put back before each case, so the cases do not depend on their order.
    const Lines start = Form1->Objects;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Form1->Objects = start;
        trace.clear();
        // Goes through run() because the comparison needs the collected trace, which is two lines
        // long wherever both places are given.
        run({c.line});
        std::string locations;
        // Puts a slash before each place but the first.
        for (int k = 0; k < 4; ++k) locations += (k ? "/" : "") + field(k, 3);
        EXPECT_EQ(locations, c.locations);
        EXPECT_EQ(trace, c.traces);
    }
}

// Checks first whether each line jumps, then the exact trace of a selection of them.
TEST_F(ObjectsTest, PlaceAndTagTestsJump) {
    struct Case {
        const char* line;
        bool taken;
    };
    // ifobj compares the object's place after loc has become "sala"; iftag compares the tag text;
    // temos? and have? ask whether the object is at "jog". An object that does not exist makes no
    // jump even if the text to compare is empty, as in "ifobj= nada,,hit".
    const Case cases[] = {
        {"ifobj= chave,loc,hit", true},
        {"ifobj= chave,sala,hit", true},
        {"ifobj= chave,cozinha,hit", false},  // the first "chave" only
        {"ifobj# chave,cozinha,hit", true},
        {"ifobj# mapa,jog,hit", false},
        {"ifobj= nada,,hit", false},
        // Tags compare byte by byte.
        {"iftag1> chave,10,hit", true},   // "9" > "10"
        {"iftag1> livro,10,hit", true},   // "100" > "10": the longer is greater
        {"iftag1< livro,9,hit", true},    // "100" < "9"
        {"iftag1> livro,100,hit", false},
        {"iftag1< livro,100,hit", false},
        {"iftag1= livro,100,hit", true},
        {"iftag1# livro,100,hit", false},
        {"iftag2> chave,B,hit", true},    // "b" > "B"
        {"iftag2< livro,b,hit", true},
        {"iftag2= livro,b,hit", false},   // case counts
        {"iftag2# livro,b,hit", true},
        {"iftag2> mapa,z,hit", true},     // byte 0xE9 above every ASCII letter
        {"iftag2< mapa,\xFF,hit", true},
        {"iftag3= mapa,z,hit", true},
        {"iftag3# mapa,z,hit", false},
        {"iftag3> chave,,hit", false},    // empty tag equals the empty text
        {"iftag3< chave,a,hit", true},
        {"iftag3> livro,,hit", true},
        {"iftag1= nada,,hit", false},
        {"temos? mapa,hit", true},
        {"have? mapa,hit", true},
        {"temos? chave,hit", false},
        {"temos? nada,hit", false},
        {"temos? ,hit", true},  // the current object, "mapa"
    };
    // Stands in where temos? is given no name. mapa is at "jog", so that case jumps.
    Form1->Objeto = "mapa";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(taken(c.line), c.taken);
    }

    // Object and compared text are traced without a separator, as in "chavesala", and the label
    // follows "saltou" directly. With an empty name the trace of temos? shows the current object
    // in its place.
    const std::pair<std::string, std::string> traces[] = {
        {"ifobj= chave,loc,hit", "   0: ifobj= chavesala,hit <- saltouhit"},
        {"ifobj# chave,loc,hit", W("   0: ifobj# chavesala,hit <- não saltou")},
        {"iftag1> chave,10,hit", "   0: iftag1> chave10,hit <- saltouhit"},
        {"iftag1= nada,10,hit", W("   0: iftag1= nada <--- objeto não existe")},
        {"temos? mapa,hit", "   0: temos? mapa,hit <- saltouhit"},
        {"have? chave,hit", W("   0: have? chave,hit <- não saltou")},
        {"temos? ,hit", "   0: temos? mapa,hit <- saltouhit"},
        {"temos? nada,hit", W("   0: temos? nada, <--- objeto não existe")},
    };
    for (const auto& [line, want] : traces) {
        SCOPED_TRACE(line);
        // Puts the label that the line names into the script, for a taken jump to land on.
        Form1->ScriptLines = {line, ":hit"};
        exec(line);
        EXPECT_EQ(Form3->TraceLine, want);
    }
}

// Counts first, then builds lists of zero to three objects in five display modes, then tries the
// position words and listaobjetos. The order matters: the last part relies on where the loops
// leave the objects.
TEST_F(ObjectsTest, CountAndListTheObjectsOfAPlace) {
    struct Case {
        const char* line;
        const char* reg5;
        const char* trace;
    };
    // loc holds the first chave and livro, hence 2. cozinha gives 1 for the second chave, so
    // objects are counted by entry even when an identifier is repeated. A place without objects
    // stores "0", whereas a register out of range leaves "old".
    const Case counts[] = {
        {"conta loc,5", "2", "   0: conta sala,5"},
        {"count jog,5", "1", "   0: count jog,5"},
        {"conta cozinha,$alvo", "1", "   0: conta cozinha,5"},
        {"conta nada,5", "0", "   0: conta nada,5"},
        {"conta loc,251", "old", "   0: conta sala,251 <--- registrador fora de faixa"},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.line);
        reg(5) = "old";
        exec(c.line);
        EXPECT_EQ(reg(5), c.reg5);
        EXPECT_EQ(Form3->TraceLine, c.trace);
    }

    // Zero to three objects "aqui", in object order chave, livro, mapa.
    const char* text[] = {"", "uma chave.", "um livro e uma chave.", "um mapa, um livro e uma chave."};
    // Indexed by the number of objects shown, like the plain texts. Lists run against the object
    // order, last object first, with commas between items, "e" before the final one and a full
    // stop; no objects give an empty text without the stop. Here each description is a link that
    // carries the object's identifier.
    const char* html[] = {"", "<a href=Scp=chave>uma chave</a>.",
                          "<a href=Scp=livro>um livro</a> e <a href=Scp=chave>uma chave</a>.",
                          "<a href=Scp=mapa>um mapa</a>, <a href=Scp=livro>um livro</a> e <a href=Scp=chave>uma chave</a>."};
    // The same lists in the other link form: an at sign, the description, then the identifier
    // between two bars.
    const char* marked[] = {"", "@uma chave|chave|.", "@um livro|livro| e @uma chave|chave|.",
                            "@um mapa|mapa|, @um livro|livro| e @uma chave|chave|."};
    // The plain list has to come out the same in each of these modes; only the lists with links
    // depend on the mode.
    for (const char* mode : {"0", "1", "2", "3", "4"}) {
        Form1->Modelo = mode;
        const std::string m = mode;
        for (int n = 0; n <= 3; ++n) {
            const int order[] = {0, 2, 3};  // chave, livro, mapa; the other chave stays
            // Fills the place in object order: with n = 2, chave and livro are at "aqui" and mapa
            // is at "outro".
            for (int i = 0; i < 3; ++i) field(order[i], 3) = i < n ? "aqui" : "outro";
            for (const char* word : {"lstobj=", "lstobj", "listobj=", "listobj"}) {
                SCOPED_TRACE(std::string(word) + " mode " + mode + " n " + std::to_string(n));
                reg(5) = "old";
                exec(std::string(word) + " 5,aqui");
                EXPECT_EQ(reg(5), text[n]);
                EXPECT_EQ(Form3->TraceLine, "   0: " + std::string(word) + " 5,aqui");
            }
            for (const char* word : {"lstobjlnk=", "lstobjlnk", "listobjlink=", "listobjlink"}) {
                SCOPED_TRACE(std::string(word) + " mode " + mode + " n " + std::to_string(n));
                reg(5) = "old";
                exec(std::string(word) + " $alvo,aqui");
                // Mode 2 gives HTML links, modes 1 and 4 the marked text. In modes 0 and 3 the
                // register has to be emptied, not left at "old".
                EXPECT_EQ(reg(5), m == "2" ? html[n] : m == "1" || m == "4" ? marked[n] : "");
            }
        }
    }
    // The position words are the current position.
    Form1->Modelo = "1";
    // The loops end with chave, livro and mapa at "aqui" and the other chave still in "cozinha",
    // so nothing is in "sala" and the list is an empty text.
    exec("lstobj= 5,@pos");
    EXPECT_EQ(reg(5), "");
    field(0, 3) = "sala";
    exec("lstobj= 5,loc");
    EXPECT_EQ(reg(5), "uma chave.");
    EXPECT_EQ(Form3->TraceLine, "   0: lstobj= 5,sala");
    exec("lstobj= 251,loc");
    EXPECT_EQ(Form3->TraceLine, "   0: lstobj= 251 <--- registrador fora de faixa");

    // "listaobjetos" fills the places of the objects shown.
    Form1->ObjectsHere = {"x"};
    // Only the first chave is in "sala" by now. The "x" put there beforehand must be gone, so the
    // list is replaced and not added to.
    exec("listaobjetos loc");
    EXPECT_EQ(Form1->ObjectsHere, (Lines{"chave"}));
    // mapa is still at "aqui", so "jog" has no objects and the former list must be emptied.
    exec("listaobjetos jog");
    EXPECT_EQ(Form1->ObjectsHere, Lines{});
    field(3, 3) = "jog";
    exec("listaobjetos jog");
    EXPECT_EQ(Form1->ObjectsHere, (Lines{"mapa"}));
    // The place name "sala", unlike the word loc, leaves the list as the line before made it,
    // although it is the current position and chave is there.
    exec("listaobjetos sala");
    EXPECT_EQ(Form1->ObjectsHere, (Lines{"mapa"}));
    EXPECT_EQ(Form3->TraceLine, "   0: listaobjetos ");
}

}  // namespace
