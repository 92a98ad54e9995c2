/*
 * Screen helpers working on the main form's state: page height limit, message area, picture lookup
 * and marker conversion.
 */
#include "interpreter/screen_support.h"

#include "common/paths.h"
#include "common/text.h"
#include "platform/file_looks.h"
#include "player/form1.h"

namespace vscreen {

int maxPageHeight() { return vpicture::maxHeightFor(Form1->TelMod3.width()); }

void addMessageLine(const std::string& text) {
    QString shown = Form1->Msg->text();
    // Starts a new line only when the old text lacks one: "a" plus "b" gives "a", "b", each ended
    // by a line break.
    if (!shown.isEmpty() && !shown.endsWith(QLatin1Char('\n'))) shown += QLatin1Char('\n');
    shown += vtext::toQ(text);
    shown += QLatin1Char('\n');
    Form1->Msg->setText(shown);
}

bool pictureExists(const std::string& file) {
    const std::string& folder = Form1->ImageDir;
    // The folder test comes before the disk is asked about the joined path.
    return !file.empty() && vlook::inside(folder, file) && vlook::fileHere(folder + file);
}

void convertMarkers(std::string& text, bool section) {
    for (char marker : {kSection, '~', '^'}) {
        if (marker == kSection && !section) continue;
        // Each pass works on the previous marker's output.
        if (text.find(marker) != std::string::npos) text = Form1->ConvertSpecialChars(marker, text);
    }
}

}  // namespace vscreen
