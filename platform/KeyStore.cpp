// A file-backed store of registry-like keys: a tree of named keys, each with named string values.
#include "platform/KeyStore.h"

#include "platform/AsciiText.h"
#include "platform/WholeFile.h"

#include <memory>
#include <utility>

namespace platform {

namespace {

// Runs operations as a cycle over one text file: split the key path, load the file into a fresh
// tree of KeyNode under a local root, walk it, and write the whole tree back if something changed.
// No tree outlives its call, so an object carries only the file path and the last error text.
// Loading goes through ParseStore, ParseHeader and Decode, saving through WriteKeys and Encode.
// The two sides must stay inverses, or a saved file would be refused or read back differently.
// Path check and load come before the save, so a failure there leaves the file as it was.
constexpr std::size_t kMaxDepth = 512;
// Counted in bytes of the decoded name; in the file an escaped byte takes three characters, so a
// stored component can be longer than this.
constexpr std::size_t kMaxComponentLength = 255;

/// One key of the tree; it owns its subkeys.
struct KeyNode {
    std::string name;
    // A vector rather than a map, so that saving and enumeration keep the stored order.
    std::vector<std::pair<std::string, std::string>> values;
    // Held by pointer so that a node keeps its address when this vector grows; ParseStore and
    // MakeKey hold node pointers while children are being added.
    std::vector<std::unique_ptr<KeyNode>> children;
};

/// Splits a key path at '\\' and '/', ignoring empty components; nothing when a component is too long
/// or the path too deep.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path) {
    std::vector<std::string> components;
    std::size_t pos = 0;
    // The bound includes path.size() because pos may land there after a trailing separator; the
    // empty rest is then skipped. "a//b\" gives "a" and "b", and an empty path gives no
    // components, which means the root.
    while (pos <= path.size()) {
        const std::size_t sep = path.find_first_of("\\/", pos);
        const std::size_t end = sep == std::string_view::npos ? path.size() : sep;
        if (end > pos) {
            // The depth is tested before the push, so 512 components pass and a 513th is refused.
            if (end - pos > kMaxComponentLength || components.size() == kMaxDepth) {
                return std::nullopt;
            }
            components.emplace_back(path.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return components;
}

// Takes a const node yet returns a mutable child, since constness does not pass through
// unique_ptr. This lets reading and changing callers share one lookup.
KeyNode* FindChild(const KeyNode& node, std::string_view name) {
    for (const std::unique_ptr<KeyNode>& child : node.children) {
        if (EqualsIgnoreAsciiCase(child->name, name)) {
            return child.get();
        }
    }
    return nullptr;
}

// Follows the components down from root and stops at the first one missing. No components gives
// root itself, so the root key exists even when the file does not.
KeyNode* FindKey(KeyNode& root, const std::vector<std::string>& components) {
    KeyNode* node = &root;
    for (const std::string& component : components) {
        node = FindChild(*node, component);
        if (node == nullptr) {
            return nullptr;
        }
    }
    return node;
}

// Like FindKey, but adds what is missing on the way. An existing key keeps its spelling: with
// "Software" present, a path "SOFTWARE\x" adds only "x" beneath it.
KeyNode& MakeKey(KeyNode& root, const std::vector<std::string>& components) {
    KeyNode* node = &root;
    for (const std::string& component : components) {
        KeyNode* child = FindChild(*node, component);
        if (child == nullptr) {
            node->children.push_back(std::make_unique<KeyNode>());
            child = node->children.back().get();
            child->name = component;
        }
        node = child;
    }
    return *node;
}

// Returns an index rather than a pointer, so that one lookup serves reading, overwriting and
// erasing.
std::optional<std::size_t> FindValue(const KeyNode& node, std::string_view name) {
    for (std::size_t i = 0; i < node.values.size(); ++i) {
        if (EqualsIgnoreAsciiCase(node.values[i].first, name)) {
            return i;
        }
    }
    return std::nullopt;
}

// Replaces only the value of an existing entry, so its position and the spelling of its name stay;
// a new name goes to the end.
void SetNodeValue(KeyNode& node, std::string_view name, std::string_view value) {
    if (const auto index = FindValue(node, name)) {
        node.values[*index].second = value;
    } else {
        node.values.emplace_back(name, value);
    }
}

// Escapes control bytes, DEL, '%' and the given specials as '%' and two digits: '=' is 0x3D and
// becomes "%3D". '%' must be among them, or a literal "%41" would come back as "A". Bytes from
// 0x80 up pass unchanged.
std::string Encode(std::string_view text, std::string_view specials) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned first: with a signed char, bytes from 0x80 up would be negative, pass the test
        // below 0x20 and give a wrong table index.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%' || specials.find(c) != std::string_view::npos) {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Undoes Encode, accepting either case of hex digit. A '%' without two hex digits after it fails
// the whole text instead of being kept literally, so damage is noticed.
std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // The bound keeps both digits inside the text: "%4" has size 2, so both become -1 and the
        // text is refused, while "%25" gives 2 * 16 + 5 = 37, which is '%'.
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

// Separators are escaped so that a name cannot split into two components, brackets so that they
// cannot be confused with the header's own.
constexpr std::string_view kComponentSpecials = "\\/[]";
// An unescaped '=' would end the name early, a leading ';' would turn the line into a comment, and
// a leading '[' could make it look like a header. Values need none of these, as only the first '='
// of a line splits it.
constexpr std::string_view kNameSpecials = "=[];";

/// Parses a header line's key path; the components must not hold separators once decoded.
std::optional<std::vector<std::string>> ParseHeader(std::string_view inner) {
    std::vector<std::string> components;
    std::size_t pos = 0;
    while (pos < inner.size()) {
        const std::size_t sep = inner.find('\\', pos);
        const std::size_t end = sep == std::string_view::npos ? inner.size() : sep;
        std::optional<std::string> component = Decode(inner.substr(pos, end - pos));
        // Holds file content to the limits SplitKeyPath sets for callers, which keeps the
        // recursion of WriteKeys bounded for a hand-edited file too.
        if (!component || component->empty() || component->size() > kMaxComponentLength ||
            component->find_first_of("\\/") != std::string::npos || components.size() == kMaxDepth) {
            return std::nullopt;
        }
        components.push_back(std::move(*component));
        pos = end + 1;
    }
    return components;
}

/// Parses the whole file into root; false with a message naming the first bad line.
bool ParseStore(std::string_view text, KeyNode& root, std::string& error) {
    // The key that value lines belong to, null until the first header; a value line before any
    // header is therefore an error.
    KeyNode* current = nullptr;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        ++lineNumber;
        const std::size_t lf = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
        pos = lf == std::string_view::npos ? text.size() : lf + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Comment lines are not kept in the tree, so they are gone from the file after the next
        // save.
        if (line.empty() || line.front() == ';') {
            continue;
        }
        bool ok = false;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            const auto components = ParseHeader(line.substr(1, line.size() - 2));
            ok = components.has_value();
            // A header seen twice leads back to the same node, so its values are merged; a name
            // repeated there takes the later value.
            current = ok ? &MakeKey(root, *components) : nullptr;
        } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
            const auto name = Decode(line.substr(0, equals));
            const auto value = Decode(line.substr(equals + 1));
            // "[]" leads to the root, which may hold no values, so a value line below it is
            // refused.
            ok = current != nullptr && current != &root && name && value;
            if (ok) {
                SetNodeValue(*current, *name, *value);
            }
        }
        if (!ok) {
            error = "damaged key store, line " + std::to_string(lineNumber);
            return false;
        }
    }
    return true;
}

// Writes the subtree below node, each key's header and values ahead of its subkeys. That order
// matters: ParseStore gives a value line to the nearest header above it. Keys without values get a
// header too, which is how they survive a reload.
void WriteKeys(const KeyNode& node, const std::string& path, std::string& out) {
    for (const std::unique_ptr<KeyNode>& child : node.children) {
        const std::string childPath = path.empty() ? Encode(child->name, kComponentSpecials)
                                                   : path + "\\" + Encode(child->name, kComponentSpecials);
        out.append("[").append(childPath).append("]\n");
        for (const auto& [name, value] : child->values) {
            out.append(Encode(name, kNameSpecials)).append("=").append(Encode(value, "")).append("\n");
        }
        // Depth is bounded by kMaxDepth, which every way into the tree checks.
        WriteKeys(*child, childPath, out);
    }
}

/// Loads the store file into root (a missing file is an empty store); false with a message otherwise.
bool LoadStore(const std::filesystem::path& file, KeyNode& root, std::string& error) {
    const FileReadResult read = ReadWholeFile(file);
    // Only a missing file counts as empty. Treating a read error the same way would let the next
    // save replace a file that still has content.
    if (read.status == FileReadResult::Status::kMissing) {
        return true;
    }
    if (read.status == FileReadResult::Status::kError) {
        error = read.error;
        return false;
    }
    return ParseStore(read.bytes, root, error);
}

// Builds the complete text in memory first, so the write replaces the whole file in one step.
bool SaveStore(const std::filesystem::path& file, const KeyNode& root, std::string& error) {
    std::string text;
    WriteKeys(root, {}, text);
    return WriteFileAtomically(file, text, &error);
}

// Always returns false, so that callers can set the message and fail in one statement.
bool BadPath(std::string& error, std::string_view key) {
    error = "invalid key path \"" + std::string(key) + "\"";
    return false;
}

/// Loads the store into root and finds key in it; null (and error says why) for a bad path, an unreadable
/// file or a missing key.
KeyNode* LoadAndFind(const std::filesystem::path& file, std::string_view key, KeyNode& root,
                     std::string& error) {
    const auto components = SplitKeyPath(key);
    if (!components) {
        BadPath(error, key);
        return nullptr;
    }
    if (!LoadStore(file, root, error)) {
        return nullptr;
    }
    // The result points into the caller's root, so it is valid only as long as that tree lives.
    KeyNode* node = FindKey(root, *components);
    if (node == nullptr) {
        error = "no such key \"" + std::string(key) + "\"";
    }
    return node;
}

} // namespace

