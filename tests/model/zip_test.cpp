// Tests of the zip helpers: round trips, entry lookup, stored entries and damaged or truncated archives.
#include "model/zip/ZipHelpers.h"
#include "platform/SaveTarget.h"
#include "tests/support/CollidingNames.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every byte value, repeated past one copy block so that the copy loops turn more than once.
Bytes AllByteValues() {
    Bytes bytes;
    for (int i = 0; i < 100 * 256 + 17; ++i) {
        bytes.push_back(static_cast<unsigned char>((i * 7 + i / 256) % 256));
    }
    return bytes;
}

std::uint32_t ReadLittle32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

void WriteLittle32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    }
}

std::size_t FindSignature(const Bytes& bytes, std::uint32_t signature) {
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (ReadLittle32(bytes, i) == signature) {
            return i;
        }
    }
    return bytes.size();
}

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;

// The zip checksum (CRC-32, reflected polynomial 0xEDB88320) of `bytes`.
std::uint32_t Crc32(const unsigned char* bytes, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Offset of the first entry's data in an archive whose first local header starts at 0.
std::size_t FirstEntryDataOffset(const Bytes& archive) {
    const std::size_t nameLength = archive[26] | archive[27] << 8;
    const std::size_t extraLength = archive[28] | archive[29] << 8;
    return 30 + nameLength + extraLength;
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "varnel-zip-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        SetZipCompressionLevel(9);
    }
    void TearDown() override {
        SetZipCompressionLevel(9);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path Make(const std::string& name, const Bytes& bytes) {
        WriteBytes(dir_ / name, bytes);
        return dir_ / name;
    }

    // Packs `files` (name in the archive, contents) into `archive`, all expected to succeed.
    void Pack(const fs::path& archive, const std::vector<std::pair<std::string, Bytes>>& files) {
        ZipWriteHandle zip = OpenZipForWriting(archive);
        ASSERT_TRUE(zip);
        for (const auto& [name, bytes] : files) {
            EXPECT_EQ(AddFileToZip(zip.get(), Make("source-" + std::to_string(files.size()), bytes), name), 1)
                << name;
        }
        ASSERT_TRUE(CloseZipForWriting(std::move(zip)));
    }

    // Extracts the entry `name` (null: the first) of `archive` into `target`; the helper's result.
    int ExtractOne(const fs::path& archive, const char* name, const fs::path& target) {
        ZipReadHandle zip = OpenZipForReading(archive);
        if (!zip) {
            return 0;
        }
        const int result = LocateZipEntry(zip.get(), name) ? ExtractZipEntry(zip.get(), target) : 0;
        EXPECT_EQ(CloseZipForReading(std::move(zip)), 1);
        return result;
    }

    // Names in the folder other than the ones given: left-over temporary files.
    std::vector<std::string> Strays(const std::vector<std::string>& expected) {
        std::vector<std::string> strays;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
                strays.push_back(name);
            }
        }
        return strays;
    }

    fs::path dir_;
};

TEST_F(ZipTest, RoundTripKeepsEveryByteAndEmptyFiles) {
    const Bytes all = AllByteValues();
    const fs::path archive = dir_ / "pack.zip";
    Pack(archive, {{"bytes.bin", all}, {"empty.txt", {}}, {"sub/score.xml", Bytes{'<', 'a', '/', '>'}}});

    ZipReadHandle zip = OpenZipForReading(archive);
    ASSERT_TRUE(zip);
    const struct {
        const char* name;
        Bytes expected;
    } cases[] = {{"BYTES.BIN", all},
                 {"Empty.Txt", {}},
                 {"SUB/Score.XML", Bytes{'<', 'a', '/', '>'}},
                 {"bytes.bin", all}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LocateZipEntry(zip.get(), c.name));
        const fs::path target = dir_ / "out.bin";
        ASSERT_EQ(ExtractZipEntry(zip.get(), target), 1);
        EXPECT_EQ(ReadBytes(target), c.expected);
    }
    EXPECT_FALSE(LocateZipEntry(zip.get(), "missing.bin"));
    EXPECT_FALSE(LocateZipEntry(zip.get(), std::string(300, 'b').c_str()));

    // A null name goes back to the first entry; the entries then follow in the order written.
    ASSERT_TRUE(LocateZipEntry(zip.get(), nullptr));
    ASSERT_EQ(ExtractZipEntry(zip.get(), dir_ / "first.bin"), 1);
    EXPECT_EQ(ReadBytes(dir_ / "first.bin"), all);
    EXPECT_TRUE(NextZipEntry(zip.get()));
    EXPECT_TRUE(NextZipEntry(zip.get()));
    EXPECT_FALSE(NextZipEntry(zip.get()));
    EXPECT_EQ(CloseZipForReading(std::move(zip)), 1);
    EXPECT_TRUE(Strays({"pack.zip", "out.bin", "first.bin", "source-3"}).empty());
}

