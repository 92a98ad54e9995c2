/*
 * Plays media through a QMediaPlayer whose frames arrive at a video sink, are kept as one image
 * and are painted by the widget itself. Each valid frame replaces the kept one and requests a
 * repaint, so painting uses only the latest. A transparent child covers the widget and passes
 * mouse input to the handlers. State changes and errors are queued, so their handlers run later
 * from the event loop.
 */
#include "platform/video.h"

#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>

#include "common/text.h"
#include "platform/app.h"

namespace {

// Any other button, such as a side button, also counts as 0.
int buttonOf(Qt::MouseButton b) { return b == Qt::RightButton ? 1 : (b == Qt::MiddleButton ? 2 : 0); }

// Takes the mouse over the video and hands it to the player's handlers.
class VideoLayer : public QWidget {
public:
    explicit VideoLayer(VideoPlayer* owner) : QWidget(owner), owner_(owner) {
        // Without tracking, moves would arrive only while a button is held.
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        if (owner_->onMouseMove) vapp::guarded([&] { owner_->onMouseMove(p.x(), p.y()); });
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        if (owner_->onMouseDown) vapp::guarded([&] { owner_->onMouseDown(p.x(), p.y(), buttonOf(e->button())); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        if (owner_->onMouseUp) vapp::guarded([&] { owner_->onMouseUp(p.x(), p.y(), buttonOf(e->button())); });
    }

private:
    VideoPlayer* owner_;
};

}  // namespace

VideoPlayer::VideoPlayer(QWidget* parent) : QWidget(parent) {
    // Debian's GStreamer set lacks the decoders; Qt's FFmpeg back end plays
    // the usual files by itself. The back end is chosen at the first player.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    player_ = new QMediaPlayer(this);
    sink_ = new QVideoSink(this);
    player_->setVideoSink(sink_);
    QObject::connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
        // An invalid frame is skipped, so the last picture stays until opening or closing media
        // clears it.
        if (!f.isValid()) return;
        frame_ = f.toImage();
        ++framesShown_;
        update();
    });
    QObject::connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        // Captured by value: a handler gets the state of its own change even if another follows
        // before it runs.
        const int state = s == QMediaPlayer::PlayingState ? Playing : s == QMediaPlayer::PausedState ? Paused : Stopped;
        // The handlers may start or close media: they run after this signal.
        QMetaObject::invokeMethod(
            this, [this, state] { if (onPlayStateChange) vapp::guarded([&] { onPlayStateChange(state); }); },
            Qt::QueuedConnection);
    });
    QObject::connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        // Copied now, since the signal's text may be gone when the queued call runs.
        const std::string message = vtext::fromQ(text);
        QMetaObject::invokeMethod(
            this, [this, message] { if (onError) vapp::guarded([&] { onError(message); }); }, Qt::QueuedConnection);
    });
    Layer = new VideoLayer(this);
    Layer->setObjectName("Layer");
    Layer->setGeometry(rect());
    Layer->raise();
}

VideoPlayer::~VideoPlayer() {
    // No handler runs while the player goes.
    onPlayStateChange = nullptr;
    onError = nullptr;
    // Stopping may still queue a state change; Qt drops it once this object is destroyed.
    player_->stop();
}

void VideoPlayer::open(const std::string& file) {
    // Until the new media delivers a frame, a repaint shows black instead of the old picture.
    frame_ = QImage();
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
}

void VideoPlayer::openUrl(const std::string& address) {
    frame_ = QImage();
    player_->setSource(QUrl(vtext::toQ(address), QUrl::TolerantMode));
}

void VideoPlayer::play() {
    // Undoes the double rate that fastForward leaves set.
    player_->setPlaybackRate(1.0);
    player_->play();
}
void VideoPlayer::pause() { player_->pause(); }
void VideoPlayer::stop() { player_->stop(); }
void VideoPlayer::stopAndClose() {
    player_->stop();
    player_->setSource(QUrl());
    frame_ = QImage();
    update();
}
void VideoPlayer::fastForward() {
    player_->setPlaybackRate(2.0);
    player_->play();
}
// From 12 s this goes to 7 s; from 3.2 s the result would be negative, so it is held at 0.
void VideoPlayer::fastReverse() {
    // Backward play is not offered by every back end: a step of five seconds back.
    player_->setPosition(std::max<qint64>(0, player_->position() - 5000));
    player_->play();
}
bool VideoPlayer::playing() const { return player_->playbackState() == QMediaPlayer::PlayingState; }
double VideoPlayer::position() const { return static_cast<double>(player_->position()) / 1000.0; }

void VideoPlayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!frame_.isNull()) p.drawImage(rect(), frame_);
}

// The layer is in no layout, so it must follow each resize to cover the whole video.
void VideoPlayer::resizeEvent(QResizeEvent*) { Layer->setGeometry(rect()); }
