// The graphic mode's window: creation, the start from the main interpreter,
// window placing, the run loop, line splitting and dispatch, hot areas, the
// screen's mouse and keys, the picture loaders and the JPEG writer.
#include "graphic/form17.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <sys/stat.h>

#include <cstdio>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "graphic/gm_words.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/jpeg.h"
#include "platform/keys.h"
#include "player/form1.h"

TForm17* Form17 = nullptr;

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

using vstr::trimInPlace;

// Screen sizes a script may ask for; larger ones are refused before anything
// is allocated.
constexpr int kMaxSide = 8192;
// The most the decoded pictures kept for reuse may take.
constexpr long long kPictureCacheBytes = 64LL << 20;

int sizeFrom(const std::string& text, int def) {
    const int v = text.empty() ? def : vstr::toIntDef(text, def);
    if (v < 1 || v > kMaxSide)
        throw EListError("Invalid screen size (" + vstr::intToStr(v) + ")");
    return v;
}

}  // namespace

const GmWordTable& gmWordTable() {
    static const GmWordTable table = [] {
        GmWordTable t;
        registerGmFlowWords(t);
        registerGmRegisterWords(t);
        registerGmScreenWords(t);
        registerGmTextWords(t);
        registerGmGridWords(t);
        registerGmShapeWords(t);
        registerGmInputWords(t);
        registerGmBufferWords(t);
        registerGmTileWords(t);
        registerGmSpriteWords(t);
        return t;
    }();
    return table;
}

TForm17::TForm17() : Form("Form17") {
    Form17 = this;
    setWindowTitle("Kelbrix");
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFocusPolicy(Qt::StrongFocus);
    resize(760, 420);
    Abook = new Notebook(this, "Abook");
    Abook->setGeometry(0, 0, 760, 420);
    QWidget* page = Abook->addPage("Default");
    QWidget* junk = Abook->addPage("Lixo");
    Tela = new Picture(page, "Tela");
    Tela->setGeometry(0, 0, 760, 420);
    Tela->setMouseTracking(true);
    // The widget passes the button last, while TelaMouseDown takes it first.
    Tela->onMouseDown = [this](int x, int y, int b) { vapp::guarded([&] { TelaMouseDown(b, x, y); }); };
    Tela->onMouseMove = [this](int x, int y) { vapp::guarded([&] { TelaMouseMove(x, y); }); };
    Tela->onMouseUp = [this](int x, int y, int) { vapp::guarded([&] { TelaMouseUp(x, y); }); };
    InputReg = new QLineEdit(page);
    InputReg->setObjectName("InputReg");
    InputReg->hide();
    TMtls = new Picture(junk, "TMtls");
    BufFrm = new Picture(junk, "BufFrm");
    BufShp = new Picture(junk, "BufShp");
    BufFnd = new Picture(junk, "BufFnd");
    Abook->setActivePage("Default");
    SetUpInputBox();
    FRate.onTimer = [this] { FRateTimer(); };
    vapp::guarded([this] { FormCreate(); });
}

TForm17::~TForm17() {
    // The timer stops first, so no tick reaches a form whose buffers are already cleared.
    FRate.setEnabled(false);
    vapp::guarded([this] { FormDestroy(); });
    if (Form17 == this) Form17 = nullptr;
}

void TForm17::FormCreate() {
    ScreenWidth = 760;
    ScreenHeight = 420;
    Scale = 1.0;
    Abook->setActivePage("Default");
    for (Bitmap* b : {&Buf, &Bak}) {
        b->setSize(760, 420);
        b->pixelFormat = PixelFormat::pf24bit;
        b->fill(clWhite);
    }
    if (Form1) Buf.canvas().Font.Size = Form1->FontSize;
    Tela->resize(760, 420);
    Tela->bitmap().setSize(760, 420);
    Tela->bitmap().pixelFormat = PixelFormat::pf24bit;
    Tela->bitmap().fill(clWhite);
    Lines.clear();
    labels_.clear();
    Bitmap& tiles = TMtls->bitmap();
    tiles.pixelFormat = PixelFormat::pf24bit;
    tiles.Transparent = true;
    tiles.TransparentColor = clMagenta;
    tiles.fill(clWhite);
}

