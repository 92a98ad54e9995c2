// The viewer: a rectangle of a large picture shown on the screen or on the
// page of display mode "3", with up to twenty elements and an overlay; the
// four pan modes turned and scrolled with the mouse and the keys, the frame
// timer and the animation strip.
#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <map>
#include <utility>

#include "common/colour.h"
#include "common/errors.h"
#include "common/strutil.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "player/form1.h"
#include "player/links.h"

namespace {

// Element pictures are read again only when their file changes: a pan step
// redraws every element.
struct CachedPicture {
    qint64 stamp = -1, size = -1;
    Bitmap picture;
};

const Bitmap* elementPicture(const std::string& folder, const std::string& file) {
    static std::map<std::string, CachedPicture> cache;
    if (file.empty()) return nullptr;
    const std::string path = folder + file;
    const QFileInfo info(QString::fromLocal8Bit(path.c_str()));
    if (!info.exists()) return nullptr;
    const qint64 stamp = info.lastModified().toMSecsSinceEpoch();
    auto it = cache.find(path);
    if (it != cache.end() && it->second.stamp == stamp && it->second.size == info.size()) return &it->second.picture;
    if (cache.size() > 64) cache.clear();
    CachedPicture entry;
    try {
        TForm1::LoadImageFrom(folder, file, entry.picture);
    } catch (const VError&) {
        return nullptr;  // a picture that cannot be read draws nothing
    }
    if (entry.picture.empty()) return nullptr;
    entry.picture.Transparent = true;
    entry.picture.TransparentColor = clMagenta;
    entry.stamp = stamp;
    entry.size = info.size();
    auto& slot = cache[path];
    slot = std::move(entry);
    return &slot.picture;
}

// Copies src's rectangle (sx, sy, sw, sh) into dst's (dx, dy, dw, dh),
// stretched when the sizes differ; only pixels inside both pictures are read
// and written.
void copyView(QImage& dst, int dx, int dy, int dw, int dh, const QImage& src, int sx, int sy, int sw, int sh) {
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || src.isNull() || dst.isNull()) return;
    if (dw == sw && dh == sh) {
        // Clip the source to the picture, the destination to the surface.
        long long x0 = std::max<long long>({0, sx, static_cast<long long>(sx) - dx});
        long long y0 = std::max<long long>({0, sy, static_cast<long long>(sy) - dy});
        long long x1 = std::min<long long>({static_cast<long long>(sx) + sw, src.width(),
                                            static_cast<long long>(sx) - dx + dst.width()});
        long long y1 = std::min<long long>({static_cast<long long>(sy) + sh, src.height(),
                                            static_cast<long long>(sy) - dy + dst.height()});
        if (x0 >= x1 || y0 >= y1) return;
        const size_t bytes = static_cast<size_t>(x1 - x0) * sizeof(QRgb);
        for (long long y = y0; y < y1; ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(static_cast<int>(y))) + x0;
            QRgb* d = reinterpret_cast<QRgb*>(dst.scanLine(static_cast<int>(y - sy + dy))) + (x0 - sx + dx);
            std::copy_n(s, bytes / sizeof(QRgb), d);
        }
        return;
    }
    // Stretched: the part of the source rectangle inside the picture, into the
    // matching part of the destination.
    const double fx = static_cast<double>(dw) / sw, fy = static_cast<double>(dh) / sh;
    const int cx0 = std::max(sx, 0), cy0 = std::max(sy, 0);
    const long long cx1 = std::min<long long>(static_cast<long long>(sx) + sw, src.width());
    const long long cy1 = std::min<long long>(static_cast<long long>(sy) + sh, src.height());
    if (cx0 >= cx1 || cy0 >= cy1) return;
    const QRectF target(dx + (cx0 - sx) * fx, dy + (cy0 - sy) * fy, (cx1 - cx0) * fx, (cy1 - cy0) * fy);
    QPainter p(&dst);
    p.drawImage(target, src, QRectF(cx0, cy0, static_cast<double>(cx1 - cx0), static_cast<double>(cy1 - cy0)));
}

// A wide sum brought back into int.
int fitInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

bool attached(const TLink& l) { return l.Kind == "fig" || l.Kind == "lnk"; }
bool isText(const TLink& l) { return l.Kind == "txt" || l.Kind == "lnk"; }

