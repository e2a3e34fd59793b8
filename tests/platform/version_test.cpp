// The version marker every binary carries and the scan that finds it in a file.
#include "platform/Version.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// scan reads it; opening truncates, so no case sees the bytes of the one before.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(VersionTest, ValueOrdersByMajorFirst) {
    // The largest 16-bit lower parts give 0x0001FFFFFFFFFFFF, still below 0x0002000000000000.
    const platform::FileVersion low{{1, 65535, 65535, 65535}};
    const platform::FileVersion high{{2, 0, 0, 0}};
    EXPECT_LT(low.Value(), high.Value());
    EXPECT_EQ((platform::FileVersion{{1, 2, 3, 4}}.Value()), 0x0001000200030004u);
}

TEST(VersionTest, ThisBinaryCarriesItsMarker) {
    // This link leads to the running test program, so the marker must have survived linking.
    const std::optional<platform::FileVersion> read = platform::ReadFileVersion("/proc/self/exe");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, platform::VarnelFileVersion());
}

TEST(VersionTest, MarkerFoundAnywhereInTheScannedRange) {
    testenv::ScopedTempFolder folder;
    const fs::path file = folder.Path() / "binary";
    const platform::FileVersion version{{12, 0, 8, 3}};
    const std::string marker = platform::FileVersionMarkerBytes(version);
    // The boundary cases test what they say only while this equals the block size of the scan.
    const std::size_t block = 1024 * 1024;
    struct Case {
        std::string bytes;
        std::optional<platform::FileVersion> expected;
    };
    // With block - 5 filler bytes, five marker bytes end the first block and the rest open the
    // second, so a scan that searched each block alone would miss it.
    const Case cases[] = {
        {marker, version},
        {std::string(100, 'x') + marker + "tail", version},
        // across the boundary of two read blocks
        {std::string(block - 5, '\0') + marker, version},
        {std::string(block - 20, 'y') + marker, version},
        // a cut marker, a missing marker, an empty file
        {marker.substr(0, marker.size() - 1), std::nullopt},
        {std::string(5000, 'z'), std::nullopt},
        {"", std::nullopt},
        // the first marker counts
        {marker + platform::FileVersionMarkerBytes({{1, 1, 1, 1}}), version},
    };
    for (const Case& c : cases) {
        WriteBytes(file, c.bytes);
        // A failure prints the size, since the bytes may be a megabyte of filler.
        EXPECT_EQ(platform::ReadFileVersion(file), c.expected) << c.bytes.size();
    }
    EXPECT_FALSE(platform::ReadFileVersion(folder.Path() / "missing").has_value());
}

} // namespace
