// What the catalogue file can keep: the code page, the lines and their length.
#include "styles/CatalogueText.h"

#include "model/xml/TextEncoding.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Checks whether a text fits on one line of the catalogue file and, if it does not, words the
// reason. The checks of single texts and of a whole style all end in Why, which gives the first
// obstacle it meets or an empty string; CatalogueTextProblem then puts the kind and the text
// itself in front. The kind decides both the wording and the length limit, since the key written
// before the text uses up part of the line.
std::size_t KeyLength(CatalogueTextKind kind) {
    switch (kind) {
    case CatalogueTextKind::kStyleName:
        return kStyleNameKey.size();
    case CatalogueTextKind::kScorePath:
    case CatalogueTextKind::kScoreFolder:
        // The longer key counts, so a path accepted as a test score still fits when it becomes a
        // training score.
        return std::max(kTrainingScoreKey.size(), kTestScoreKey.size());
    case CatalogueTextKind::kFileName:
        break;
    }
    // The kind does not say which slot the file belongs to, so the longest key has to serve for
    // all of them.
    std::size_t longest = 0;
    for (const std::string_view key : kStyleFileKeys) {
        longest = std::max(longest, key.size());
    }
    return longest;
}

const char* Subject(CatalogueTextKind kind) {
    switch (kind) {
    case CatalogueTextKind::kStyleName:
        return "style name";
    case CatalogueTextKind::kScorePath:
        return "score";
    case CatalogueTextKind::kScoreFolder:
        return "score folder";
    case CatalogueTextKind::kFileName:
        break;
    }
    return "file";
}

std::string Hex(const char* format, unsigned value) {
    std::array<char, 16> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return buffer.data();
}

/// The characters of text that is well-formed UTF-8 throughout: one per byte that continues none.
std::size_t CharacterCount(std::string_view text) {
    // The top two bits of a continuation byte are 10, so "ü" (C3 BC) counts once: C3 is counted
    // and BC is passed over.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

/// Why the catalogue cannot keep the text, in words that follow its name; empty when it can.
std::string Why(std::string_view text, CatalogueTextKind kind) {
    const std::size_t unheld = FindNonWindows1252(text);
    const std::size_t lineBreak = text.find('\n');
    // The obstacle that comes first in the text is reported. Without a line break find gives npos,
    // which is below no position, so the test fails.
    if (lineBreak < unheld) {
        return "the list keeps one text a line, and it holds a line break (U+000A)";
    }
    if (unheld < text.size()) {
        std::size_t end = unheld;
        // DecodeUtf8 moves `end` past the character, so the message can quote all of its bytes.
        if (const std::optional<char32_t> c = DecodeUtf8(text, end)) {
            return "the list is written in the Windows-1252 code page, which has no character \"" +
                   std::string(text.substr(unheld, end - unheld)) + "\" (" +
                   Hex("U+%04X", static_cast<unsigned>(*c)) + ")";
        }
        return "its byte " + Hex("0x%02X", static_cast<unsigned char>(text[unheld])) +
               " begins no UTF-8 character";
    }
    // Characters are counted rather than bytes because each takes one byte in Windows-1252. The
    // checks above must come first, as the count needs well-formed text.
    const std::size_t length = CharacterCount(text);
    if (length > MaxCatalogueTextLength(kind)) {
        return "it has " + std::to_string(length) + " characters, and the list keeps at most " +
               std::to_string(MaxCatalogueTextLength(kind)) + " for a " + Subject(kind);
    }
    return {};
}

} // namespace

// A style name may have 499 - 4 - 1 = 494 characters, a score path 499 - 14 - 1 = 484.
std::size_t MaxCatalogueTextLength(CatalogueTextKind kind) {
    // The key, a tab and the text fill at most one piece: a line end that arrives as the next piece makes
    // an empty line, which is skipped.
    return kCatalogueLineBytes - KeyLength(kind) - 1;
}

std::optional<std::string> CatalogueTextProblem(std::string_view text, CatalogueTextKind kind) {
    const std::string why = Why(text, kind);
    if (why.empty()) {
        return std::nullopt;
    }
    return std::string("the ") + Subject(kind) + " \"" + std::string(text) +
           "\" cannot be kept in the style list: " + why;
}

std::optional<std::string> CatalogueTextRefusal(std::string_view text, CatalogueTextKind kind) {
    std::optional<std::string> problem = CatalogueTextProblem(text, kind);
    return problem ? std::optional<std::string>(platform::AsSentence(*problem)) : std::nullopt;
}

std::optional<std::string> StyleTextProblem(const StilEintrag& style) {
    if (std::optional<std::string> problem =
            CatalogueTextProblem(style.name, CatalogueTextKind::kStyleName)) {
        return problem;
    }
    for (const SortStringArray* scores : {&style.trainingScores, &style.testScores}) {
        for (const std::string& score : *scores) {
            if (std::optional<std::string> problem =
                    CatalogueTextProblem(score, CatalogueTextKind::kScorePath)) {
                return problem;
            }
        }
    }
    // Slots that name no file hold empty strings, which pass.
    for (const std::string& file : style.files) {
        if (std::optional<std::string> problem = CatalogueTextProblem(file, CatalogueTextKind::kFileName)) {
            return problem;
        }
    }
    return std::nullopt;
}
