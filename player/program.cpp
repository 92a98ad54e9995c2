/*
 * Builds and tears down the program's windows. Creation clears the terminated state and then makes
 * each window in its own guarded step, dropping the pointer that new returns. Destruction
 * therefore reaches the windows through their global pointers, in the reverse order, so that the
 * main window outlives the others and can carry values taken from them.
 */
#include "player/program.h"

#include "graphic/form17.h"
#include "interpreter/form3.h"
#include "interpreter/form4.h"
#include "platform/app.h"
#include "player/avisos.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/form14.h"
#include "player/form15.h"
#include "player/form16.h"
#include "player/form1f.h"
#include "tools/form19.h"
#include "tools/form2.h"
#include "tools/form2z.h"
#include "tools/form5.h"
#include "tools/form8.h"
#include "tools/form9.h"
#include "tools/menu2.h"

namespace vprogram {
namespace {
template <class T>
void create() {
    vapp::guarded([] { new T(); });
}
template <class T>
void destroy(T*& global) {
    // The global still points to the window while its destructor runs and becomes null only
    // afterwards; a window that was never created is skipped.
    T* w = global;
    if (!w) return;
    vapp::guarded([w] { delete w; });
    global = nullptr;
}
}  // namespace

void createWindows() {
    vapp::resetTerminated();
    create<TForm1>();
    create<TForm2>();
    create<TMenu2>();
    create<TForm19>();
    create<TForm14>();
    create<TForm15>();
    create<TForm16>();
    create<TForm3>();
    create<TForm10>();
    create<TForm17>();
    create<TForm1F>();
    create<TForm5>();
    create<TForm8>();
    create<TForm9>();
    create<TForm4>();
    create<TForm2z>();
    create<TAvisos>();
}

void destroyWindows() {
    // The tools window's place is taken while it still exists (settings lines 2 and 3).
    if (Form1 && Form2) {
        Form1->ToolsLeftAtExit = Form2->x();
        Form1->ToolsTopAtExit = Form2->y();
        // Marks the two coordinates above as really taken; it stays untouched when either window
        // is missing.
        Form1->ToolsPlaceTaken = true;
    }
    destroy(Avisos);
    destroy(Form2z);
    destroy(Form4);
    destroy(Form9);
    destroy(Form8);
    destroy(Form5);
    destroy(Form1F);
    destroy(Form17);
    destroy(Form10);
    destroy(Form3);
    destroy(Form16);
    destroy(Form15);
    destroy(Form14);
    destroy(Form19);
    destroy(Menu2);
    destroy(Form2);
    destroy(Form1);
}
}  // namespace vprogram