// Looking an entry up by name finds what the zip library's own search finds (the first entry of that
// name, letters A-Z taken for a-z), or, where that finds nothing, nothing, keeping the current entry;
// and it reads the archive's directory once, not once per lookup. Over seeded archives of up to 60
// entries whose names share stems in other letter cases, repeat, run past 255 characters or hold
// bytes above ASCII, and seeded lookups of those names in other cases and of names that are not there.
TEST_F(ZipTest, LookupByNameFindsWhatTheLibrarysSearchFinds) {
    std::mt19937 random(256);
    const std::vector<std::string> stems = {"a.net", "Score.vrn", "_Stilliste.txt", "\xc3\xa4x.vrn",
                                            "sub/b.xml"};
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        const fs::path archive = dir_ / "lookup.zip";
        std::vector<std::string> names;
        {
            zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
            ASSERT_NE(zip, nullptr);
            const int count = 1 + static_cast<int>(random() % 60);
            for (int i = 0; i < count; ++i) {
                std::string name = stems[random() % stems.size()];
                if (random() % 4 == 0) {
                    name += std::to_string(random() % 5);
                }
                if (random() % 10 == 0) {
                    name = std::string(250 + random() % 10, 'L') + name;
                }
                for (char& c : name) {
                    if (random() % 3 == 0 && c >= 'a' && c <= 'z') {
                        c = static_cast<char>(c - 'a' + 'A');
                    }
                }
                names.push_back(name);
                const std::string data = "entry " + std::to_string(i);
                ASSERT_EQ(
                    zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0),
                    ZIP_OK);
                ASSERT_EQ(zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
                ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
            }
            ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
        }
        unzFile reference = unzOpen64(archive.c_str());
        ASSERT_NE(reference, nullptr);
        ZipReadHandle zip = OpenZipForReading(archive);
        ASSERT_TRUE(zip);
        const std::uint64_t readBefore = ZipBytesRead();
        constexpr int kLookups = 200;
        for (int i = 0; i < kLookups; ++i) {
            std::string name =
                random() % 5 == 0 ? "missing" + std::to_string(i) : names[random() % names.size()];
            for (char& c : name) {
                if (random() % 2 == 0 && c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
            // What the current entry holds before the lookup, which a miss must keep.
            std::string before;
            ReadZipEntry(zip.get(), before);
            const bool expected = unzLocateFile(reference, name.c_str(), 2) == UNZ_OK;
            ASSERT_EQ(LocateZipEntry(zip.get(), name.c_str()), expected) << name;
            std::string found;
            ASSERT_EQ(ReadZipEntry(zip.get(), found), 1) << name;
            if (expected) {
                char data[64] = {};
                ASSERT_EQ(unzOpenCurrentFile(reference), UNZ_OK);
                const int length = unzReadCurrentFile(reference, data, sizeof(data));
                unzCloseCurrentFile(reference);
                EXPECT_EQ(found, std::string(data, static_cast<std::size_t>(std::max(length, 0)))) << name;
            } else {
                EXPECT_EQ(found, before) << name;
            }
        }
        unzClose(reference);
        // Each lookup reads what it goes to (a header and the entry's data), not the directory again.
        EXPECT_LE(ZipBytesRead() - readBefore, fs::file_size(archive) + kLookups * 2 * 600u);
    }
}

TEST_F(ZipTest, LevelZeroStoresAndOtherLevelsDeflate) {
    const Bytes all = AllByteValues();
    const struct {
        int level;
        int method;
    } cases[] = {{0, 0}, {1, 8}, {9, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        SetZipCompressionLevel(c.level);
        const fs::path archive = dir_ / ("level" + std::to_string(c.level) + ".zip");
        Pack(archive, {{"bytes.bin", all}});
        const Bytes packed = ReadBytes(archive);
        ASSERT_GT(packed.size(), 30u);
        EXPECT_EQ(packed[8] | packed[9] << 8, c.method);
        ASSERT_EQ(ExtractOne(archive, "bytes.bin", dir_ / "out.bin"), 1);
        EXPECT_EQ(ReadBytes(dir_ / "out.bin"), all);
    }
}

TEST_F(ZipTest, FailedAddLeavesArchiveUsable) {
    const fs::path archive = dir_ / "pack.zip";
    ZipWriteHandle zip = OpenZipForWriting(archive);
    ASSERT_TRUE(zip);
    EXPECT_EQ(AddFileToZip(zip.get(), dir_ / "does-not-exist.txt", "missing.txt"), 0);
    EXPECT_EQ(AddFileToZip(zip.get(), dir_, "folder.txt"), 0);
    EXPECT_EQ(AddFileToZip(zip.get(), Make("good.txt", {'o', 'k'}), "good.txt"), 1);
    EXPECT_FALSE(fs::exists(archive)); // the archive appears only when closed
    ASSERT_TRUE(CloseZipForWriting(std::move(zip)));

    ASSERT_EQ(ExtractOne(archive, "good.txt", dir_ / "out.txt"), 1);
    EXPECT_EQ(ReadBytes(dir_ / "out.txt"), (Bytes{'o', 'k'}));
    EXPECT_EQ(ExtractOne(archive, "missing.txt", dir_ / "none.txt"), 0);
    EXPECT_EQ(ExtractOne(archive, "folder.txt", dir_ / "none.txt"), 0);
    EXPECT_TRUE(Strays({"pack.zip", "good.txt", "out.txt"}).empty());
}

TEST_F(ZipTest, EntryNamesForWriting) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {{"score.xml", true},
                 {"networks/hfd_Jazzstil.net", true},
                 {"", false},
                 {"/etc/passwd", false},
                 {"../up.txt", false},
                 {"a/../b.txt", false},
                 {"a//b.txt", false},
                 {"dir/", false},
                 {"./a.txt", false},
                 {"a\\b.txt", false},
                 {"line\nfeed", false},
                 {std::string(255, 'n'), true},
                 {std::string(256, 'n'), false}};
    const fs::path source = Make("source.txt", {'x'});
    ZipWriteHandle zip = OpenZipForWriting(dir_ / "names.zip");
    ASSERT_TRUE(zip);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidZipEntryName(c.name), c.valid);
        EXPECT_EQ(AddFileToZip(zip.get(), source, c.name), c.valid ? 1 : 0);
    }
    EXPECT_TRUE(CloseZipForWriting(std::move(zip)));
}

