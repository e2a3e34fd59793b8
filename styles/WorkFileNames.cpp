// The names of the files the program makes for its own work beside the styles' files.
#include "styles/WorkFileNames.h"

#include "platform/FileClaims.h"
#include "platform/FileSetReplacement.h"
#include "platform/SaveTarget.h"
#include "styles/Stilliste.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleFiles.h"

#include <algorithm>
#include <array>

namespace {

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

/// A temporary file beside its target, "<name>.tmp.<pid>.<n>" (platform/SaveTarget.cpp, made for
/// every save and by platform::TemporaryFile), also made beside another one ("….tmp.<pid>.<n>.tmp.<pid>
/// .<n>"). So are the import's staged files ("<name>.import.tmp.<pid>.<n>"), the originals it keeps
/// while it replaces them ("<name>.import-kept.tmp.<pid>.<n>"), a trained net being written
/// ("<name>.net.tmp.tmp.<pid>.<n>") and the catalogue being saved ("Stilliste.txt.tmp.<pid>.<n>"). The
/// sweeps remove those whose process has ended.
bool IsNumberedTemporary(std::string_view name) {
    constexpr std::string_view kMark = ".tmp.";
    const std::size_t at = name.rfind(kMark);
    if (at == std::string_view::npos || at == 0) {
        return false;
    }
    const std::string_view pair = name.substr(at + kMark.size());
    const std::size_t dot = pair.find('.');
    return dot != std::string_view::npos && AllDigits(pair.substr(0, dot)) && AllDigits(pair.substr(dot + 1));
}

/// The twin of a style's file (styles/StyleFiles.h): a trained net ("<name>.net.tmp") or an analysed
/// pattern file ("<name>.pat.tmp") waiting to be accepted or rejected, which the start removes when no
/// running program claims it; and what older versions staged an import in ("<name>.import.tmp").
bool IsTwin(std::string_view name) {
    const std::string_view suffix = kTwinSuffix;
    return name.size() > suffix.size() && name.ends_with(suffix);
}

/// The catalogue of styles in the networks folder, and the one inside a style file.
bool IsCatalogue(std::string_view name) {
    return name == Stilliste::kCatalogueFileName || name == kPackageCatalogueName;
}

/// The lock around changes of the catalogue.
bool IsCatalogueLock(std::string_view name) {
    return name == kCatalogueLockName;
}

struct Shape {
    bool (*matches)(std::string_view name);
    std::string_view what;
};

/// Every work file the program makes in the networks folder or a score folder, by its shape.
constexpr std::array<Shape, 6> kShapes = {{
    {platform::IsFileSetRecordName, "the record of a set of files it replaces"},
    {platform::IsClaimsFileName, "the list of files a running program claims"},
    {IsNumberedTemporary, "a temporary file"},
    {IsTwin, "the twin of a style's file that a training or an analysis writes"},
    {IsCatalogue, "a catalogue of styles"},
    {IsCatalogueLock, "the lock copies of the program take around a change of the catalogue"},
}};

} // namespace

std::optional<std::string_view> WorkFileShape(std::string_view name) {
    for (const Shape& shape : kShapes) {
        if (shape.matches(name)) {
            return shape.what;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> ImportPlaceWorkFile(std::string_view name) {
    return name == Stilliste::kCatalogueFileName ? std::nullopt : WorkFileShape(name);
}

std::size_t LongestWorkSuffix() {
    const std::size_t temporary = platform::LongestTemporaryNameSuffix();
    return std::max({std::string_view(kTwinSuffix).size() + temporary,
                     std::string_view(kImportStagingMark).size() + temporary,
                     platform::KeptMark(kImportStagingMark).size() + temporary,
                     platform::KeptMark(kStyleChangeMark).size() + temporary});
}

std::optional<std::string> PackageFileNameProblem(std::string_view name, PackageFileKind kind) {
    if (!IsSafeStyleFileName(name)) {
        return "is no plain file name";
    }
    if (const std::optional<std::string_view> shape = WorkFileShape(name)) {
        return "the program would take for a work file of its own (" + std::string(*shape) + ")";
    }
    if (kind == PackageFileKind::kNetwork && name.starts_with('.')) {
        return "starts with a dot, as no network's name does";
    }
    return std::nullopt;
}
