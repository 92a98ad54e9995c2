// The video player: Qt Multimedia, created on first use. The frames are drawn
// by this widget itself (stretched to fit), so that the transparent layer
// above them takes the mouse wherever the video shows.
#pragma once
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

class QMediaPlayer;
class QVideoSink;

class VideoPlayer : public QWidget {
public:
    explicit VideoPlayer(QWidget* parent = nullptr);
    ~VideoPlayer() override;

    // A file of the file system (already resolved) or an address.
    void open(const std::string& file);
    void openUrl(const std::string& address);
    void play();
    void pause();
    void stop();
    // Stops the video and closes its media.
    void stopAndClose();
    void fastForward();
    void fastReverse();
    bool playing() const;
    // Seconds from the start of the media.
    double position() const;
    // The frame shown last (null before the first).
    const QImage& frame() const { return frame_; }
    int framesShown() const { return framesShown_; }

    // Play states as the scripts' video events number them.
    enum State { Undefined = 0, Stopped = 1, Paused = 2, Playing = 3 };
    // A change of play state, delivered from the event loop (never inside the
    // call that caused it).
    std::function<void(int state)> onPlayStateChange;
    // The media could not be played: the player's message.
    std::function<void(const std::string& message)> onError;

    // The transparent layer above the picture; its mouse events (x, y in
    // pixels of the player; button 0 left, 1 right, 2 middle).
    QWidget* Layer = nullptr;
    std::function<void(int x, int y)> onMouseMove;
    std::function<void(int x, int y, int button)> onMouseDown, onMouseUp;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QMediaPlayer* player_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QImage frame_;
    int framesShown_ = 0;
};
