// What the catalogue file "Stilliste.txt" can keep: texts it writes in the Windows-1252 code page, one
// after its key on a line of its own, and reads back as they were.
#pragma once

#include "styles/StilEintrag.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// The reader takes a line in pieces of at most this many bytes, its line end counted: the rest of a
/// longer line arrives as a line of its own.
inline constexpr std::size_t kCatalogueLineBytes = 499;

/// The keys of the texts a user gives a style (the file keys are kStyleFileKeys).
inline constexpr std::string_view kStyleNameKey = "Name";
inline constexpr std::string_view kTrainingScoreKey = "Trainingsdatei";
inline constexpr std::string_view kTestScoreKey = "Testdatei";

/// What a text is to the catalogue: which keys it stands after, and how a message names it.
enum class CatalogueTextKind {
    kStyleName,
    kScorePath,   ///< a training or test score (a score may change from one to the other)
    kScoreFolder, ///< the folder an import puts scores into, the start of their paths
    kFileName,    ///< a pattern, network or statistics file of the networks folder
};

/// The most characters a text of `kind` may have so that its line is read whole.
std::size_t MaxCatalogueTextLength(CatalogueTextKind kind);

/// Why the catalogue cannot keep `text` so that it reads back the same, as a clause naming the text and
/// the first character it cannot hold: "the style name \"Хорал\" cannot be kept in the style list: its
/// character \"Х\" (U+0425) is not one of the Windows-1252 code page the list is written in"; also a line
/// break, a byte that is no UTF-8 and a text too long for its line. Nothing when it can keep it.
std::optional<std::string> CatalogueTextProblem(std::string_view text, CatalogueTextKind kind);

/// CatalogueTextProblem as a sentence of its own, for a message box.
std::optional<std::string> CatalogueTextRefusal(std::string_view text, CatalogueTextKind kind);

/// The first text of `style` the catalogue cannot keep (its name, its training scores, its test scores,
/// its file names, in the order the file holds them), as CatalogueTextProblem names it; nothing when it
/// keeps them all.
std::optional<std::string> StyleTextProblem(const StilEintrag& style);
