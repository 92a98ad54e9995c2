// The typewriter effect of the text box: the same text whatever the delay, and
// without a delay the text goes in at once.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextDocument>

#include "common/text.h"
#include "player/form1.h"
#include "tests/support.h"

namespace {

using TypewriterTest = ProgramTest;

TEST_F(TypewriterTest, WritesTheSameTextWithAndWithoutDelay) {
    TForm1& f = *Form1;
    f.Abok0->setActivePage("0");
    f.show();
    f.ScrollMode.clear();
    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "palavra ";
    const struct {
        int delay;
        std::string before, text, after;
    } cases[] = {
        {0, "", "", ""},
        {0, "x\n", W("não\r\nlinha\rfim\n"), W("x\nnão\nlinha\nfim\n")},
        {0, "", longText, longText},
        {2, "antes ", W("ação\r\n, fim"), W("antes ação\n, fim")},
        {1, "", longText.substr(0, 40), longText.substr(0, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        f.TypeDelay = c.delay;
        f.MsgMd0->setPlainText(vtext::toQ(c.before));
        int changes = 0;
        const auto conn = QObject::connect(f.MsgMd0->document(), &QTextDocument::contentsChange,
                                           [&](int, int, int added) { changes += added > 0; });
        f.PrintText(c.text);
        QObject::disconnect(conn);
        EXPECT_EQ(vtext::fromQ(f.MsgMd0->toPlainText()), c.after);
        // Without a delay there is one insert; an empty text inserts nothing.
        if (c.delay == 0) {
            EXPECT_EQ(changes, c.text.empty() ? 0 : 1);
        }
    }
    f.hide();
}

}  // namespace