// Register i as text; out of range reads as empty and is never written.
std::string regText(const TForm1& f, long long i) {
    return i >= 0 && i < static_cast<long long>(f.Registers.size()) ? f.Registers[static_cast<size_t>(i)] : std::string();
}
void setReg(TForm1& f, long long i, int value) {
    if (i >= 0 && i < static_cast<long long>(f.Registers.size()))
        f.Registers[static_cast<size_t>(i)] = vstr::intToStr(value);
}
int heading(const TForm1& f) {
    const int h = vstr::toIntDef(regText(f, f.HeadingReg), 0);
    return ((h % 4) + 4) % 4;
}

// Moving the pointer is refused by some window systems (and means nothing
// without a screen): it is only asked of those that allow it.
void putCursorBack(const QPoint& p) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform == QLatin1String("windows")) QCursor::setPos(p);
}

}  // namespace

void TForm1::createViewerParts() {
    VzrBuf = new Picture(this, "VzrBuf");
    VzrBuf->hide();
    DxVisor.onTimer = [this] { DxVisorTimer(); };
    createMapPage();
    createObjectViewer();
}

// --- Drawing -------------------------------------------------------------------

void TForm1::DrawViewport(Picture* Target, int X, int Y, int Width, int Height) {
    if (!Target || drawingView_) return;
    drawingView_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{drawingView_};

    const int vw = std::max(0, ViewWidth), vh = std::max(0, ViewHeight);
    if (vw == 0 || vh == 0 || static_cast<long long>(vw) * vh > 64LL * 1024 * 1024) return;
    // Everything is composed in the viewport's own coordinates and reaches
    // the surface at the viewport's corner in one copy.
    Bitmap work(vw, vh);
    work.canvas().Font = Target->bitmap().canvas().Font;
    work.canvas().BrushColor = Target->bitmap().canvas().BrushColor;
    work.fill(work.canvas().BrushColor);
    QImage& img = work.image();
    const QImage& pic = VzrBuf->bitmap().image();
    const int W = VzrBuf->bitmap().width();

    if (PanMode == "000" || PanMode == "090" || PanMode == "180") {
        copyView(img, 0, 0, vw, vh, pic, X, Y, Width, Height);
    } else if (PanMode == "360") {
        const int split = static_cast<long long>(W) - Width < X ? fitInt(static_cast<long long>(W) - X) : 0;
        if (split <= 0) {
            copyView(img, 0, 0, vw, vh, pic, X, Y, Width, Height);
            PanoX = ViewX;
        } else {
            copyView(img, 0, 0, split, vh, pic, X, Y, split, Height);
            copyView(img, split, 0, vw - split, vh, pic, 0, Y, Width - split, Height);
            PanoX = fitInt(static_cast<long long>(ViewX) - W);
        }
    }

    // Pending messages go through once, before the elements: a draw is never
    // entered again half-way.
    vapp::processMessages();
    const int offset = PanMode == "360" ? PanoX : ViewX;
    for (int s = kLinksVsr.First; s <= kLinksVsr.Last; ++s) {
        TLink& l = Links[s];
        if (!l.Active) continue;
        const bool isAttached = attached(l);
        const long long left = isAttached ? static_cast<long long>(l.X) - offset : l.X;
        const long long top = isAttached && PanMode != "360" ? static_cast<long long>(l.Y) - ViewY : l.Y;
        if (left < -32768 || left > 32767 || top < -32768 || top > 32767) continue;
        const int x = static_cast<int>(left), y = static_cast<int>(top);
        if (!isText(l)) {
            const std::string& file = HoverLink == s && !l.PressedImg.empty() ? l.PressedImg : l.Content;
            if (const Bitmap* b = elementPicture(ImageDir, file)) work.canvas().draw(x, y, *b);
            continue;
        }
        const std::string look = l.PressedImg;
        Canvas& c = work.canvas();
        c.Font.Color = vcolour::fromTextDef(look.substr(0, 6), clBlack);
        c.Font.Bold = look.size() > 6 && look[6] == 'B';
        c.Font.Italic = look.size() > 7 && look[7] == 'I';
        c.Font.Underline = false;
        const bool underline = look.size() > 8 && look[8] == 'U';
        const bool clear = c.BrushClear;
        c.BrushClear = true;
        std::string text = l.Content;
        for (char m : {'~', '^'})
            if (text.find(m) != std::string::npos) text = ConvertSpecialChars(m, text);
        c.textOut(x, y, text);
        c.BrushClear = clear;
        l.Width = c.textWidth(text);
        l.Height = c.textHeight(text);
        const bool hovered = HoverLink == s && !l.Link.empty();
        if (hovered || underline) {
            const TColor pen = c.PenColor;
            const int width = c.PenWidth;
            c.PenColor = hovered ? vcolour::fromTextDef(VLinkColor, TColor(0xFF0000)) : c.Font.Color;
            c.PenWidth = 2;
            c.moveTo(x, y + l.Height - 2);
            c.lineTo(x + l.Width, y + l.Height - 2);
            c.PenColor = pen;
            c.PenWidth = width;
        }
    }

    if (!VisorImg.empty() && !Hud->bitmap().empty()) {
        Bitmap hud = Hud->bitmap();
        hud.Transparent = true;
        hud.TransparentColor = clMagenta;
        work.canvas().draw(0, 0, hud);
    }

    Bitmap& shown = Target->bitmap();
    if (shown.width() < Target->width() || shown.height() < Target->height())
        shown.setSize(std::max(shown.width(), Target->width()), std::max(shown.height(), Target->height()));
    copyView(shown.image(), ViewSrcX, ViewSrcY, vw, vh, img, 0, 0, vw, vh);
    Target->update();
}

