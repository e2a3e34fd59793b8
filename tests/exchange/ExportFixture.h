// Helpers of the export tests: files as text, golden text files, commands run for their output, and MIDI
// files dumped by an independent reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

/// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Compares the text with a golden file; VARNEL_UPDATE_GOLDEN=1 rewrites the file from the text instead.
inline void ExpectGoldenText(const std::string& written, const std::filesystem::path& golden) {
    if (std::getenv("VARNEL_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << written;
    }
    EXPECT_EQ(written, ReadFileText(golden)) << golden;
}

/// Runs a command through the shell and gives what it wrote to standard output and standard error,
/// followed by "exit status not 0" when it failed.
inline std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, got);
        }
        if (::pclose(pipe) != 0) {
            output += "exit status not 0\n";
        }
    }
    return output;
}

/// A MIDI file as mido (Debian's, called by its path so that no other Python shadows it) reads it:
/// tracks, metre, key, tempo, programs and notes with absolute ticks (midi_export_data/dump_midi.py).
inline std::string DumpMidi(const std::filesystem::path& file) {
    return RunCommand("/usr/bin/python3 '" + std::string(VARNEL_TEST_DATA_DIR) +
                      "/midi_export_data/dump_midi.py' '" + file.string() + "'");
}
