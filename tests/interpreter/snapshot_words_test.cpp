// Snapshots as JPEG files inside the adventure folder, and running another
// program while the windows keep working.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <sys/stat.h>

#include "common/errors.h"
#include "common/paths.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/jpeg.h"
#include "platform/shell.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"

namespace {

class SnapshotTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        open();
        Form1->Modelo = "1";
        Form1->Tela->bitmap().setSize(32, 24);
        Form1->Tela->bitmap().fill(0x0000FF);
        Form1->ScreenBmp->setSize(16, 8);
        Form1->ScreenBmp->fill(0xFF0000);
    }
    bool exists(const std::string& name) const { return vpath::fileExists(advDir() + name); }
};

}  // namespace

TEST_F(SnapshotTest, SnapshotNamesAndPictures) {
    exec("getfoto");
    ASSERT_TRUE(exists("foto.jpg"));
    Bitmap shot;
    vjpeg::loadFromFile(advDir() + "foto.jpg", shot);
    EXPECT_EQ(shot.width(), 32);

    Form1->Registers[7] = "cena";
    exec("tirafoto 7,buf");
    ASSERT_TRUE(exists("cena.jpg"));
    vjpeg::loadFromFile(advDir() + "cena.jpg", shot);
    EXPECT_EQ(shot.width(), 16);

    const struct {
        const char* value;
        const char* file;
    } names[] = {{"cena.png", "cena.png.jpg"}, {"cena.jpg.old", "cena.jpg.jpg"}, {"x.jpeg", "x.jpeg.jpg"}};
    for (const auto& n : names) {
        Form1->Registers[7] = n.value;
        exec("getfoto 7");
        EXPECT_TRUE(exists(n.file)) << n.value;
    }

    // Modes without a picture and other surfaces write nothing.
    Form1->Registers[7] = "nada";
    exec("getfoto 7,xyz");
    Form1->Modelo = "0";
    exec("getfoto 7");
    Form1->Modelo = "2";
    exec("getfoto 7,buf");
    EXPECT_FALSE(exists("nada.jpg"));

    // A name that leads out of the adventure folder is the file error.
    Form1->Modelo = "1";
    Form1->Registers[7] = "../fora";
    EXPECT_THROW(exec("getfoto 7"), EFOpenError);
    EXPECT_FALSE(vpath::fileExists(advDir() + "../fora.jpg"));
}