TEST_F(ZipTest, NullHandlesFail) {
    EXPECT_EQ(AddFileToZip(nullptr, dir_ / "x", "x"), 0);
    EXPECT_FALSE(CloseZipForWriting(nullptr));
    EXPECT_FALSE(LocateZipEntry(nullptr, nullptr));
    EXPECT_FALSE(NextZipEntry(nullptr));
    EXPECT_EQ(ExtractZipEntry(nullptr, dir_ / "x"), 0);
    EXPECT_EQ(CloseZipForReading(nullptr), 1);
    EXPECT_FALSE(OpenZipForReading(dir_ / "missing.zip"));
    EXPECT_FALSE(OpenZipForWriting(dir_ / "no-folder" / "x.zip"));
}

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(ZipTest, ReplacedFilesKeepTheirPermissions) {
    const fs::path archive = dir_ / "private.brvx";
    Pack(archive, {{"score.xml", {'a'}}});
    ASSERT_EQ(::chmod(archive.c_str(), 0600), 0);
    Pack(archive, {{"score.xml", {'b'}}});
    EXPECT_EQ(ModeOf(archive), 0600u) << "the archive written again";

    const fs::path extracted = Make("score.xml", {'o', 'l', 'd'});
    ASSERT_EQ(::chmod(extracted.c_str(), 0640), 0);
    ASSERT_EQ(ExtractOne(archive, "score.xml", extracted), 1);
    EXPECT_EQ(ReadBytes(extracted), Bytes{'b'});
    EXPECT_EQ(ModeOf(extracted), 0640u) << "the entry extracted over a file";
}

