// The video player: Qt Multimedia, created on first use.
#pragma once
#include <QWidget>
#include <functional>
#include <string>

class QMediaPlayer;
class QVideoWidget;

class VideoPlayer : public QWidget {
public:
    explicit VideoPlayer(QWidget* parent = nullptr);
    ~VideoPlayer() override;
    void open(const std::string& file);
    void play();
    void stop();
    // Stops the video and closes its media.
    void stopAndClose();
    bool playing() const;
    // Fired when the media reaches its end.
    std::function<void()> onEnd;

private:
    QMediaPlayer* player_ = nullptr;
    QVideoWidget* widget_ = nullptr;
};
