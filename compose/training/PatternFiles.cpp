// The training pattern files of a style: names, the header and its patching, accepting and rejecting.
#include "compose/training/PatternFiles.h"

#include "styles/CatalogueChange.h"
#include "styles/Stilliste.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleFiles.h"
#include "styles/StyleImportCheck.h"
#include "styles/StyleNameHold.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace patternfiles {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr std::size_t kHeaderBytes = kOutputWidthOffset + kWidthField;
/// The count field is read as far as nine characters.
constexpr std::size_t kCountDigitsRead = 9;
constexpr long long kLargestCount = 9999999999LL;

// The leading number of a field as the C library reads it (blanks, an optional sign, digits).
long long ReadNumber(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
    }
    long long value = 0;
    while (i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])) != 0) {
        value = value * 10 + (field[i] - '0');
        ++i;
    }
    return negative ? -value : value;
}

bool IsBlank(std::string_view field) {
    return field.find_first_not_of(' ') == std::string_view::npos;
}

// The number left-aligned in a field of `width` characters, blanks behind it.
std::string Field(long long value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

} // namespace

std::string CtimeText(std::time_t when) {
    static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) {
        local = std::tm{};
        local.tm_mday = 1;
        local.tm_year = 70;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s %s%3d %.2d:%.2d:%.2d %d",
                  kDays[static_cast<std::size_t>(local.tm_wday % 7)],
                  kMonths[static_cast<std::size_t>(local.tm_mon % 12)], local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, local.tm_year + 1900);
    return text;
}

std::string PatternFileHeader(std::time_t when) {
    std::string header;
    header += "SNNS pattern definition file V1.4";
    header += kLineEnd;
    header += "generated at " + CtimeText(when) + kLineEnd;
    header += kLineEnd;
    header += "No. of patterns     : " + Field(0, kCountField) + kLineEnd;
    header += "No. of input units  : " + std::string(kWidthField, ' ') + kLineEnd;
    header += "No. of output units : " + std::string(kWidthField, ' ') + kLineEnd;
    header += kLineEnd;
    return header;
}

std::string ScoreCommentLines(const std::string& title) {
    std::string shown = title.substr(0, kMaxTitleLength);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    return std::string(kLineEnd) + "# Patterns aus Choral <" + shown + ">" + kLineEnd;
}

bool PatchHeader(const std::filesystem::path& file, long long patterns, int inputWidth, int outputWidth) {
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!stream) {
        return false;
    }
    std::string header(kHeaderBytes, '\0');
    if (!stream.read(header.data(), static_cast<std::streamsize>(header.size()))) {
        return false;
    }
    const long long count =
        std::clamp(ReadNumber(std::string_view(header).substr(kCountOffset, kCountDigitsRead)) + patterns,
                   0LL, kLargestCount);
    stream.seekp(static_cast<std::streamoff>(kCountOffset));
    stream << Field(count, kCountField);
    const auto writeWidth = [&](std::size_t offset, int width) {
        // A score without patterns of a kind knows no width: a number already there stays.
        if (width <= 0 && !IsBlank(std::string_view(header).substr(offset, kWidthField))) {
            return;
        }
        stream.seekp(static_cast<std::streamoff>(offset));
        stream << Field(std::max(width, 0), kWidthField);
    };
    writeWidth(kInputWidthOffset, inputWidth);
    writeWidth(kOutputWidthOffset, outputWidth);
    stream.flush();
    return static_cast<bool>(stream);
}

void AcceptPatterns(StilEintrag& entry, const std::string& folder, TwinClaim claim) {
    for (int slot = 0; slot < StilEintrag::kPatternSlots; ++slot) {
        std::string& name = entry.files[static_cast<std::size_t>(slot)];
        if (!name.empty() && ReplaceByTwin(folder, name, claim) == 0 &&
            DeleteFileIfExists(folder, name) == 1) {
            name.clear();
        }
    }
}

void RejectPatterns(const StilEintrag& entry, const std::string& folder) {
    for (int slot = 0; slot < StilEintrag::kPatternSlots; ++slot) {
        const std::string& name = entry.files[static_cast<std::size_t>(slot)];
        if (!name.empty()) {
            DeleteTwin(folder, name);
        }
    }
}

std::optional<std::string> TakePatterns(StilEintrag& entry, const std::string& folder, StyleNameHold& hold) {
    const CatalogueLock lock(folder);
    if (!lock.Held()) {
        return lock.Problem();
    }
    // The changes that ended part-way (a rename, a removal, an import) are settled first, as every change
    // of the catalogue does: their put-back may need the places of the pattern files, and the catalogue
    // file then says whether the name is free.
    SettleLeftPartWay(folder, {DefaultScoreFolder()});
    if (hold.NameMustBeFree() && CatalogueFileLists(folder, entry.name)) {
        RejectPatterns(entry, folder);
        return TakenStyleNameText(entry.name);
    }
    // A style that keeps its name: another running copy may have renamed or removed it since the claim.
    const bool entryHeld = !hold.NameMustBeFree() && hold.AnalysedEntry().IsSet();
    Stilliste listed;
    listed.SetNetworksFolder(folder);
    std::string unread;
    if (const std::optional<Stilliste> file = entryHeld ? listed.ReadForChange(unread) : std::nullopt) {
        if (std::optional<std::string> gone = FirstOfNameProblem(*file, hold.AnalysedEntry(), false)) {
            RejectPatterns(entry, folder);
            return gone;
        }
    }
    // The files put where there was none are the analysis's own, which the hold removes again unless the
    // change they are for stands.
    std::vector<std::string> fresh;
    for (int slot = 0; slot < StilEintrag::kPatternSlots; ++slot) {
        const std::string& name = entry.files[static_cast<std::size_t>(slot)];
        std::error_code error;
        if (!name.empty() && IsSafeStyleFileName(name) &&
            !std::filesystem::exists(std::filesystem::symlink_status(folder + name, error))) {
            fresh.push_back(name);
        }
    }
    AcceptPatterns(entry, folder, hold.Holds() ? TwinClaim::kKeep : TwinClaim::kGiveUp);
    if (hold.Holds()) {
        hold.NotePlaced(fresh);
    }
    return std::nullopt;
}

} // namespace patternfiles