TEST_F(ZipTest, OwnLinksAreFollowedAsByThePlainWriter) {
    const fs::path real = dir_ / "real.brvx";
    Pack(real, {{"score.xml", {'a'}}});
    fs::create_symlink(real, dir_ / "link.brvx");
    Pack(dir_ / "link.brvx", {{"score.xml", {'b'}}});
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.brvx"));
    EXPECT_EQ(ExtractOne(real, "score.xml", dir_ / "out.xml"), 1);
    EXPECT_EQ(ReadBytes(dir_ / "out.xml"), Bytes{'b'});

    fs::create_symlink(dir_ / "out.xml", dir_ / "out-link.xml");
    Pack(real, {{"score.xml", {'c'}}});
    EXPECT_EQ(ExtractOne(real, "score.xml", dir_ / "out-link.xml"), 1);
    EXPECT_TRUE(fs::is_symlink(dir_ / "out-link.xml"));
    EXPECT_EQ(ReadBytes(dir_ / "out.xml"), Bytes{'c'});
}

TEST_F(ZipTest, AnotherUsersLinkInASharedFolderIsNotWrittenThrough) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "planting a link of another user needs root";
    }
    const fs::path victim = Make("victim.xml", {'v'});
    const fs::path shared = dir_ / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    for (const char* name : {"result.brvx", "score.xml"}) {
        fs::create_symlink(victim, shared / name);
        ASSERT_EQ(::lchown((shared / name).c_str(), 4242, 4242), 0);
    }
    std::string error;
    EXPECT_FALSE(OpenZipForWriting(shared / "result.brvx", &error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    const fs::path archive = dir_ / "pack.zip";
    Pack(archive, {{"score.xml", {'x'}}});
    EXPECT_EQ(ExtractOne(archive, "score.xml", shared / "score.xml"), 0);
    EXPECT_EQ(ReadBytes(victim), Bytes{'v'});
    EXPECT_TRUE(fs::is_symlink(shared / "result.brvx"));
    EXPECT_TRUE(fs::is_symlink(shared / "score.xml"));
}

// The file a swapped temporary file's link points at.
fs::path g_linkTarget;

// Puts a link to g_linkTarget in the place of a temporary file just made, as another process that may
// write the folder could.
void SwapForLink(const fs::path& temporary) {
    fs::remove(temporary);
    fs::create_symlink(g_linkTarget, temporary);
}

// Sets the hook for the life of the object.
class ScopedTemporaryHook {
public:
    explicit ScopedTemporaryHook(platform::TemporaryCreatedHook hook)
        : before_(platform::SetTemporaryCreatedHook(hook)) {}
    ~ScopedTemporaryHook() { platform::SetTemporaryCreatedHook(before_); }
    ScopedTemporaryHook(const ScopedTemporaryHook&) = delete;
    ScopedTemporaryHook& operator=(const ScopedTemporaryHook&) = delete;

private:
    platform::TemporaryCreatedHook before_;
};

// A temporary file (of an archive being written, of an entry being unpacked) swapped for a link right
// after it was made: what is written goes into the file that was made, never through the link, and the
// link never takes the target's place.
TEST_F(ZipTest, ATemporaryFileSwappedForALinkIsNeverWrittenThrough) {
    const fs::path archive = dir_ / "pack.zip";
    Pack(archive, {{"score.xml", {'n', 'e', 'w'}}});
    const Bytes packed = ReadBytes(archive);
    const fs::path source = Make("source.txt", {'s'});
    enum class Step { kWriteArchive, kUnpackEntry };
    for (const Step step : {Step::kWriteArchive, Step::kUnpackEntry}) {
        SCOPED_TRACE(step == Step::kWriteArchive ? "writing an archive" : "unpacking an entry");
        g_linkTarget = Make("victim.txt", {'v', 'i', 'c', 't', 'i', 'm'});
        const fs::path target = dir_ / (step == Step::kWriteArchive ? "result.zip" : "score.xml");
        {
            const ScopedTemporaryHook swap(SwapForLink);
            if (step == Step::kWriteArchive) {
                ZipWriteHandle zip = OpenZipForWriting(target);
                if (zip) {
                    AddFileToZip(zip.get(), source, "source.txt");
                    CloseZipForWriting(std::move(zip));
                }
            } else {
                ExtractOne(archive, "score.xml", target);
            }
        }
        EXPECT_EQ(ReadBytes(g_linkTarget), (Bytes{'v', 'i', 'c', 't', 'i', 'm'}));
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(ReadBytes(archive), packed);
        EXPECT_TRUE(
            Strays({"pack.zip", "source-1", "victim.txt", "source.txt", target.filename().string()}).empty());
    }
}

TEST_F(ZipTest, SpecialFilesAreRefusedWithoutBlocking) {
    const fs::path fifo = dir_ / "score.brvx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(OpenZipForReading(fifo, &error)) << "a FIFO as the archive";
    EXPECT_NE(error.find("pipe"), std::string::npos) << error;
    EXPECT_FALSE(OpenZipForReading("/dev/zero")) << "a device as the archive";
    ZipWriteHandle zip = OpenZipForWriting(dir_ / "pack.zip");
    ASSERT_TRUE(zip);
    EXPECT_EQ(AddFileToZip(zip.get(), fifo, "score.xml"), 0) << "a FIFO as a source";
    EXPECT_EQ(AddFileToZip(zip.get(), Make("a.txt", {'a'}), "a.txt"), 1);
    EXPECT_TRUE(CloseZipForWriting(std::move(zip)));
}

TEST_F(ZipTest, UnpackingIsBoundedBeforeAnythingIsWritten) {
    const fs::path archive = dir_ / "pack.zip";
    const Bytes all = AllByteValues(); // 25617 bytes
    Pack(archive, {{"one.bin", all}, {"two.bin", all}, {"three.bin", {'3'}}});
    ZipReadHandle zip = OpenZipForReading(archive);
    ASSERT_TRUE(zip);
    ASSERT_TRUE(LocateZipEntry(zip.get(), "one.bin"));
    EXPECT_EQ(CurrentZipEntrySize(zip.get()), all.size());
    EXPECT_EQ(ExtractZipEntry(zip.get(), dir_ / "small.bin", all.size() - 1), 0) << "above its own bound";
    EXPECT_FALSE(fs::exists(dir_ / "small.bin"));

    ZipUnpackBudget budget(all.size() + all.size() / 2);
    EXPECT_EQ(ExtractZipEntry(zip.get(), dir_ / "one.bin", all.size(), &budget), 1);
    EXPECT_EQ(budget.Remaining(), all.size() / 2);
    ASSERT_TRUE(LocateZipEntry(zip.get(), "two.bin"));
    EXPECT_EQ(ExtractZipEntry(zip.get(), dir_ / "two.bin", all.size(), &budget), 0) << "above what is left";
    EXPECT_FALSE(fs::exists(dir_ / "two.bin"));
    ASSERT_TRUE(LocateZipEntry(zip.get(), "three.bin"));
    EXPECT_EQ(ExtractZipEntry(zip.get(), dir_ / "three.bin", all.size(), &budget), 1);
    EXPECT_EQ(budget.Remaining(), all.size() / 2 - 1);
    CloseZipForReading(std::move(zip));
    EXPECT_TRUE(Strays({"pack.zip", "one.bin", "three.bin", "source-3"}).empty());
}

TEST_F(ZipTest, DroppedWriteHandleLeavesNoFile) {
    {
        ZipWriteHandle zip = OpenZipForWriting(dir_ / "dropped.zip");
        ASSERT_TRUE(zip);
        EXPECT_EQ(AddFileToZip(zip.get(), Make("a.txt", {'a'}), "a.txt"), 1);
    }
    EXPECT_TRUE(Strays({"a.txt"}).empty());
}

TEST_F(ZipTest, DestinationInMissingFolderFails) {
    const fs::path archive = dir_ / "pack.zip";
    Pack(archive, {{"a.txt", {'a'}}});
    EXPECT_EQ(ExtractOne(archive, "a.txt", dir_ / "no-folder" / "a.txt"), 0);
    EXPECT_FALSE(fs::exists(dir_ / "no-folder"));
}

// Damaged archives: each case changes the bytes of a good archive and expects the extraction to fail
// without leaving a file, and without touching a file that was already there.
TEST_F(ZipTest, DamagedEntriesGiveFailureAndNoFile) {
    enum class Damage {
        FlipData,
        TruncateData,
        SizeAboveData,
        SizeBelowData,
        SizeAboveCap,
        CutArchive,
        EmptyArchive
    };
    const struct {
        const char* label;
        int level;
        Damage damage;
    } cases[] = {{"flipped deflated data", 9, Damage::FlipData},
                 {"flipped stored data", 0, Damage::FlipData},
                 {"deflated data cut short", 9, Damage::TruncateData},
                 {"declared size longer than the data", 0, Damage::SizeAboveData},
                 {"deflated data running past its declared size", 9, Damage::SizeBelowData},
                 {"stored data running past its declared size", 0, Damage::SizeBelowData},
                 {"declared size above the cap", 9, Damage::SizeAboveCap},
                 {"archive cut in half", 9, Damage::CutArchive},
                 {"zero-byte archive", 9, Damage::EmptyArchive}};
    const Bytes all = AllByteValues();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetZipCompressionLevel(c.level);
        const fs::path archive = dir_ / "damaged.zip";
        Pack(archive, {{"bytes.bin", all}});
        Bytes packed = ReadBytes(archive);
        const std::size_t data = FirstEntryDataOffset(packed);
        const std::size_t central = FindSignature(packed, kCentralHeader);
        ASSERT_EQ(ReadLittle32(packed, 0), kLocalHeader);
        ASSERT_LT(central, packed.size());
        switch (c.damage) {
        case Damage::FlipData:
            for (std::size_t i = data + 40; i < data + 48; ++i) {
                packed[i] ^= 0x5A;
            }
            break;
        case Damage::TruncateData: {
            // Shorten the compressed size in both headers, so that the deflate stream ends early.
            const std::uint32_t half = ReadLittle32(packed, 18) / 2;
            WriteLittle32(packed, 18, half);
            WriteLittle32(packed, central + 20, half);
            break;
        }
        case Damage::SizeAboveData:
        case Damage::SizeAboveCap: {
            const std::uint32_t size = c.damage == Damage::SizeAboveCap
                                           ? static_cast<std::uint32_t>(kMaxZipEntrySize + 1)
                                           : ReadLittle32(packed, 22) + 100;
            WriteLittle32(packed, 22, size);
            WriteLittle32(packed, central + 24, size);
            break;
        }
        case Damage::SizeBelowData: {
            // The declared size and checksum describe only the first half of the data, which is
            // whole and sound in itself: the rest must not be cut off silently.
            const std::uint32_t half = static_cast<std::uint32_t>(all.size() / 2);
            const std::uint32_t crc = Crc32(all.data(), half);
            WriteLittle32(packed, 14, crc);
            WriteLittle32(packed, central + 16, crc);
            WriteLittle32(packed, 22, half);
            WriteLittle32(packed, central + 24, half);
            break;
        }
        case Damage::CutArchive:
            packed.resize(packed.size() / 2);
            break;
        case Damage::EmptyArchive:
            packed.clear();
            break;
        }
        WriteBytes(archive, packed);

        EXPECT_EQ(ExtractOne(archive, "bytes.bin", dir_ / "new.bin"), 0);
        EXPECT_FALSE(fs::exists(dir_ / "new.bin"));
        const fs::path existing = Make("old.bin", {'o', 'l', 'd'});
        EXPECT_EQ(ExtractOne(archive, "bytes.bin", existing), 0);
        EXPECT_EQ(ReadBytes(existing), (Bytes{'o', 'l', 'd'}));
        EXPECT_TRUE(Strays({"damaged.zip", "old.bin", "source-1"}).empty());
    }
}