// --- Mouse -----------------------------------------------------------------------

namespace {

// The viewer element under a point of the surface; -1 for none.
int hitElement(const TForm1& f, int x, int y) {
    const long long px = static_cast<long long>(x) - f.ViewSrcX, py = static_cast<long long>(y) - f.ViewSrcY;
    for (int s = kLinksVsr.Last; s >= kLinksVsr.First; --s) {
        const TLink& l = f.Links[s];
        if (!l.Active) continue;
        long long left = l.X, top = l.Y;
        if (attached(l)) {
            left -= f.PanoX;
            top -= f.ViewY;
        }
        if (left <= px && px <= left + l.Width && top <= py && py <= top + l.Height) return s;
    }
    return -1;
}

void wrap360(TForm1& f) {
    const int W = f.VzrBuf->bitmap().width();
    if (W <= 0) return;
    f.ViewX %= W;
    if (f.ViewX < 0) f.ViewX += W;
}

// The "180" offsets moved by (dx, dy) and held inside the picture.
void move180(TForm1& f, long long dx, long long dy) {
    const Bitmap& b = f.VzrBuf->bitmap();
    long long x = f.ViewX + dx, y = f.ViewY + dy;
    // The upper bound last: a picture narrower than the viewport holds the
    // offset at that (negative) bound.
    x = std::max<long long>(x, 0);
    y = std::max<long long>(y, 0);
    x = std::min<long long>(x, static_cast<long long>(b.width()) - f.ViewWidth);
    y = std::min<long long>(y, static_cast<long long>(b.height()) - f.ViewHeight);
    f.ViewX = fitInt(x);
    f.ViewY = fitInt(y);
}

// The "090" view of a heading: its panel, one viewport wide each.
void face(TForm1& f, int h) {
    f.ViewX = fitInt(static_cast<long long>(f.ViewWidth) * h);
    f.PanoX = f.ViewX;
}

// The heading, octant and position registers of "360".
void writeHeadings(TForm1& f) {
    const int W = f.VzrBuf->bitmap().width();
    const int q = W / 4, e = W / 8;
    if (q == 0 || e == 0) return;
    int h = (q / 2 + f.ViewX) / q;
    if (h > 3) h = 0;
    setReg(f, f.HeadingReg, h);
    int o = (e / 2 + f.ViewX) / e;
    if (o > 7) o = 0;
    setReg(f, static_cast<long long>(f.HeadingReg) + 3, o);
    int p = f.ViewX + e / 2;
    if (p > W) p -= W;
    setReg(f, static_cast<long long>(f.HeadingReg) + 2, p);
}

// A fresh run of an exit or a link, or the browser for a web address.
void follow(TForm1& f, const std::string& target, bool pageAddressTest) {
    if (target.empty()) return;
    const bool web = pageAddressTest ? target.find("http://") != std::string::npos : IsWebLink(target, f.WebPrefix);
    if (web) {
        if (IsBrowserAddress(target)) f.OpenDocument(target, "");
        return;
    }
    vapp::processMessages();
    f.RunScript(target, -1);
}

const std::string& exitOf(TForm1& f, int h) {
    switch (((h % 4) + 4) % 4) {
    case 0: return f.ExitNorth;
    case 1: return f.ExitEast;
    case 2: return f.ExitSouth;
    default: return f.ExitWest;
    }
}

// The waiting run's script, lines and line, put back when the scope ends.
struct KeptRun {
    TForm1& f;
    std::string script = f.Script;
    Lines lines = f.ScriptLines;
    int line = f.ScriptLine;
    ~KeptRun() {
        f.Script = std::move(script);
        f.ScriptLines = std::move(lines);
        f.ScriptLines.touch();
        f.ScriptLine = line;
    }
};

}  // namespace

