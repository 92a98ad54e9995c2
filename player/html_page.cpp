#include "player/form1.h"

void TForm1::BeginHtmlPage(Lines& page) { page.clear(); }
void TForm1::AddTextWithLinks(const std::string&) {}
void TForm1::LoadHtmlIntoBrowser(WebView*, const std::string&) {}
void TForm1::ShowBlankPage(const std::string&) {}
void TForm1::FocusWebPage() {}
void TForm1::WebBNavigateComplete2(const std::string&) {}
void TForm1::PresentHtmlPage() {}
