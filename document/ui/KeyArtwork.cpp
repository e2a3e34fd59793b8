// Reading the key page's pictures from the program data folder.
#include "document/ui/KeyArtwork.h"

#include "platform/Folders.h"

namespace {

// Builds the paths of the key page's pictures and loads them all in one call; a failed load is not
// reported, it only leaves that pixmap null.
QString KeysFolder() {
    return QString::fromStdString((platform::ProgramDataFolder() / "keys").string()) + QLatin1Char('/');
}

} // namespace

QString CircleOfFifthsName() {
    return QStringLiteral("circle-of-fifths.png");
}

QString HighlightedKeyName(int index) {
    // The index is padded to two digits: 3 gives key-03.png, 14 gives key-14.png.
    return QStringLiteral("key-%1.png").arg(index, 2, 10, QLatin1Char('0'));
}

KeyArtwork LoadKeyArtwork() {
    const QString folder = KeysFolder();
    KeyArtwork artwork;
    artwork.circle.load(folder + CircleOfFifthsName());
    for (int i = 0; i < kKeyButtonCount; ++i) {
        artwork.highlighted[static_cast<std::size_t>(i)].load(folder + HighlightedKeyName(i));
    }
    return artwork;
}