void TForm1::ExecScriptQuietKept(const std::string& name) {
    if (name.empty() || !ScriptExists(name)) return;
    KeptRun kept{*this};
    ExecScriptQuiet(name);
}

void TForm1::ViewerMouseMove(Picture* surface, int x, int y) {
    const bool page = surface == Tela3;
    HoverLink = -1;
    if (page) {
        ClickX = x;
        ClickY = y;
    }
    surface->setCursor(!page && !ClickScript.empty() ? CursorFromIndex(1) : Qt::ArrowCursor);
    // "000" and "090" show the arrow wherever no zone below says otherwise.
    if (PanMode == "000" || PanMode == "090") surface->setCursor(Qt::ArrowCursor);
    if (PanMode == "090") {
        const int third = ViewWidth / 3, quarter = ViewHeight / 4;
        if (x < third) {
            surface->setCursor(CursorFromIndex(6));
        } else if (x > 2 * third) {
            surface->setCursor(CursorFromIndex(3));
        } else {
            int h = heading(*this) + 1;
            if (y < 3 * quarter && regText(*this, static_cast<long long>(HeadingReg) + h) != "0")
                surface->setCursor(CursorFromIndex(9));
            h += 2;
            if (h > 4) h -= 4;
            if (y > 3 * quarter && regText(*this, static_cast<long long>(HeadingReg) + h) != "0")
                surface->setCursor(CursorFromIndex(2));
        }
    }
    if (DragOn && PanMode == "180") {
        surface->setCursor(Qt::BlankCursor);
        move180(*this, static_cast<long long>(x) - DragX, static_cast<long long>(y) - DragY);
        DragX = x;
        DragY = y;
        PanoX = ViewX;
        HoverLink = -1;
    } else if (DragOn && PanMode == "360") {
        surface->setCursor(Qt::BlankCursor);
        ViewX = fitInt(static_cast<long long>(ViewX) + x - DragX);
        DragX = x;
        wrap360(*this);
        PanoX = fitInt(static_cast<long long>(ViewX) - VzrBuf->bitmap().width());
        HoverLink = -1;
        if (!page) writeHeadings(*this);
    } else {
        HoverLink = hitElement(*this, x, y);
    }
    DrawViewport(surface, ViewX, ViewY, ViewWidth, ViewHeight);
    vapp::processMessages();
}

void TForm1::ViewerMouseDown(Picture* surface, int x, int y) {
    const bool page = surface == Tela3;
    // The element under the pointer on this surface, not a hover another
    // surface left behind.
    const int s = hitElement(*this, x, y);
    if (s >= 0 && !Links[s].Link.empty()) {
        follow(*this, Links[s].Link, page);
        return;
    }
    DragX = x;
    DragY = y;
    DragOn = true;
    CursorPos = QCursor::pos();
    if (PanMode == "180" || PanMode == "360") surface->setCursor(Qt::BlankCursor);

    if (PanMode == "090") {
        const int third = ViewWidth / 3, quarter = ViewHeight / 4;
        int h = heading(*this);
        if (x < third || x > 2 * third) {
            h = x < third ? (h + 3) % 4 : (h + 1) % 4;
            setReg(*this, HeadingReg, h);
            face(*this, h);
            DrawViewport(surface, ViewX, ViewY, ViewWidth, ViewHeight);
            if (!page) ExecScriptQuietKept(TurnScript);
            return;
        }
        const int way = y < 3 * quarter ? h : (h + 2) % 4;
        // Forward and back leave the drag: a fresh run may start.
        DragOn = false;
        if (page)
            follow(*this, regText(*this, static_cast<long long>(HeadingReg) + 1 + way), true);
        else
            follow(*this, exitOf(*this, way), false);
        return;
    }
    if (PanMode == "360" && !page) DxVisor.setEnabled(true);
}

void TForm1::ViewerMouseUp(Picture* surface, int x, int y) {
    const bool page = surface == Tela3;
    DragOn = false;
    surface->setCursor(Qt::ArrowCursor);
    putCursorBack(CursorPos);
    if (PanMode == "360" && !page) DxVisor.setEnabled(false);
    ViewerMouseMove(surface, x, y);
}

// --- Timer and keys ------------------------------------------------------------

