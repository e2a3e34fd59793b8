// How the batch requests read and write scores in the notation format.
#pragma once

#include "exchange/notation/NotationReader.h"

#include <filesystem>
#include <memory>
#include <string>

class CVarnelDoc;
class XMLNode;

/// The notation-file operations a request uses: a score read from a file or from a `score` tree given
/// inline, and the result written as a file or built as a tree, always in the two-staff layout. The
/// batch run uses the notation format's reader and writer; tests may put in their own. Observed only.
class RequestScoreFiles {
public:
    /// The melody voice that asks for the reader's own order: the first four voices of the file, in
    /// reading order, become soprano, alto, tenor and bass.
    static constexpr int kReaderOrder = -1;

    virtual ~RequestScoreFiles() = default;

    /// Reads the file into the new, empty document, which the caller keeps busy. With a melody voice
    /// 0-3 only the first voice of the file's first staff is read, into that voice. True when the file
    /// could be read, with what the score could not take in `report`; after a failure the document
    /// holds whatever was read, and `problem` says why in a few words ("it does not exist", "it is not
    /// a zip archive", ...).
    virtual bool ReadFile(CVarnelDoc& doc, const std::filesystem::path& path, int melodyVoice,
                          std::string& problem, NotationReadReport& report) = 0;
    /// Reads a parsed `score` element into the new, empty document, likewise.
    virtual void ReadTree(CVarnelDoc& doc, const XMLNode& score, int melodyVoice,
                          NotationReadReport& report) = 0;
    /// The `score` tree of the document, with the harmony symbols as text when `symbols` is set; null
    /// when a note cannot be written at its time, with where and why in `problem`.
    virtual std::unique_ptr<XMLNode> BuildTree(const CVarnelDoc& doc, bool symbols, std::string& problem) = 0;
    /// Writes the document as a notation file; true when the file was written. When a note cannot be
    /// written at its time nothing is written, and `problem` says where and why.
    virtual bool WriteFile(const CVarnelDoc& doc, const std::filesystem::path& path, bool symbols,
                           std::string& problem) = 0;

protected:
    RequestScoreFiles() = default;
    RequestScoreFiles(const RequestScoreFiles&) = default;
    RequestScoreFiles& operator=(const RequestScoreFiles&) = default;
};