void TForm17::FormDestroy() {
    Buf.clear();
    Bak.clear();
    Lines.clear();
    labels_.clear();
}

// --- Conversions -------------------------------------------------------------------

int TForm17::Scaled(long long v) const {
    const double d = static_cast<double>(v) * Scale;
    // Casting an out-of-range double to int is undefined, so both ends are clamped first. With
    // Scale 1.5, 5 gives 7.5 and so 7, and -5 gives -7.
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(d);  // toward zero
}

// E stands in for empty text, F for text that does not convert: empty text with E "0" and F 5
// gives 0, not 5.
int TForm17::NumEF(const std::string& text, const char* E, int F) {
    return vstr::toIntDef(text.empty() ? std::string_view(E) : std::string_view(text), F);
}

int TForm17::NumNoF(const std::string& text, const char* E) {
    return vstr::toInt(text.empty() ? std::string_view(E) : std::string_view(text));
}

void TForm17::ApplyDefaultsToBuf() {
    Canvas& c = Buf.canvas();
    c.BrushColor = vcolour::fromText(Form1->BgColor);
    c.BrushClear = false;
    c.Font.Name = Form1->FontName;
    c.Font.Color = vcolour::fromText(Form1->TextColor);
    c.PenColor = c.Font.Color;
}

// --- Lines and labels ------------------------------------------------------------------

void TForm17::SetLines(::Lines lines) {
    Lines = std::move(lines);
    rebuildLabelIndex();
}

// Maps each trimmed label line, colon included, to its line numbers in rising order. Code that
// changes Lines without SetLines leaves the map stale until the next rebuild.
void TForm17::rebuildLabelIndex() {
    labels_.clear();
    for (size_t i = 0; i < Lines.size(); ++i) {
        const std::string& l = Lines[i];
        size_t b = 0;
        while (b < l.size() && isBlank(l[b])) ++b;
        if (b < l.size() && l[b] == ':') labels_[vstr::trim(l)].push_back(static_cast<int>(i));
    }
}

// Gives the first of several equal labels, or -1. The text must match the trimmed line, colon
// included.
int TForm17::FindLabel(const std::string& label) const {
    auto it = labels_.find(label);
    return it == labels_.end() ? -1 : it->second.front();
}

bool TForm17::LoadScriptLines(const std::string& name) {
    ::Lines l;
    if (!Form1 || !Form1->LoadScript(name, l)) return false;
    SetLines(std::move(l));
    return true;
}

// --- Start, placing, run loop, leaving -----------------------------------------------------

void TForm17::StartMode(const std::string& Script, const std::string& X, const std::string& Y,
                        const std::string& Width, const std::string& Height) {
    if (!LoadScriptLines(Script)) {
        hide();
        return;
    }
    ScriptName = Script;
    LineIndex = 0;
    Form1->Prm.clear();
    Form1->Prx.clear();
    Form1->Pry.clear();
    // "()" keeps the window's present place and size. A refused size throws here, before the
    // window is shown but after the new script has been taken in.
    if (X != "()") PlaceWindow(X, Y, Width, Height);
    ApplyDefaultsToBuf();
    show();
    raise();
    RunScript();
}

