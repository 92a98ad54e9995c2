// The launcher's script check over the tools window's editor.
#include <QTextBlock>

#include "common/lines.h"
#include "common/text.h"
#include "platform/form.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/menu2.h"
#include "tools/syntax_check.h"

void TMenu2::Short20Click() {
    TForm2& t = *Form2;
    t.Msg->setText(vtext::toQ(W("Verificando a sintaxe das instruções...")));
    t.Msg->repaint();
    Form::bringToFront(&t);
    t.Abook->setActivePage("Script");

    // A missing keyword file stops here with the file's open error.
    const Lines words = vlines::load(Form1->ExeDir + "sintax.txt");
    const Lines script = EditorLines(t.Fonte);
    const vsyntax::Result r = vsyntax::check(script, words);
    if (r.kind != vsyntax::Result::UnknownWord) {
        t.Msg->setText(vtext::toQ("Verificando labels..."));
        t.Msg->repaint();
    }
    t.Msg->setText(vtext::toQ(vsyntax::message(r)));
    if (r.kind == vsyntax::Result::Clean) return;

    // The whole reported line is selected and scrolled into view.
    const QTextBlock block = t.Fonte->document()->findBlockByNumber(r.line);
    if (!block.isValid()) return;
    QTextCursor c(t.Fonte->document());
    c.setPosition(block.position());
    c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    t.Fonte->setTextCursor(c);
    t.Fonte->ensureCursorVisible();
    t.CaretLine = t.Fonte->textCursor().blockNumber();
}
