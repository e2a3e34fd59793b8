// The Standard MIDI File writer: a score as a format-1 file with a conductor track and four voice tracks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class CVarnelDoc;

/// The variable-length quantity of `value` in `out`, most significant group first, only the last byte
/// with its high bit clear (0 gives 00, 128 gives 81 00); returns the byte count, 1 to 5.
std::size_t VlqEncode(std::uint32_t value, std::uint8_t out[5]);

/// The bytes of the score as a Standard MIDI File of format 1 with five tracks: the conductor track
/// (metre, key, tempo, title; it ends at the score's length) and one track per voice on channels 1-4
/// (program, volume controller 80, the notes with running status and note-offs as velocity 0). Notes
/// tied to one of the same key sound as one note. Passages between repeat bar lines are written twice.
/// A score that opens with an upbeat (a first bar line before a whole bar) opens the file with a time
/// signature of that bar's length (the starting blank included), and the metre follows at the first
/// full bar, as notation programs write an upbeat; an upbeat of a triplet value is written in the metre.
/// `timebase` counts ticks per quarter (kept within 24-9600), `blank` the sixteenths of silence before the
/// music (0-32), `percent` the sounding part of each note (1-100). A program outside 0-127 is written as 0, a
/// note outside the MIDI keys as a rest.
std::string BuildMidiFile(const CVarnelDoc& doc, int timebase, int blank, int percent);

/// Saves BuildMidiFile's bytes at `path` atomically: an existing file stays as it was when the new one
/// cannot be written. False on failure.
bool WriteMidiFile(const CVarnelDoc& doc, const std::filesystem::path& path, int timebase, int blank,
                   int percent);
