// Floating script window 1, which also carries the multiplayer chat. Its
// drawing surface is Surface, its visible picture Imp (inside the panel Pan),
// and its hot areas are the slots kLinksJn1 of TForm1::Links.
#pragma once
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <memory>
#include <string>

#include "platform/http.h"
#include "player/floating.h"

class TForm14 : public FloatingWindow {
public:
    TForm14();
    ~TForm14() override;

    // The lines of a script run by a click of this window.
    Lines ClickLines;
    // Runs the script Name once with the window's click lines (nothing when
    // its file does not exist).
    void RunScriptOnce(const std::string& Name);
    // The chat's poll, 2,000 ms, stopped at start and with the window's timer;
    // ticks while the program is active.
    Timer Chatter{2000, true};
    void StopTimers() override;

    // --- Multiplayer chat (chat.cpp) -----------------------------------------------
    // The controls are made on first use of the chat, so creating the windows
    // stays cheap; until then they are null.
    QWidget* Chat = nullptr;       // panel, hidden at start
    QListWidget* Parts = nullptr;  // the group's players, sorted
    QTextEdit* Texto = nullptr;    // messages received and error lines, read-only
    QLineEdit* Frase = nullptr;    // the line being typed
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

protected:
    // "*" + a script name starts a fresh run of it on the main window; any
    // other link runs quietly with the window's click lines.
    void RunLink(const std::string& link) override;

private:
    std::unique_ptr<HttpClient> chatHttp_;
};

extern TForm14* Form14;
