// Copies the runner's state into the status window. It only writes the window;
// the adventure's state is left as it is.
#include "common/errors.h"
#include "common/paths.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "tools/form2z.h"

void TForm1::RefreshStatusWindow() {
    if (!Form2z) return;
    TForm2z& z = *Form2z;

    z.lbPosic->setText(vtext::toQ(Posic));
    z.lbScript->setText(vtext::toQ(Script));
    z.lbRet->setText(vtext::toQ(RetScp));

    // The highest register is out of reach, as in a register reference by number.
    const int watched[6] = {WatchReg0, WatchReg1, WatchReg2, WatchReg3, WatchReg4, WatchReg5};
    for (int k = 0; k < 6; ++k) {
        const int w = watched[k];
        const bool shown = w >= 0 && w < RegisterCount && w < static_cast<int>(Registers.size());
        z.regLabel(k)->setText(shown ? vtext::toQ(Registers[static_cast<size_t>(w)]) : QStringLiteral("???"));
    }

    // Every object with that identifier is written in table order: the last one stays shown.
    const std::string id = vtext::fromQ(z.Edo->text());
    if (!id.empty()) {
        QLabel* const fields[7] = {z.obNom, z.obDsc, z.obLoc, z.obShp, z.obTg1, z.obTg2, z.obTg3};
        for (long long i = 0; i < Objs.count(); ++i) {
            if (at(Objects, 8 * i) != id) continue;
            for (int f = 0; f < 7; ++f) fields[f]->setText(vtext::toQ(at(Objects, 8 * i + 1 + f)));
            // A missing picture keeps the one shown before.
            const std::string& shape = Objects[static_cast<size_t>(8 * i + 4)];
            if (vpath::isInside(ImageDir, shape) && vpath::fileExists(ImageDir + shape)) LoadImage(shape, z.obImg);
        }
    }

    // Previews: a third of the screen, each copied from the screen-sized rectangle
    // of its source whatever the source's own size.
    const int sw = Tela->width(), sh = Tela->height();
    const int pw = sw / 3, ph = sh / 3;
    static const Bitmap none;
    const Bitmap* sources[3] = {ScreenBmp.get(), Form3 ? &Form3->FxBitmap : &none, &Hud->bitmap()};
    Picture* previews[3] = {z.Bfx1, z.Bfx2, z.Bfx3};
    for (int p = 0; p < 3; ++p) {
        previews[p]->resize(pw, ph);
        Bitmap& b = previews[p]->bitmap();
        b.setSize(pw, ph);
        b.canvas().copyRect(0, 0, pw, ph, *sources[p], 0, 0, sw, sh);
        previews[p]->update();
    }

    z.lbLinha->setText(QString::number(ScriptLine));
}
