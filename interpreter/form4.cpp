/*
 * Builds a one-page notebook holding a read-only, unwrapped list, and keeps the global pointer on
 * the latest such window until that window is destroyed.
 */
#include "interpreter/form4.h"

#include <QFont>

TForm4* Form4 = nullptr;

TForm4::TForm4() : Form("Form4") {
    Form4 = this;
    Abook = new Notebook(this, "Abook");
    QWidget* page = Abook->addPage("Default");
    Erros = new QPlainTextEdit(page);
    Erros->setObjectName("Erros");
    Erros->setReadOnly(true);
    Erros->setLineWrapMode(QPlainTextEdit::NoWrap);
    Erros->setFont(QFont(QStringLiteral("Courier New")));
}

TForm4::~TForm4() {
    if (Form4 == this) Form4 = nullptr;
}
