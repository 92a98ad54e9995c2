// The typewriter effect of the text box: the same text whatever the delay, and
// without a delay the text goes in at once and is shown by the frame's end or
// the run's end.
#include <gtest/gtest.h>

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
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

// The text the box's view held at its last paint.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QPlainTextEdit* box) : box_(box) { box->viewport()->installEventFilter(this); }
    ~PaintWatch() override { box_->viewport()->removeEventFilter(this); }
    std::string lastPainted;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
            lastPainted = vtext::fromQ(box_->toPlainText());
        }
        return false;
    }

private:
    QPlainTextEdit* box_;
};

TEST_F(TypewriterTest, TextWithoutDelayIsShownByTheFrameAndTheRunsEnd) {
    std::string script, shown;
    for (int block = 0; block < 6; ++block) {
        const std::string words = "bloco " + std::to_string(block) + " com algumas palavras";
        script += "'" + words + "\xA7\xA7'\r\n";
        shown += words + "\n\n";
    }
    vtest::AdventureSpec adv;
    adv.scripts = {{"pagina", script}};
    vtest::writeAdventure(programDir(), adv);
    TForm1& f = *Form1;
    f.LoadAdventure(adv.name);
    f.show();
    f.Abok0->show();
    Form3->SetupMode("0");
    f.TypeDelay = 0;
    vapp::processMessages();

    ASSERT_TRUE(f.MsgMd0->isVisible());
    PaintWatch watch(f.MsgMd0);
    f.RunScript("pagina", -1);
    EXPECT_EQ(vtext::fromQ(f.MsgMd0->toPlainText()), shown);
    EXPECT_GT(watch.paints, 0);
    EXPECT_EQ(watch.lastPainted, shown);
    EXPECT_TRUE(f.MsgMd0->viewport()->updatesEnabled());

    // Outside a run, the events of the next frame show what came meanwhile.
    f.MsgMd0->clear();
    f.PrintText("um ");
    f.PrintText("dois");
    vapp::sleepResponsive(60);
    EXPECT_EQ(watch.lastPainted, "um dois");
    EXPECT_TRUE(f.MsgMd0->viewport()->updatesEnabled());
    f.hide();
}

}  // namespace
