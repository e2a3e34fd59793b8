// The window code's pieces that run before any Qt application exists: text for drawing, and the
// music font, which is not read without an application.
#include "model/ui/MusicFont.h"
#include "model/ui/ToWideString.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>

namespace {

// Each byte that cannot be part of a well-formed sequence becomes its own U+FFFD: the overlong C0
// AF gives two, the encoded surrogate ED A0 80 three.
TEST(ToWideStringTest, Utf8BecomesUtf16AndABadByteAReplacementCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::u16string wide;
    };
    // Some literals are split because a hex escape takes in every hex digit after it: written in
    // one piece, \x9F and the letter e would be read as one number.
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII", "Choral 1", u"Choral 1"},
        {"umlauts",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         u"Gr\u00FC\u00DF"
         "e"},
        {"beyond the basic plane", "\xF0\x9D\x84\x9E", u"\U0001D11E"},
        {"a stray byte",
         "a\xFF"
         "b",
         u"a\uFFFD"
         "b"},
        {"a cut sequence", "a\xC3", u"a\uFFFD"},
        {"an overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"a surrogate encoded", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"Windows-1252 bytes", "caf\xE9 \x80", u"caf\uFFFD \uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToWideString(c.text), c.wide) << c.name;
    }
}

// An unread font still has to answer calls: Outline returns null for a glyph, so a caller must
// check the pointer before drawing.
TEST(MusicFontWithoutApplicationTest, IsNotReadAndCannotBeUsed) {
    const MusicFont font(QStringLiteral("/nonexistent/bravura.otf"));
    EXPECT_FALSE(font.IsLoaded());
    EXPECT_EQ(font.Outline(0xE050), nullptr);
    EXPECT_FALSE(ShippedMusicFont().IsLoaded());
}

} // namespace
