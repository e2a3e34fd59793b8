// Editable combo boxes: every one of the program is made by MakeEditable (model/ui/EditableComboBox),
// which keeps what is typed into it as typed. A box made editable by the toolkit's own call completes
// the typed text to the first entry of its list that begins with it. This test reads every source
// outside tests/, tools/, bench/ and fuzz/ (comments and literals taken out) and reports each call that
// makes a box editable and each completer outside that one file.
#include "SourceScan.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace sourcescan;

// The one file that makes combo boxes editable.
constexpr const char* kMaker = "model/ui/EditableComboBox.cpp";

const std::set<std::string> kUnchecked = {"tests", "tools", "bench", "fuzz",
                                          "data",  "docs",  "cmake", "corpus"};

/// The places in `line` where the word `word` stands.
std::vector<std::size_t> WordsIn(const std::string& line, std::string_view word) {
    std::vector<std::size_t> found;
    for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !IsWordChar(line[at - 1])) && (end == line.size() || !IsWordChar(line[end]))) {
            found.push_back(at);
        }
    }
    return found;
}

/// Whether the text from `at` on is "( false )", blanks aside.
bool IsFalseArgument(const std::string& line, std::size_t at) {
    const auto skipBlanks = [&line](std::size_t from) { return line.find_first_not_of(" \t", from); };
    std::size_t next = skipBlanks(at);
    if (next == std::string::npos || line[next] != '(') {
        return false;
    }
    next = skipBlanks(next + 1);
    if (next == std::string::npos || line.compare(next, 5, "false") != 0) {
        return false;
    }
    next = skipBlanks(next + 5);
    return next != std::string::npos && line[next] == ')';
}

/// Whether one line of code (comments and literals taken out) makes a box editable (setEditable with
/// anything but false) or gives a completer (a completer completes typed text).
bool MakesEditable(const std::string& line) {
    for (const std::size_t at : WordsIn(line, "setEditable")) {
        if (!IsFalseArgument(line, at + std::string_view("setEditable").size())) {
            return true;
        }
    }
    return !WordsIn(line, "QCompleter").empty() || !WordsIn(line, "setCompleter").empty();
}

TEST(EditableBoxesTest, OnlyTheOneMakerMakesComboBoxesEditable) {
    const fs::path root(VARNEL_SOURCE_DIR);
    const std::vector<std::string> files = SourcesOf(root, kUnchecked);
    ASSERT_GT(files.size(), 100u) << "no sources under " << VARNEL_SOURCE_DIR;
    std::string violations;
    bool makerFound = false;
    for (const std::string& file : files) {
        std::istringstream lines(WithoutCommentsAndLiterals(ReadSource(root, file)));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            if (!MakesEditable(line)) {
                continue;
            }
            if (file == kMaker) {
                makerFound = true;
            } else {
                violations += "\n  " + file + ":" + std::to_string(number) + ":" + line;
            }
        }
    }
    EXPECT_TRUE(violations.empty()) << "combo boxes made editable, or completers given, outside " << kMaker
                                    << " (make the box with MakeEditable, which keeps typed text):"
                                    << violations;
    EXPECT_TRUE(makerFound) << kMaker << " makes no box editable any more, or is gone";
}

TEST(EditableBoxesTest, WhatCountsAsMakingABoxEditable) {
    struct Case {
        const char* code;
        bool editable;
    };
    const Case cases[] = {
        {"combo->setEditable(true);", true},      {"setEditable(editable);", true},
        {"box.setEditable( on );", true},         {"list->setEditable(false);", false},
        {"list->setEditable( false );", false},   {"auto* c = new QCompleter(words, edit);", true},
        {"edit->setCompleter(completer);", true}, {"MakeEditable(*combo);", false},
        {"bool isEditable() const;", false},      {"combo->isEditable()", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakesEditable(WithoutCommentsAndLiterals(c.code)), c.editable) << c.code;
    }
    EXPECT_FALSE(MakesEditable(WithoutCommentsAndLiterals("x(); // setEditable(true)")));
    EXPECT_FALSE(MakesEditable(WithoutCommentsAndLiterals("t = \"setEditable(true)\";")));
}

} // namespace