void TForm17::PlaceWindow(const std::string& X, const std::string& Y, const std::string& W, const std::string& H) {
    // The sizes are checked before anything moves or is allocated.
    const int w = sizeFrom(W, 760);
    const int h = sizeFrom(H, 420);
    const int x = NumEF(X, "0", 0);
    const int y = NumEF(Y, "0", 0);
    // From 0 up the offset counts from Form1's corner; a negative one is an absolute screen
    // position with the sign dropped. With Form1 at 100, 40 gives 140 and -40 gives 40. INT32_MIN
    // has no positive counterpart, so it becomes INT32_MAX.
    const int left = x >= 0 ? vnum::add(Form1->x(), x) : (x == INT32_MIN ? INT32_MAX : -x);
    const int top = y >= 0 ? vnum::add(Form1->y(), y) : (y == INT32_MIN ? INT32_MAX : -y);
    move(left, top);
    ScreenWidth = w;
    ScreenHeight = h;
    resize(w, h);
    Abook->setGeometry(0, 0, w, h);
    Tela->setGeometry(0, 0, w, h);
    Tela->bitmap().setSize(w, h);
    Tela->bitmap().pixelFormat = PixelFormat::pf24bit;
    Buf.setSize(w, h);
    Bak.setSize(w, h);
}

// Runs from LineIndex, which the caller sets beforehand, until the index leaves Lines or the
// program is ending. Handlers steer the run by changing LineIndex.
void TForm17::RunScript() {
    ModeRunning = true;
    InputReg->hide();
    ReturnLine = -1;
    Buf.canvas().moveTo(0, 0);
    // Callers may have set Lines directly.
    rebuildLabelIndex();
    // Called on the normal end and on an exception alike, so ModeRunning is cleared and the screen
    // shows what was drawn so far.
    auto closing = [this] {
        ModeRunning = false;
        FRate.setEnabled(false);
        FrameCount = 0;
        Tela->bitmap().setImage(Buf.image());
        Tela->update();
    };
    try {
        while (LineIndex >= 0 && LineIndex < static_cast<int>(Lines.size())) {
            Form3->Linha = Lines[static_cast<size_t>(LineIndex)];
            ExecLine();
            ++LineIndex;
            // A loop that never waits can still be stopped.
            vapp::keepResponsive();
            if (vapp::terminated()) break;
        }
    } catch (...) {
        closing();
        throw;
    }
    closing();
}

void TForm17::LeaveMode() {
    FRate.setEnabled(false);
    // Puts the index past the end so that RunScript's loop stops after the current line: 30 lines
    // give 130, and the loop's own increment 131.
    LineIndex = vnum::add(static_cast<int>(Lines.size()), 100);
    hide();
    vapp::processMessages();
}

// Parses Form3->Linha in place: the first word goes to LineWord, the list behind it to Param, and
// the handler found for the word runs. With "tilemap= 0,0" LineWord is "tilemap=" and the text
// left for Param is "0,0". The handler's Flow then ends the call, has LineWord looked up again or
// goes on with another line.
void TForm17::ExecLine() {
    const GmWordTable& table = gmWordTable();
    // The chain's next line: local, as a run nested in the event pass below
    // has chains of its own.
    std::string next;
    for (;;) {
        std::string& line = Form3->Linha;
        trimInPlace(line);
        if (line.empty() || line[0] == '/' || line[0] == ':') return;
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) {
            LineWord.swap(line);
            line.clear();
        } else {
            LineWord.assign(line, 0, blank);
            line.erase(0, blank + 1);
        }
        // Cleared for every line, so a parameter the line lacks reads as empty and not as the
        // previous line's.
        for (std::string& p : Param) p.clear();
        for (size_t k = 0; k < Param.size() && !line.empty(); ++k) Param[k] = Form3->NextListParam();

        Flow flow;
        for (;;) {
            const WordHandler handler = table.find(LineWord);
            if (!handler) return;
            flow = (this->*handler)();
            if (flow != Flow::Redispatch) break;
        }
        if (flow != Flow::NextLine) return;
        // Taken before the event pass: a timer script run there rewrites the
        // shared line text.
        next = Lines[static_cast<size_t>(LineIndex)];
        // A label followed by a jump to itself loops here: keep it stoppable.
        if (vapp::keepResponsive() && vapp::terminated()) return;
        Form3->Linha.swap(next);
    }
}

