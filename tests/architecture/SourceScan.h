// Reading the program's own sources for the architecture checks: which files are sources, and their
// code without comments and literals.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace sourcescan {

/// The text of a source with its comments and the contents of its string and character literals
/// replaced by spaces (line breaks kept, so that line numbers stay).
inline std::string WithoutCommentsAndLiterals(const std::string& text) {
    std::string out = text;
    enum class State { kCode, kLineComment, kBlockComment, kString, kChar, kRawString };
    State state = State::kCode;
    std::string rawEnd;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const auto blank = [&](std::size_t at) {
            if (out[at] != '\n') {
                out[at] = ' ';
            }
        };
        switch (state) {
        case State::kCode:
            if (c == '/' && next == '/') {
                state = State::kLineComment;
                blank(i);
            } else if (c == '/' && next == '*') {
                state = State::kBlockComment;
                blank(i);
            } else if (c == 'R' && next == '"' &&
                       (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
                const std::size_t open = text.find('(', i + 2);
                rawEnd = ")" + text.substr(i + 2, open - i - 2) + "\"";
                state = State::kRawString;
                i = open;
            } else if (c == '"') {
                state = State::kString;
            } else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])))) {
                state = State::kChar;
            }
            break;
        case State::kLineComment:
            if (c == '\n') {
                state = State::kCode;
            } else {
                blank(i);
            }
            break;
        case State::kBlockComment:
            blank(i);
            if (c == '*' && next == '/') {
                blank(i + 1);
                ++i;
                state = State::kCode;
            }
            break;
        case State::kString:
        case State::kChar:
            if (c == '\\') {
                blank(i);
                blank(i + 1);
                ++i;
            } else if ((state == State::kString && c == '"') || (state == State::kChar && c == '\'')) {
                state = State::kCode;
            } else {
                blank(i);
            }
            break;
        case State::kRawString:
            if (text.compare(i, rawEnd.size(), rawEnd) == 0) {
                i += rawEnd.size() - 1;
                state = State::kCode;
            } else {
                blank(i);
            }
            break;
        }
    }
    return out;
}

/// Whether a character may stand in a name.
inline bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

inline bool IsSourceFile(const std::filesystem::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".c";
}

/// Every source of the tree at `root` outside the top-level folders `unchecked`, the build folders and
/// hidden folders, relative to the root, "/"-separated, in order.
inline std::vector<std::string> SourcesOf(const std::filesystem::path& root,
                                          const std::set<std::string>& unchecked) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || unchecked.count(name) > 0 || name.rfind("build", 0) == 0 ||
            name.rfind('.', 0) == 0) {
            continue;
        }
        for (fs::recursive_directory_iterator it(top.path()), end; it != end; ++it) {
            if (it->is_regular_file() && IsSourceFile(it->path())) {
                files.push_back(fs::relative(it->path(), root).generic_string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

/// The text of a source, relative to `root`.
inline std::string ReadSource(const std::filesystem::path& root, const std::string& relative) {
    std::ifstream in(root / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace sourcescan
