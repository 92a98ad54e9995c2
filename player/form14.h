// Floating script window 1 (with the multiplayer chat).
#pragma once
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <memory>
#include <string>

#include "platform/form.h"
#include "platform/http.h"
#include "platform/timer.h"

class TForm14 : public Form {
public:
    TForm14();
    ~TForm14() override;

    // --- Multiplayer chat (chat.cpp) -----------------------------------------------
    // The controls are made on first use of the chat, so creating the windows
    // stays cheap; until then they are null.
    QWidget* Chat = nullptr;       // panel, hidden at start
    QListWidget* Parts = nullptr;  // the group's players, sorted
    QTextEdit* Texto = nullptr;    // messages received and error lines, read-only
    QLineEdit* Frase = nullptr;    // the line being typed
    // The poll, 2,000 ms, stopped at start; ticks while the program is active.
    std::unique_ptr<Timer> Chatter;
    // The chat's own HTTP client.
    HttpClient& Http();
    void SetHttpHeaders();
    void CreateChat();

    void ChatOn();
    void ChatOff();
    // Layout: x, y, width, height, input-line height, poll seconds (texts).
    void ChatLayout(const std::string& x, const std::string& y, const std::string& w, const std::string& h,
                    const std::string& inputHeight, const std::string& seconds);
    // Enter in the input line: posts the line to the group.
    void FraseKeyPress();
    // One poll: the player list and the new messages.
    void ChatterTimer();

private:
    std::unique_ptr<HttpClient> chatHttp_;
};

extern TForm14* Form14;