/// Entries of the index passed finding each entry once, on average per name, and passed finding any name at
/// most. Names spread evenly pass about two each and a few at most; a lookup that passes more than these
/// bounds is too rare under a key of the run's own to ever be met.
constexpr std::uint64_t kMostPassedPerName = 4;
constexpr std::uint64_t kMostPassedForOneName = 32;

/// Names the archives do not hold, looked up in turn.
constexpr std::size_t kMissingNames = 100;

/// `count` names the standard hash puts in one place of an index of `count` names, and kMissingNames more
/// that no archive holds.
const std::vector<std::string>& NamesInOnePlaceOf(std::size_t count) {
    static std::map<std::size_t, std::vector<std::string>> pools;
    std::vector<std::string>& pool = pools[count];
    if (pool.empty()) {
        pool = NamesInOnePlace(count + kMissingNames, PlacesAfter(count));
    }
    return pool;
}

// Finding entries by name costs about the same per entry whatever the names are. Over generated archives of
// names the standard string hash puts in one place of an index of their number, of plain names and of both
// in turn, each name once or every name twice (the second time in capitals), at n and 8n names:
// - each name finds the first entry of that name (read for one name in eight), and names the archive does
//   not hold find nothing;
// - finding each entry once passes at most kMostPassedPerName entries of the index per name on average,
//   and no place of the index holds more than kMostPassedForOneName.
TEST_F(ZipTest, NoEntryNamesMakeFindingAnEntryCostly) {
    SetZipCompressionLevel(0);
    for (const NameFamily& family : kNameFamilies) {
        for (const bool twice : {false, true}) {
            for (const std::size_t distinct : {std::size_t{250}, std::size_t{2000}}) {
                SCOPED_TRACE(std::string(family.what) +
                             (twice ? ", every name twice, " : ", each name once, ") +
                             std::to_string(distinct) + " names");
                const std::vector<std::string>& pool = NamesInOnePlaceOf(distinct);
                std::vector<std::string> names;
                for (std::size_t i = 0; i < distinct; ++i) {
                    names.push_back(family.colliding(i) ? pool[i] : "a" + std::to_string(i));
                }
                const fs::path archive = dir_ / "names.zip";
                {
                    ZipWriteHandle zip = OpenZipForWriting(archive);
                    ASSERT_TRUE(zip);
                    for (std::size_t at = 0; at < (twice ? 2 : 1) * distinct; ++at) {
                        std::string name = names[at % distinct];
                        if (at >= distinct) {
                            std::transform(name.begin(), name.end(), name.begin(),
                                           [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
                        }
                        ASSERT_EQ(AddBytesToZip(zip.get(), std::to_string(at), name), 1) << name;
                    }
                    ASSERT_TRUE(CloseZipForWriting(std::move(zip)));
                }
                ZipReadHandle zip = OpenZipForReading(archive);
                ASSERT_TRUE(zip);
                for (std::size_t i = 0; i < distinct; ++i) {
                    ASSERT_TRUE(LocateZipEntry(zip.get(), names[i].c_str())) << names[i];
                    // Which entry was found is read for one name in eight: unpacking is the costly part.
                    std::string found;
                    ASSERT_TRUE(i % 8 != 0 || ReadZipEntry(zip.get(), found) == 1) << names[i];
                    ASSERT_TRUE(i % 8 != 0 || found == std::to_string(i)) << names[i] << " found " << found;
                    const std::string& missing = pool[distinct + i % kMissingNames];
                    ASSERT_FALSE(LocateZipEntry(zip.get(), missing.c_str())) << missing;
                }
                const platform::IndexSpread spread = ZipIndexSpread(zip.get());
                EXPECT_EQ(spread.keys, distinct);
                EXPECT_LE(spread.passedFindingEach, kMostPassedPerName * distinct) << "finding every name";
                EXPECT_LE(spread.mostInOnePlace, kMostPassedForOneName) << "the fullest place";
            }
        }
    }
}

// The fuzz corpus keeps such an archive as a seed: 2,000 entry names the standard hash puts in one place of
// an index of their number. Finding its entries stays within the same bounds.
TEST_F(ZipTest, CorpusSeedOfCollidingNamesIsFoundAtASmallCostPerName) {
    const fs::path seed =
        fs::path(VARNEL_SOURCE_ROOT) / "fuzz/zip_extract_fuzz_corpus/colliding_entry_names.zip";
    ZipReadHandle zip = OpenZipForReading(seed);
    ASSERT_TRUE(zip) << seed;
    const platform::IndexSpread spread = ZipIndexSpread(zip.get());
    ASSERT_GE(spread.keys, 2000u);
    EXPECT_LE(spread.passedFindingEach, kMostPassedPerName * spread.keys) << "finding every name";
    EXPECT_LE(spread.mostInOnePlace, kMostPassedForOneName) << "the fullest place";
}

} // namespace
