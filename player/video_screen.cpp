// The video screen: the player inside its panel over the screen, the hot areas
// of the screen usable through the layer above the video, and the end script
// when the video has stopped.
#include <utility>

#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/video.h"
#include "player/form1.h"
#include "player/links.h"

VideoPlayer* TForm1::Cine() {
    if (!cine_) {
        Palco = new QWidget(PanTel);
        Palco->setObjectName("Palco");
        Palco->hide();
        cine_ = new VideoPlayer(Palco);
        cine_->setObjectName("Cine");
        cine_->setGeometry(Palco->rect());
        cine_->show();
        // The player fills its panel whatever size the panel takes.
        struct Fill : QObject {
            VideoPlayer* player;
            explicit Fill(QObject* parent, VideoPlayer* p) : QObject(parent), player(p) {}
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Resize) player->setGeometry(static_cast<QWidget*>(o)->rect());
                return false;
            }
        };
        Palco->installEventFilter(new Fill(Palco, cine_));
        cine_->onMouseMove = [this](int x, int y) { CineMouseMove(x, y); };
        cine_->onMouseDown = [this](int x, int y, int button) { CineMouseDown(button, x, y); };
        cine_->onMouseUp = [this](int x, int y, int) { CineMouseUp(x, y); };
        cine_->onPlayStateChange = [this](int state) { CinePlayStateChange(state); };
        cine_->onError = [this](const std::string& message) { CineError(message); };
    }
    return cine_;
}

void TForm1::CineMouseMove(int x, int y) {
    HoverLink = HitTestLinks(Links, kLinksTel, x, y);
    QWidget* layer = Cine()->Layer;
    layer->setCursor(HoverLink < 0 ? Qt::ArrowCursor
                                   : CursorFromIndex(static_cast<unsigned char>(Links[HoverLink].CursorIdx)));
}

void TForm1::CineMouseDown(int, int x, int y) {
    ClickX = x;
    ClickY = y;
    if (HoverLink >= 0 && kLinksTel.contains(HoverLink)) Msg->setText(vtext::toQ(Links[HoverLink].Link));
}

void TForm1::CineMouseUp(int x, int y) {
    MouseCode = 0;
    if (HoverLink < 0 || !kLinksTel.contains(HoverLink)) return;
    // A copy: the run below may rewrite the slot.
    const TLink area = Links[HoverLink];
    ElemClickX = x - area.X;
    ElemClickY = y - area.Y;
    RunAreaLink(area.Link);
}

void TForm1::CinePlayStateChange(int newState) {
    // A video closed by "close" or by a fresh run has already hidden its panel:
    // only one that ended or was stopped while shown runs its end script.
    if (newState != VideoPlayer::Stopped || !Palco || Palco->isHidden()) return;
    Cine()->stopAndClose();
    Palco->hide();
    vapp::processMessages();
    // The name is taken before the run: an end script that starts another video
    // sets that video's end script, which must outlive this run.
    const std::string script = std::exchange(VideoEndScript, std::string());
    if (!script.empty()) RunScript(script, -1);
}

void TForm1::CineError(const std::string& message) {
    if (cine_) cine_->stopAndClose();
    if (Palco) Palco->hide();
    vapp::reportError(W("Erro ao tocar o vídeo: ") + message);
}
