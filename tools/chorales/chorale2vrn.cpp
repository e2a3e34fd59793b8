// chorale2vrn: converts chorale JSON files into score documents (".vrn"), the melody alone or all four
// voices.
#include "document/CVarnelDoc.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMaxFileTitleLength = 80;

void PrintUsage() {
    std::fputs(
        "usage: chorale2vrn [--melody | --all] [-o FOLDER] CHORALE.json...\n"
        "  --melody   write the soprano alone, a melody to harmonise (the default)\n"
        "  --all      write soprano, alto, tenor and bass\n"
        "  -o FOLDER  write into FOLDER (default: the current folder)\n"
        "Each file is saved as \"Chorale NNN - <title>.vrn\", NNN the number ending the input's name.\n",
        stderr);
}

/// An ASCII form of a UTF-8 title for a file name: umlauts and sharp s transliterated, characters
/// that file systems or shells treat specially dropped, spaces collapsed.
std::string FileSafeTitle(std::string_view title) {
    static const struct {
        std::string_view utf8;
        std::string_view ascii;
    } kLetters[] = {{"\u00e4", "ae"}, {"\u00f6", "oe"}, {"\u00fc", "ue"}, {"\u00c4", "Ae"},
                    {"\u00d6", "Oe"}, {"\u00dc", "Ue"}, {"\u00df", "ss"}};
    std::string safe;
    std::size_t i = 0;
    while (i < title.size() && safe.size() < kMaxFileTitleLength) {
        bool transliterated = false;
        for (const auto& letter : kLetters) {
            // These letters take two bytes in UTF-8, so they must be matched whole before the code
            // below looks at single bytes.
            if (title.substr(i).starts_with(letter.utf8)) {
                safe += letter.ascii;
                i += letter.utf8.size();
                transliterated = true;
                break;
            }
        }
        if (transliterated) {
            continue;
        }
        // The cast to unsigned char is required, as isalnum is undefined for negative values. In
        // the default C locale the bytes of other non-ASCII letters are not alphanumeric and end
        // up as a space.
        const unsigned char c = static_cast<unsigned char>(title[i++]);
        if (std::isalnum(c) != 0 || c == ',' || c == '\'' || c == '-' || c == '.') {
            safe += static_cast<char>(c);
        } else if (!safe.empty() && safe.back() != ' ') {
            // Added only after a character that is not a space, so a run of dropped characters
            // leaves one space and the name never starts with one: "O Haupt: voll" becomes "O
            // Haupt voll".
            safe += ' ';
        }
    }
    // Windows does not keep trailing spaces and dots in names. The result may become empty, which
    // OutputName allows for.
    while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.')) {
        safe.pop_back();
    }
    return safe;
}

/// "Chorale NNN - <title>.vrn": NNN the digits that end the input's stem (chor001.json gives 001),
/// else the stem itself.
std::string OutputName(const std::filesystem::path& input, const std::string& title) {
    const std::string stem = input.stem().string();
    // Walks back from the end over the digits: for "chor001" it goes from 7 to 4, and the text
    // from there is "001". A stem that ends in no digit leaves it at the full size, which selects
    // the whole stem below.
    std::size_t digits = stem.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1])) != 0) {
        --digits;
    }
    const std::string number = digits < stem.size() ? stem.substr(digits) : stem;
    const std::string safe = FileSafeTitle(title);
    // A title with no usable characters drops the dash as well, giving "Chorale 001.vrn".
    return "Chorale " + number + (safe.empty() ? "" : " - " + safe) + ".vrn";
}

bool Convert(const std::filesystem::path& input, const std::filesystem::path& folder, ChoraleVoices which) {
    ChoraleRecord record;
    std::string error;
    if (!LoadChorale(input, record, error)) {
        std::fprintf(stderr, "chorale2vrn: %s\n", error.c_str());
        return false;
    }
    // A fresh document for each input, so nothing carries over from one chorale to the next.
    CVarnelDoc doc;
    if (!FillDocument(record, doc, which, error)) {
        std::fprintf(stderr, "chorale2vrn: %s: %s\n", input.string().c_str(), error.c_str());
        return false;
    }
    const std::filesystem::path output = folder / OutputName(input, record.title);
    if (!doc.OnSaveDocument(output.string())) {
        std::fprintf(stderr, "chorale2vrn: cannot write %s\n", output.string().c_str());
        return false;
    }
    // Only the paths of saved files go to standard output; errors go to standard error, so the
    // list can be piped on.
    std::printf("%s\n", output.string().c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    ChoraleVoices which = ChoraleVoices::kMelody;
    std::filesystem::path folder = ".";
    std::vector<std::filesystem::path> inputs;
    for (int k = 1; k < argc; ++k) {
        // Options may stand anywhere and apply to every input, since conversion starts after this
        // loop; of repeated ones the last wins. A closing "-o" without a folder fails its own
        // test, falls to the unknown-option branch and prints the usage.
        const std::string_view arg = argv[k];
        if (arg == "--melody") {
            which = ChoraleVoices::kMelody;
        } else if (arg == "--all") {
            which = ChoraleVoices::kAllFour;
        } else if (arg == "-o" && k + 1 < argc) {
            folder = argv[++k];
        } else if (arg.starts_with("-")) {
            PrintUsage();
            return 2;
        } else {
            inputs.emplace_back(arg);
        }
    }
    if (inputs.empty()) {
        PrintUsage();
        return 2;
    }
    bool ok = true;
    for (const std::filesystem::path& input : inputs) {
        // Convert stands left of && so that it runs for every input. The other way round, the
        // first failure would skip all remaining files.
        ok = Convert(input, folder, which) && ok;
    }
    // 1 means that at least one file failed, though others may have been written; 2 is kept for
    // wrong usage.
    return ok ? 0 : 1;
}
