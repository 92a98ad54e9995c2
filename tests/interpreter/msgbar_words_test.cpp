// Scroll bars of the message area, set by scripts run through the runner.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <string>

#include "platform/message_area.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"

namespace {

// Runs small scripts that set the message area's bars, then checks which bars show, how far they
// scroll and what is painted. The fixture stores each script under a name, and the tests run them
// by that name through RunScript. All runs in a test act on the same message area, so each script
// starts from the bars and text the one before it left, and the order of calls matters. The text
// built here has thirty lines, 0 to 29: the first set by msg=, the others added by linefeed and
// msg+ pairs.
std::string longText() {
    std::string s = "msg= linha 0\r\n";
    for (int i = 1; i < 30; ++i) s += "linefeed\r\nmsg+ linha " + std::to_string(i) + "\r\n";
    return s;
}

class MsgBarTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        // "vazio" gives no word at all, "outra" gives two words outside the accepted four, and
        // "tira" fills the text while both bars are on and removes them only afterwards.
        advSpec.scripts = {{"no", "msgbar= no\r\n"},       {"hrz", "msgbar= hrz\r\n"},
                           {"vrt", "msgbar= vrt\r\n"},     {"both", "msgbar= both\r\n"},
                           {"vazio", "msgbar=\r\n"},       {"outra", "msgbar= VRT\r\nmsgbar= sim\r\n"},
                           {"texto", "setmode= 1\r\n" + longText()},
                           {"largo", "setmode= 1\r\nmsg= " + std::string(300, 'w') + "\r\n"},
                           {"tira", "setmode= 1\r\nmsgbar= both\r\n" + longText() + "msgbar= no\r\n"}};
        open(advSpec);
        // At 60 pixels high the thirty lines cannot all fit, which gives the vertical bar a range
        // to scroll.
        Form1->Msg->setGeometry(0, 0, 300, 60);
    }
    MessageArea& msg() { return *Form1->Msg; }
    // isHidden reads the bar's own state, so the answer holds even when the window around it was
    // never shown.
    bool hShown() { return !msg().horizontalScrollBar()->isHidden(); }
    bool vShown() { return !msg().verticalScrollBar()->isHidden(); }
};

}  // namespace

TEST_F(MsgBarTest, EachWordSetsItsBars) {
    struct Case {
        const char* script;
        bool h, v;
    } cases[] = {{"both", true, true}, {"hrz", true, false}, {"vrt", false, true}, {"no", false, false},
                 {"both", true, true}, {"vazio", false, false}};
    // The second "both" turns the bars on again after "no", so that "vazio" has something to
    // remove.
    for (const Case& c : cases) {
        Form1->RunScript(c.script, -1);
        EXPECT_EQ(hShown(), c.h) << c.script;
        EXPECT_EQ(vShown(), c.v) << c.script;
    }
    // Another word, even in capitals, leaves the bars as they are.
    Form1->RunScript("vrt", -1);
    Form1->RunScript("outra", -1);
    EXPECT_EQ(msg().scrollBars(), MessageArea::Bars::Vertical);
    EXPECT_TRUE(vShown());
    EXPECT_FALSE(hShown());
}

TEST_F(MsgBarTest, LongTextScrollsUnderTheVerticalBar) {
    Form1->RunScript("vrt", -1);
    Form1->RunScript("texto", -1);
    MessageArea& m = msg();
    QScrollBar& bar = *m.verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    EXPECT_TRUE(bar.isEnabled());
    // Lines added to the text keep the newest in sight.
    EXPECT_EQ(bar.value(), bar.maximum());

    // The bar's own strip stays out of the pictures, because its thumb moves with the value and
    // would break the pixel comparison.
    const int viewW = m.width() - bar.width();
    bar.setValue(0);
    const QImage top = m.grab(QRect(0, 0, viewW, m.height())).toImage();
    // One step is one line.
    const int step = m.fontMetrics().lineSpacing();
    // A step as high as the view would leave no rows shared by the two pictures, and the loop
    // below would compare nothing.
    ASSERT_LT(step, m.height());
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The bar counts lines and not pixels: the value goes from 0 to 1 while the picture moves by a
    // whole line spacing.
    EXPECT_EQ(bar.value(), 1);
    const QImage moved = m.grab(QRect(0, 0, viewW, m.height())).toImage();
    ASSERT_NE(top, moved);
    // The text moved up by exactly the step.
    for (int y = 0; y + step < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x)
            ASSERT_EQ(moved.pixel(x, y), top.pixel(x, y + step)) << x << "," << y;

    // A new text starts at the top; a short one leaves nothing to scroll.
    m.setText("curta");
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.maximum(), 0);
    EXPECT_FALSE(bar.isEnabled());
}

TEST_F(MsgBarTest, TheHorizontalBarKeepsLongLinesWhole) {
    Form1->RunScript("hrz", -1);
    Form1->RunScript("largo", -1);
    EXPECT_EQ(msg().verticalScrollBar()->maximum(), 0);
    QScrollBar& bar = *msg().horizontalScrollBar();
    EXPECT_GT(bar.maximum(), msg().width());
    const QImage left = msg().grab().toImage();
    bar.setValue(bar.maximum());
    EXPECT_NE(msg().grab().toImage(), left);
}

TEST_F(MsgBarTest, WithoutBarsItPaintsAsALabel) {
    Form1->RunScript("tira", -1);
    MessageArea& m = msg();
    ASSERT_FALSE(m.text().isEmpty());
    // The label copies every setting that affects painting, size included, so a differing pixel
    // can only come from how the message area paints.
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(m.wordWrap());
    plain.setAlignment(m.alignment());
    plain.setFont(m.font());
    plain.setPalette(m.palette());
    plain.setAutoFillBackground(m.autoFillBackground());
    plain.resize(m.size());
    plain.setText(m.text());
    EXPECT_EQ(m.grab().toImage(), plain.grab().toImage());
}
