#include "platform/video.h"

#include <QMediaPlayer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include "common/paths.h"
#include "platform/app.h"

VideoPlayer::VideoPlayer(QWidget* parent) : QWidget(parent) {
    player_ = new QMediaPlayer(this);
    widget_ = new QVideoWidget(this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(widget_);
    player_->setVideoOutput(widget_);
    // The end comes from the media status, not from the position.
    QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia && onEnd) vapp::guarded(onEnd);
    });
    hide();
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::open(const std::string& file) {
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(vpath::resolve(file))));
}
void VideoPlayer::play() { player_->play(); }
void VideoPlayer::stop() { player_->stop(); }
void VideoPlayer::stopAndClose() {
    player_->stop();
    player_->setSource(QUrl());
}
bool VideoPlayer::playing() const { return player_->playbackState() == QMediaPlayer::PlayingState; }
