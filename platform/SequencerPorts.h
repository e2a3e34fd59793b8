// The MIDI sources of the system's sequencer, as the kernel lists them, for the log.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The kernel's list of sequencer clients and their ports.
inline constexpr const char* kSequencerClientsFile = "/proc/asound/seq/clients";

/// The ports other programs can read MIDI from (readable and open to subscription), each as
/// "<client name>:<port name>", in the list's order; the system client (0) is left out. Lines that do
/// not have the kernel's form are skipped.
std::vector<std::string> ParseReadableSequencerPorts(std::string_view clientsText);

/// The readable ports of `clientsFile` (read up to 1 MiB); empty when there is no sequencer.
std::vector<std::string>
ReadableSequencerPorts(const std::filesystem::path& clientsFile = kSequencerClientsFile);

} // namespace platform