// Takes the label by value, as a run may change the string it came from. With no run on, each
// matching line starts a run from the line after it; during a run only LineIndex moves.
void TForm17::runFromLabel(std::string label) {
    // Each occurrence is looked for in the lines as they are now: the run from
    // an earlier one may have loaded another script.
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (vstr::trim(Lines[i]) != label) continue;
        LineIndex = static_cast<int>(i) + 1;
        if (!ModeRunning) RunScript();
    }
}

// --- Hot areas ------------------------------------------------------------------------

void TForm17::ClearHotAreas() {
    // Only the flags go; HoverArea may still name a cleared slot, which is why TelaMouseUp checks
    // Active.
    for (TLink& l : HotAreas) l.Active = false;
    NextHotArea = 0;
}

void TForm17::AddHotArea(int x, int y, int w, int h, const std::string& content, const std::string& link,
                         const std::string& pressed) {
    if (NextHotArea < 0 || NextHotArea >= static_cast<int>(HotAreas.size())) NextHotArea = 0;
    TLink& l = HotAreas[static_cast<size_t>(NextHotArea)];
    l.Content = content;
    l.Link = link;
    l.PressedImg = pressed;
    l.ClickSound.clear();
    l.X = x;
    l.Y = y;
    l.Width = w;
    l.Height = h;
    l.CursorIdx = 1;
    l.Active = true;
    // Slots are used in a ring: after slot 19 the next is 0, and the area there is overwritten by
    // the next add.
    NextHotArea = NextHotArea >= 19 ? 0 : NextHotArea + 1;
}

void TForm17::TelaMouseMove(int x, int y) {
    HoverArea = -1;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // The search does not stop at a hit, so of overlapping areas the highest slot wins. Both edges
    // count: X 10 with Width 20 covers 10 to 30. The sums are widened because X + Width can
    // overflow an int.
    for (int i = 0; i < static_cast<int>(HotAreas.size()); ++i) {
        const TLink& l = HotAreas[static_cast<size_t>(i)];
        if (l.Active && l.X <= x && static_cast<long long>(x) <= static_cast<long long>(l.X) + l.Width &&
            l.Y <= y && static_cast<long long>(y) <= static_cast<long long>(l.Y) + l.Height) {
            HoverArea = i;
            cursor = TForm1::CursorFromIndex(static_cast<unsigned char>(l.CursorIdx));
        }
    }
    Tela->setCursor(cursor);
    // Positions are relative to the picture, which moves with the window, so DragX and DragY stay
    // as set at the press. Pressed at 50 and now at 53, the window moves by 3.
    if (Dragging && (x != DragX || y != DragY)) move(this->x() + (x - DragX), this->y() + (y - DragY));
}

void TForm17::TelaMouseDown(int button, int x, int y) {
    DragX = x;
    DragY = y;
    Dragging = true;
    ButtonName = button == 1 ? "btrg" : (button == 2 ? "btmd" : "btlf");
    if (HoverArea < 0 || HoverArea >= static_cast<int>(HotAreas.size())) return;
    LastPressX = x;
    LastPressY = y;
    // A copy, as LoadPictureToImage lets events through and a handler may rewrite the slot
    // meanwhile.
    const TLink l = HotAreas[static_cast<size_t>(HoverArea)];
    if (l.PressedImg.empty()) return;
    LoadPictureToImage(l.PressedImg, BufShp);
    // Drawn on the screen bitmap and not into Buf, so the next copy of Buf covers the pressed
    // picture.
    gmpix::drawStretched(Tela->bitmap(), l.X, l.Y, l.Width, l.Height, BufShp->bitmap(), true);
    Tela->repaint();
}

