// The MIDI sources of the system's sequencer, read from the kernel's list of clients and ports.
#include "platform/SequencerPorts.h"

#include "platform/WholeFile.h"

#include <optional>

namespace platform {

namespace {

constexpr std::size_t kMaxClientsBytes = 1024 * 1024;

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

/// One line "<word> <number> : "<name>" <rest>" as (number, name, rest); nothing for other lines.
struct NamedEntry {
    int number = 0;
    std::string name;
    std::string_view rest;
};

std::optional<NamedEntry> ParseEntry(std::string_view line, std::string_view word) {
    line = TrimLeft(line);
    if (line.substr(0, word.size()) != word) {
        return std::nullopt;
    }
    line = TrimLeft(line.substr(word.size()));
    NamedEntry entry;
    std::size_t digits = 0;
    while (digits < line.size() && digits < 6 && line[digits] >= '0' && line[digits] <= '9') {
        entry.number = entry.number * 10 + (line[digits] - '0');
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    line = TrimLeft(line.substr(digits));
    if (line.substr(0, 1) != ":") {
        return std::nullopt;
    }
    line = TrimLeft(line.substr(1));
    // The name stands in double quotes and may itself hold quotes: it ends at the last quote before the
    // rest of the line (the port's capabilities or the client's kind).
    if (line.substr(0, 1) != "\"") {
        return std::nullopt;
    }
    const std::size_t close = line.rfind('"');
    if (close == 0) {
        return std::nullopt;
    }
    entry.name = std::string(line.substr(1, close - 1));
    entry.rest = TrimLeft(line.substr(close + 1));
    return entry;
}

} // namespace

std::vector<std::string> ParseReadableSequencerPorts(std::string_view clientsText) {
    constexpr int kSystemClient = 0;
    std::vector<std::string> ports;
    std::optional<NamedEntry> client;
    while (!clientsText.empty()) {
        const std::size_t lf = clientsText.find('\n');
        const std::string_view line = clientsText.substr(0, lf);
        clientsText.remove_prefix(lf == std::string_view::npos ? clientsText.size() : lf + 1);
        if (TrimLeft(line).substr(0, 6) == "Client") {
            // A client line that does not parse leaves its ports unnamed, so they are skipped.
            client = ParseEntry(line, "Client");
            continue;
        }
        const std::optional<NamedEntry> port = ParseEntry(line, "Port");
        // "(R" : readable and open to subscription; "(r" readable only, "(-" not readable.
        if (port && client && client->number != kSystemClient && port->rest.substr(0, 2) == "(R") {
            ports.push_back(client->name + ":" + port->name);
        }
    }
    return ports;
}

std::vector<std::string> ReadableSequencerPorts(const std::filesystem::path& clientsFile) {
    const FileReadResult read = ReadWholeFile(clientsFile, kMaxClientsBytes);
    if (read.status != FileReadResult::Status::kOk) {
        return {};
    }
    return ParseReadableSequencerPorts(read.bytes);
}

} // namespace platform
