// The playback library's voice settings and request records.
#include "model/sound/TuneRecords.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies text into a fixed field, cut so that the terminator always fits, and clears the rest.
template <std::size_t N>
void CopyIntoField(char (&field)[N], std::string_view text) {
    // One byte is held back for the terminator: a 130-byte text put into the 128-byte sound name
    // keeps its first 127 bytes.
    const std::size_t count = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), count);
    // At least one zero is written, since count is at most N - 1, and nothing of a longer earlier
    // text stays in the record.
    std::memset(field + count, 0, N - count);
}

template <std::size_t N>
std::string TextOfField(const char (&field)[N]) {
    // The search is bounded by N because a field without a terminator would otherwise be read on
    // into the next one.
    const void* end = std::memchr(field, 0, N);
    const std::size_t count =
        end == nullptr ? N : static_cast<std::size_t>(static_cast<const char*>(end) - field);
    return std::string(field, count);
}

} // namespace

void TuneVoiceSettings::Init() {
    size = kSize;
    program = -1;
    CopyIntoField(deviceName, "");
    CopyIntoField(soundName, "");
    CopyIntoField(furtherText, "");
    std::fill(std::begin(deviceNameEnd), std::end(deviceNameEnd), std::uint8_t{255});
}

void TuneVoiceSettings::SetDeviceName(std::string_view text) {
    CopyIntoField(deviceName, text);
}

void TuneVoiceSettings::SetSoundName(std::string_view text) {
    CopyIntoField(soundName, text);
}

void TuneVoiceSettings::SetFurtherText(std::string_view text) {
    CopyIntoField(furtherText, text);
}

std::string TuneVoiceSettings::GetDeviceName() const {
    return TextOfField(deviceName);
}

std::string TuneVoiceSettings::GetSoundName() const {
    return TextOfField(soundName);
}

std::string TuneVoiceSettings::GetFurtherText() const {
    return TextOfField(furtherText);
}

TuneRequest::TuneRequest() {
    Reset();
}

void TuneRequest::Reset() {
    // The settings' program becomes 0 here, not the -1 that Init gives.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    InitHeader();
    // Must follow InitHeader, which sets the block reference to 0.
    PointAtBlock();
    settings.size = TuneVoiceSettings::kSize;
}

void TuneRequest::InitHeader() {
    voiceFlag = 0;
    program = 0;
    volume = 100;
    keyAndMode = 0xB7;
    reserved4 = 0;
    reserved5 = 0;
    flags = 0;
    blockReference = 0;
}

void TuneRequest::PointAtBlock() {
    // An offset, unlike an address, still holds after the request is copied elsewhere.
    blockReference = kBlockOffset;
}

const std::uint8_t* TuneRequest::Bytes() const {
    return reinterpret_cast<const std::uint8_t*>(this);
}