KeyStore::KeyStore(std::filesystem::path file) : file_(std::move(file)) {}

bool KeyStore::CreateKey(std::string_view key) {
    const auto components = SplitKeyPath(key);
    KeyNode root;
    if (!components) {
        return BadPath(lastError_, key);
    }
    if (!LoadStore(file_, root, lastError_)) {
        return false;
    }
    // An existing key, the root included, needs no save, so the file is not rewritten.
    if (FindKey(root, *components) != nullptr) {
        return true;
    }
    MakeKey(root, *components);
    return SaveStore(file_, root, lastError_);
}

bool KeyStore::KeyExists(std::string_view key) const {
    KeyNode root;
    return LoadAndFind(file_, key, root, lastError_) != nullptr;
}

bool KeyStore::SetValue(std::string_view key, std::string_view name, std::string_view value) {
    const auto components = SplitKeyPath(key);
    if (!components || components->empty()) {
        return BadPath(lastError_, key);
    }
    KeyNode root;
    if (!LoadStore(file_, root, lastError_)) {
        return false;
    }
    KeyNode& node = MakeKey(root, *components);
    // Setting the value already stored succeeds without a write. A key just added by MakeKey has
    // no values, so it cannot stop here and does get saved.
    if (const auto index = FindValue(node, name); index && node.values[*index].second == value) {
        return true;
    }
    SetNodeValue(node, name, value);
    return SaveStore(file_, root, lastError_);
}

