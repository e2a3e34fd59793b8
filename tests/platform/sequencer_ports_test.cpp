// The readable MIDI sources of the sequencer as the kernel lists them.
#include "platform/SequencerPorts.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The kernel's list as a machine with a keyboard, a software synthesizer and the through port shows it.
constexpr const char* kClients = R"clients(Client info
  cur  clients : 5
  peak clients : 6
  max  clients : 192

Client   0 : "System" [Kernel]
  Port   0 : "Timer" (Rwe-)
  Port   1 : "Announce" (R-e-)
Client  14 : "Midi Through" [Kernel]
  Port   0 : "Midi Through Port-0" (RWe-)
    Connecting To: 128:0
Client  20 : "USB "Keystation" 49" [Kernel]
  Port   0 : "Keystation 49 MIDI 1" (RWeX)
  Port   1 : "Keystation 49 MIDI 2" (rWeX)
Client 128 : "FLUID Synth (1234)" [User]
  Port   0 : "Synth input port (1234:0)" (-We-)
Client 129 : broken line without quotes
  Port   0 : "Orphan" (RWe-)
Port   3 : "Out of place" (RWe-)
)clients";

// A port counts here when its flags have a capital R and its client is neither the system client
// nor one with an unreadable line.
TEST(SequencerPortsTest, ReadableSubscribablePortsOfOtherClients) {
    // Entries read client name, colon, port name. Client 20 has quotes inside its name, so the
    // name must run to the last quote of the line. Its second port drops out on the lowercase r,
    // while the X does not keep the first one out.
    const std::vector<std::string> expected = {"Midi Through:Midi Through Port-0",
                                               "USB \"Keystation\" 49:Keystation 49 MIDI 1"};
    // The broken line of client 129 must also end client 128, or its port would be listed as
    // "FLUID Synth (1234):Orphan".
    EXPECT_EQ(platform::ParseReadableSequencerPorts(kClients), expected)
        << "the system client, write-only ports, ports without subscription and the ports of a client "
           "line that does not parse are left out";
}

TEST(SequencerPortsTest, NothingFromEmptyOrForeignText) {
    EXPECT_TRUE(platform::ParseReadableSequencerPorts("").empty());
    // The port comes before any client, and client 99 has no quoted name.
    EXPECT_TRUE(platform::ParseReadableSequencerPorts("Port 0 : \"x\" (RWe-)\nClient 99\n").empty());
    EXPECT_TRUE(platform::ParseReadableSequencerPorts(std::string(1000, '"')).empty());
}

TEST(SequencerPortsTest, ReadsTheFileOrNothing) {
    testenv::ScopedTempFolder folder;
    const std::filesystem::path file = folder.Path() / "clients";
    std::ofstream(file) << kClients;
    EXPECT_EQ(platform::ReadableSequencerPorts(file).size(), 2u);
    // A missing file gives the same empty list as a machine without ports.
    EXPECT_TRUE(platform::ReadableSequencerPorts(folder.Path() / "missing").empty());
}

} // namespace
