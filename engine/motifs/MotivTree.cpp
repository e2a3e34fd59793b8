// Reading the motif classification tree from a class-tree file, and freeing it.
#include "engine/motifs/MotivTree.h"

#include <charconv>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

using Code = MotivTree::ReadResult::Code;

MotivTree::ReadResult Refused(Code code, std::string message) {
    return MotivTree::ReadResult{code, std::move(message)};
}

std::string AtLine(int lineNumber, const char* what) {
    return "line " + std::to_string(lineNumber) + ": " + what;
}

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

// The leading number of the text after blanks, the way "%f" reads it; none without one.
std::optional<float> LeadingFloat(std::string_view text, std::string_view* rest = nullptr) {
    text = SkipBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) {
        return std::nullopt;
    }
    if (rest != nullptr) {
        *rest = text.substr(static_cast<std::size_t>(end - text.data()));
    }
    return value;
}

// "index level" the way "%d %f" reads it; none when either number is missing or out of range.
std::optional<MotivTreeElement> ParseTreeLine(std::string_view line) {
    line = SkipBlanks(line);
    if (!line.empty() && line.front() == '+') {
        line.remove_prefix(1);
    }
    MotivTreeElement element;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), element.index);
    if (error != std::errc()) {
        return std::nullopt;
    }
    const std::optional<float> level = LeadingFloat(line.substr(static_cast<std::size_t>(end - line.data())));
    if (!level) {
        return std::nullopt;
    }
    element.level = *level;
    return element;
}

/// Reads one line at a time, bounded in length, with its line end (LF or CR LF) removed.
class LineReader {
public:
    enum class Status { kLine, kEnd, kTooLong };

    explicit LineReader(std::istream& in) : in_(in) {}

    Status Next(std::string& line) {
        line.clear();
        bool any = false;
        for (int c = in_.get(); c != std::char_traits<char>::eof(); c = in_.get()) {
            any = true;
            if (c == '\n') {
                break;
            }
            // One character more than the limit leaves room for the CR of a CR LF line end.
            if (line.size() > static_cast<std::size_t>(MotivTree::kMaxLineLength)) {
                ++number_;
                return Status::kTooLong;
            }
            line.push_back(static_cast<char>(c));
        }
        if (!any) {
            return Status::kEnd;
        }
        ++number_;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return line.size() > static_cast<std::size_t>(MotivTree::kMaxLineLength) ? Status::kTooLong
                                                                                 : Status::kLine;
    }

    int Number() const { return number_; }

private:
    std::istream& in_;
    int number_ = 0;
};

/// Reads the lines of one section up to an empty line or the end of the file, skipping comments, and
/// hands each to `take`, which returns an empty result to go on or a refusal to stop.
template <typename Take>
MotivTree::ReadResult ReadSection(LineReader& reader, Take take) {
    std::string line;
    int count = 0;
    while (true) {
        const LineReader::Status status = reader.Next(line);
        if (status == LineReader::Status::kEnd || (status == LineReader::Status::kLine && line.empty())) {
            return {};
        }
        if (status == LineReader::Status::kTooLong) {
            return Refused(Code::kLineTooLong, AtLine(reader.Number(), "line longer than 254 characters"));
        }
        if (line.front() == '#') {
            continue;
        }
        if (++count > MotivTree::kMaxSectionLines) {
            return Refused(Code::kTooManyLines, AtLine(reader.Number(), "too many lines in one section"));
        }
        MotivTree::ReadResult result = take(line, reader.Number());
        if (!result.Ok()) {
            return result;
        }
    }
}

/// Builds the tree from the elements in prefix order: a leaf, or an inner node followed by its right
/// and then its left subtree.
class TreeBuilder {
public:
    explicit TreeBuilder(const MotivTreeElementListe& elements) : elements_(elements) {}

    MotivTree::ReadResult Build(std::unique_ptr<MotivTreeNode>& node, int depth) {
        if (depth > MotivTree::kMaxDepth) {
            return Refused(Code::kTreeTooDeep, "the tree is deeper than 1000 levels");
        }
        if (next_ >= elements_.GetSize()) {
            return Refused(Code::kTreeIncomplete, "the tree section ends inside the tree");
        }
        const MotivTreeElement& element = elements_.ElementAt(next_++);
        node = std::make_unique<MotivTreeNode>();
        node->index = element.index;
        node->level = element.level;
        if (element.index != -1) {
            return {};
        }
        MotivTree::ReadResult result = Build(node->right, depth + 1);
        return result.Ok() ? Build(node->left, depth + 1) : result;
    }

private:
    const MotivTreeElementListe& elements_;
    int next_ = 0;
};

// Every leaf must name a motif of the list.
bool LeavesInside(const MotivTreeNode* node, int motifCount) {
    if (node == nullptr) {
        return true;
    }
    if (node->IsLeaf()) {
        return node->index >= 0 && node->index < motifCount;
    }
    return LeavesInside(node->left.get(), motifCount) && LeavesInside(node->right.get(), motifCount);
}

} // namespace

MotivTree::ReadResult MotivTree::Read(std::istream& in, int n, int minor) {
    if (n < 3 || n > Motiv::kMaxLength) {
        return Refused(Code::kBadSlotCount, "motifs need 3 to 64 slots");
    }
    LineReader reader(in);
    MotivTreeElementListe elements;
    ReadResult result = ReadSection(reader, [&](const std::string& line, int number) {
        const std::optional<MotivTreeElement> element = ParseTreeLine(line);
        if (!element) {
            return Refused(Code::kBadTreeLine, AtLine(number, "a tree line needs an index and a level"));
        }
        elements.Add(*element);
        return ReadResult{};
    });
    MotivTree tree;
    if (result.Ok() && !elements.IsEmpty()) {
        // Lines after the last subtree are not part of the tree and are left unused.
        result = TreeBuilder(elements).Build(tree.root_, 0);
    }
    if (result.Ok()) {
        result = ReadSection(reader, [&](const std::string& line, int) {
            tree.levels_.push_back(line);
            return ReadResult{};
        });
    }
    if (result.Ok()) {
        // A line with fewer tokens than slots keeps the rest of the line before it.
        Motiv working(n);
        result = ReadSection(reader, [&](const std::string& line, int) {
            std::string buffer = line;
            working.ReadText(buffer, minor);
            tree.motive_.Add(working);
            return ReadResult{};
        });
    }
    if (result.Ok() && !LeavesInside(tree.root_.get(), tree.motive_.GetSize())) {
        result = Refused(Code::kLeafOutsideMotifs, "a leaf names a motif that the motif list lacks");
    }
    if (result.Ok()) {
        *this = std::move(tree);
    }
    return result;
}

MotivTree::ReadResult MotivTree::ReadFile(const std::filesystem::path& file, int n, int minor) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Refused(Code::kCannotOpen, "cannot open " + file.string());
    }
    return Read(in, n, minor);
}

void MotivTree::Clear() {
    root_.reset();
    motive_.RemoveAll();
    levels_.clear();
}

std::optional<float> MotivTree::GetLevelValue(int k) const {
    if (k < 1 || k > static_cast<int>(levels_.size())) {
        return std::nullopt;
    }
    return LeadingFloat(levels_[static_cast<std::size_t>(k - 1)]).value_or(0.0f);
}