void TForm1::DxVisorTimer() {
    const int W = VzrBuf->bitmap().width(), H = VzrBuf->bitmap().height();
    Picture* surface = Modelo == "3" ? Tela3 : Tela;
    if (PanMode == "360") {
        // The heading and octant divide by an eighth of the picture.
        if (W < 8) return;
        for (int key : {vkeys::Right, vkeys::Left}) {
            if (!IsKeyDown(key)) continue;
            ViewX = static_cast<int>(std::clamp<long long>(
                static_cast<long long>(ViewX) + (key == vkeys::Right ? ScrollStep : -static_cast<long long>(ScrollStep)),
                -W, 2LL * W));
            wrap360(*this);
            PanoX = fitInt(static_cast<long long>(ViewX) - W);
            DrawViewport(Tela, ViewX, ViewY, ViewWidth, ViewHeight);
        }
        writeHeadings(*this);
        ExecScriptQuietKept(regText(*this, static_cast<long long>(HeadingReg) + 1));
        if (VisorLabel.empty()) return;
        const std::string label = ":" + VisorLabel;
        const int count = static_cast<int>(ScriptLines.size());
        int found = -1;
        for (int i = 0; i < count; ++i)
            if (vstr::trim(std::as_const(ScriptLines)[static_cast<size_t>(i)]) == label) {
                found = i;
                break;
            }
        if (found < 0) return;
        // The lines after the label run on the running script's lines; the
        // waiting run then goes on with its own script, lines and line, even
        // when those lines load another script.
        KeptRun kept{*this};
        ScriptLine = found + 1;
        while (ScriptLine >= 0 && ScriptLine < static_cast<int>(ScriptLines.size()) && !vapp::terminated()) {
            Form3->Linha = std::as_const(ScriptLines)[static_cast<size_t>(ScriptLine)];
            Form3->Exec();
            ++ScriptLine;
            vapp::keepResponsive();
        }
        return;
    }
    if (PanMode == "180") {
        struct Move {
            int key, dx, dy;
        };
        const Move moves[] = {{vkeys::Down, 0, 1}, {vkeys::Up, 0, -1}, {vkeys::Left, -1, 0}, {vkeys::Right, 1, 0}};
        for (const Move& m : moves) {
            if (!IsKeyDown(m.key)) continue;
            move180(*this, static_cast<long long>(m.dx) * ScrollStep, static_cast<long long>(m.dy) * ScrollStep);
            DrawViewport(Tela, ViewX, ViewY, ViewWidth, ViewHeight);
            PanoX = ViewX;
        }
        return;
    }
    // The animation strip: frames side by side across the picture.
    if (AnimFrames <= 0) return;
    const int fw = W / AnimFrames;
    if (fw <= 0) return;
    if (AnimFrame < 0 || AnimFrame >= AnimFrames) AnimFrame = 0;
    const int frame = AnimFrame;
    if (++AnimFrame >= AnimFrames) AnimFrame = 0;
    DrawViewport(surface, fw * frame, 0, fw, H);
    vapp::processMessages();
}

bool TForm1::ViewerKeyDown(int key) {
    const bool arrow = key == vkeys::Up || key == vkeys::Down || key == vkeys::Left || key == vkeys::Right;
    if (PanMode == "000") {
        if (!arrow) return false;
        const std::string& exit = key == vkeys::Up     ? ExitNorth
                                  : key == vkeys::Down ? ExitSouth
                                  : key == vkeys::Right ? ExitEast
                                                        : ExitWest;
        if (exit.empty()) return false;
        follow(*this, exit, false);
        return true;
    }
    if (PanMode == "090" || PanMode == "360") {
        const int h = heading(*this);
        if (key == vkeys::Up || key == vkeys::Down) {
            const std::string target = exitOf(*this, key == vkeys::Up ? h : h + 2);
            if (target.empty()) return false;
            follow(*this, target, false);
            return true;
        }
        if (key != vkeys::Left && key != vkeys::Right) return false;
        if (PanMode == "360") {
            DxVisor.setInterval(10);
            DxVisor.setEnabled(true);
            return true;
        }
        const int turned = key == vkeys::Right ? (h + 1) % 4 : (h + 3) % 4;
        setReg(*this, HeadingReg, turned);
        face(*this, turned);
        DrawViewport(Tela, ViewX, ViewY, ViewWidth, ViewHeight);
        ExecScriptQuietKept(TurnScript);
        return true;
    }
    if (PanMode == "180") {
        if (AnimFrames == 0) AnimFrames = 10;
        DxVisor.setInterval(AnimFrames);
        DxVisor.setEnabled(true);
        return true;
    }
    return false;
}

void TForm1::ViewerKeyUp(int) {
    if (PanMode == "180" || PanMode == "360") DxVisor.setEnabled(false);
}