std::optional<std::string> KeyStore::GetValue(std::string_view key, std::string_view name) const {
    KeyNode root;
    const KeyNode* node = LoadAndFind(file_, key, root, lastError_);
    const auto index = node != nullptr ? FindValue(*node, name) : std::nullopt;
    // Copies the text out, since the tree is destroyed on return.
    return index ? std::optional<std::string>(node->values[*index].second) : std::nullopt;
}

std::vector<std::string> KeyStore::EnumerateSubkeys(std::string_view key) const {
    std::vector<std::string> names;
    KeyNode root;
    if (const KeyNode* node = LoadAndFind(file_, key, root, lastError_)) {
        for (const auto& child : node->children) {
            names.push_back(child->name);
        }
    }
    return names;
}

std::vector<std::string> KeyStore::EnumerateValues(std::string_view key) const {
    std::vector<std::string> names;
    KeyNode root;
    if (const KeyNode* node = LoadAndFind(file_, key, root, lastError_)) {
        for (const auto& value : node->values) {
            names.push_back(value.first);
        }
    }
    return names;
}

bool KeyStore::DeleteKey(std::string_view key) {
    auto components = SplitKeyPath(key);
    if (!components || components->empty()) {
        return BadPath(lastError_, key);
    }
    KeyNode root;
    if (!LoadStore(file_, root, lastError_)) {
        return false;
    }
    // Copied before pop_back destroys it; the remaining components name the parent, whose list
    // owns the node to delete.
    const std::string last = components->back();
    components->pop_back();
    KeyNode* parent = FindKey(root, *components);
    if (parent != nullptr) {
        auto& children = parent->children;
        for (auto it = children.begin(); it != children.end(); ++it) {
            if (EqualsIgnoreAsciiCase((*it)->name, last)) {
                // Erasing the owning pointer frees the whole subtree. It also invalidates the
                // iterator, so the loop must be left here.
                children.erase(it);
                return SaveStore(file_, root, lastError_);
            }
        }
    }
    lastError_ = "no such key \"" + std::string(key) + "\"";
    return false;
}

bool KeyStore::DeleteValue(std::string_view key, std::string_view name) {
    KeyNode root;
    KeyNode* node = LoadAndFind(file_, key, root, lastError_);
    if (node == nullptr) {
        return false;
    }
    // Unlike a missing key, for which LoadAndFind sets the message, a missing value has to be
    // reported here.
    const auto index = FindValue(*node, name);
    if (!index) {
        lastError_ = "no such value \"" + std::string(name) + "\"";
        return false;
    }
    node->values.erase(node->values.begin() + static_cast<std::ptrdiff_t>(*index));
    return SaveStore(file_, root, lastError_);
}

} // namespace platform