void TForm17::TelaMouseUp(int, int) {
    ButtonName.clear();
    Dragging = false;
    if (HoverArea < 0 || HoverArea >= static_cast<int>(HotAreas.size())) return;
    // A run may have put the areas away while the button was held.
    if (!HotAreas[static_cast<size_t>(HoverArea)].Active) return;
    // A link is either a label, starting with ':', or a script name; '&' marks parameters for
    // SplitScriptParams to take off. Clearing the lists first keeps out parameters from an earlier
    // click.
    std::string t = HotAreas[static_cast<size_t>(HoverArea)].Link;
    Form1->Prm.clear();
    Form1->Prx.clear();
    Form1->Pry.clear();
    if (t.find('&') != std::string::npos) t = Form1->SplitScriptParams(t);
    if (!t.empty() && t[0] == ':') {
        runFromLabel(std::move(t));
        return;
    }
    if (!Form1->ScriptExists(t)) return;
    LoadScriptLines(t);
    LineIndex = 0;
    ScriptName = t;
    RunScript();
}

void TForm17::keyPressEvent(QKeyEvent* event) {
    vapp::guarded([&] {
        if (Form1) Form1->FormKeyDown(vkeys::fromQt(event->key(), event->modifiers()));
    });
}

void TForm17::keyReleaseEvent(QKeyEvent* event) {
    // Qt reports a held key as repeated presses and releases; dropping the repeated releases lets
    // Form1 see the key go up once.
    if (event->isAutoRepeat()) return;
    vapp::guarded([&] {
        if (Form1) Form1->FormKeyUp(vkeys::fromQt(event->key(), event->modifiers()));
    });
}

// --- Pictures and snapshots ------------------------------------------------------------

void TForm17::loadPicture(const std::string& Name, Bitmap& bitmap) {
    const std::string key = Form1->AdvDir + Name;
    struct stat st {};
    // Only files inside the adventure folder that stat finds are cached. The stat comes before the
    // decoding, so a file changed in between is stored with its old time and decoded again at the
    // next request.
    const bool known = vpath::isInside(Form1->AdvDir, Name) && ::stat(vpath::resolve(key).c_str(), &st) == 0;
    const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    if (known) {
        auto it = pictures_.find(key);
        if (it != pictures_.end() && it->second.mtime == mtime && it->second.size == st.st_size) {
            bitmap.setImage(it->second.image);
            return;
        }
    }
    // Decoded apart, so that a file that does not decode leaves the picture
    // as it was.
    Bitmap fresh;
    TForm1::LoadImageFrom(Form1->AdvDir, Name, fresh);
    if (fresh.empty()) return;
    bitmap.setImage(fresh.image());
    if (!known) return;
    const long long bytes = fresh.image().sizeInBytes();
    // The cache is emptied whole, not picture by picture: with 60 MiB held, a 10 MiB picture
    // clears it and is then the only one kept.
    if (picturesBytes_ + bytes > kPictureCacheBytes) {
        pictures_.clear();
        picturesBytes_ = 0;
    }
    if (bytes > kPictureCacheBytes) return;
    auto& entry = pictures_[key];
    // Keeps the total equal to the sum of the entries: a stale entry's bytes come off before it is
    // replaced, while a new entry's image is empty and counts 0.
    picturesBytes_ += bytes - entry.image.sizeInBytes();
    entry = CachedPicture{mtime, static_cast<long long>(st.st_size), fresh.image()};
}

void TForm17::LoadPictureToImage(const std::string& Name, Picture* Image) {
    if (Name.empty())
        Image->clearPicture();
    else
        loadPicture(Name, Image->bitmap());
    vapp::processMessages();
    Bitmap& b = Image->bitmap();
    b.pixelFormat = PixelFormat::pf24bit;
    b.Transparent = true;
    b.TransparentColor = clMagenta;
}

void TForm17::LoadPictureToBitmap(const std::string& Name, Bitmap& bitmap) {
    // An empty name leaves the pixels as they were, whereas LoadPictureToImage clears the picture.
    if (!Name.empty()) loadPicture(Name, bitmap);
    bitmap.pixelFormat = PixelFormat::pf24bit;
    bitmap.Transparent = true;
    bitmap.TransparentColor = clMagenta;
}

void TForm17::SaveJpeg(const std::string& Name, const Bitmap& bitmap) {
    // The same snapshot as the interpreter's: inside the adventure folder, as ".jpg".
    Form3->SaveBitmapAsJpeg(Name, bitmap);
}
