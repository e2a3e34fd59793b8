// Tests of the playback records: the bytes of a reset request and the text fields of the settings record.
#include "model/sound/TuneRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(TuneRecordsTest, ResetRequestBytes) {
    TuneRequest request;
    // The name and the volume are set first so that Reset has something to wipe; on a fresh
    // record, leftovers would go unnoticed.
    request.settings.SetDeviceName("device");
    request.volume = 17;
    request.Reset();
    const std::uint8_t* bytes = request.Bytes();
    const std::vector<std::uint8_t> header(bytes, bytes + 11);
    EXPECT_EQ(header, (std::vector<std::uint8_t>{0x00, 0x00, 0x64, 0xB7, 0x00, 0x00, 0x00, 11, 0, 0, 0}));
    // The block begins with the size 384, little-endian; everything else of it is zero.
    EXPECT_EQ(bytes[11], 0x80);
    EXPECT_EQ(bytes[12], 0x01);
    // Reset does not leave the settings as Init does: the program is 0 here and not -1, and the
    // end bytes are 0 and not 255.
    for (std::size_t i = 13; i < sizeof(TuneRequest); ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
}

TEST(TuneRecordsTest, InitSetsSizeProgramEmptyNamesAndEndBytes) {
    TuneVoiceSettings settings;
    // Filling the record with 'x' makes the test independent of what the constructor does: each
    // value checked below must have been written by Init.
    std::memset(static_cast<void*>(&settings), 'x', sizeof(settings));
    settings.Init();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&settings);
    EXPECT_EQ(settings.size, 384);
    EXPECT_EQ(settings.program, -1);
    EXPECT_EQ(settings.GetDeviceName(), "");
    EXPECT_EQ(settings.GetSoundName(), "");
    EXPECT_EQ(settings.GetFurtherText(), "");
    EXPECT_EQ(bytes[125], 255);
    EXPECT_EQ(bytes[126], 255);
    EXPECT_EQ(bytes[127], 255);
}

TEST(TuneRecordsTest, TextsAreCutToTheirFields) {
    const struct {
        std::size_t length;
        std::size_t deviceKept;
        std::size_t soundKept;
    } cases[] = {{0, 0, 0}, {116, 116, 116}, {117, 116, 117}, {127, 116, 127}, {400, 116, 127}};
    // The device name keeps at most 116 characters. The sound name and the further text keep 127,
    // which leaves one byte of a 128-byte field for the terminator. A text of 117 is thus cut by
    // one in the first and whole in the others.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        TuneVoiceSettings settings;
        settings.Init();
        const std::string text(c.length, 'd');
        settings.SetDeviceName(text);
        settings.SetSoundName(text);
        settings.SetFurtherText(text);
        EXPECT_EQ(settings.GetDeviceName(), text.substr(0, c.deviceKept));
        EXPECT_EQ(settings.GetSoundName(), text.substr(0, c.soundKept));
        EXPECT_EQ(settings.GetFurtherText(), text.substr(0, c.soundKept));
        EXPECT_EQ(settings.deviceNameEnd[0], 255); // the end bytes are not part of the text
    }
}

TEST(TuneRecordsTest, FieldWithoutTerminatorReadsNoFurtherThanTheField) {
    TuneVoiceSettings settings;
    settings.Init();
    // All 128 bytes are filled, so no terminator is left. The getter must stop at the field's
    // size, or it would run on into the bytes that follow.
    std::memset(settings.soundName, 's', sizeof(settings.soundName));
    EXPECT_EQ(settings.GetSoundName(), std::string(128, 's'));
}

} // namespace
