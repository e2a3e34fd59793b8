// The batch requests: list the styles, compose a score over a melody, analyse a four-voice score.
#pragma once

#include "compose/ComposeUi.h"
#include "exchange/notation/NotationReader.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CVarnelDoc;
class RequestScoreFiles;
class XMLNode;
struct ComposeServices;

// Codes of the reply's "error" element.
inline constexpr int kRequestDone = 0;
inline constexpr int kRequestUnsupported = 1;      ///< "unsupported operation: " + the element name
inline constexpr int kRequestMissingInput = 2;     ///< "missing input node" or "missing brvx input"
inline constexpr int kRequestFileUnreadable = 3;   ///< "brvx file does not exist"
inline constexpr int kRequestInvalidTree = 4;      ///< "invalid brvx tree"
inline constexpr int kRequestNoStyle = 5;          ///< "missing style network"
inline constexpr int kRequestNoChord = 6;          ///< "no chord could be determined"
inline constexpr int kRequestResultNotWritten = 7; ///< "result file could not be written"
inline constexpr int kRequestNoMelody = 8;         ///< "no melody notes"
inline constexpr int kRequestFailed = 9;           ///< "command failed: " + the error's text
inline constexpr int kRequestTooLong = 10;         ///< "the melody has N notes; a score holds at most M"
/// "the score's voices cannot be told apart: ..." (a chord with fewer notes than the voices read from it)
inline constexpr int kRequestVoicesUnclear = 11;
/// "bar N: " + what the score cannot hold as written ("a note above the highest key")
inline constexpr int kRequestNotHeld = 12;
/// "the melody changes metre in bar N (4/4 to 3/4); a score has one metre"
inline constexpr int kRequestMetreChange = 13;
/// "the score holds N voices, more than soprano, alto, tenor and bass: in bar ..." (analysing)
inline constexpr int kRequestTooManyVoices = 14;
/// "no harmony can be described in bars ..." (analysing; or "the score holds fewer than three voices ...")
inline constexpr int kRequestNoHarmony = 15;

/// Performs one request element on a document of its own and appends the reply to it: "output" on
/// success, then "error" with the code and its text. The operations are "get-harmonization-styles",
/// "compose-score" and "analyze-score"; scores come as a notation file (relative to the request's
/// folder, or absolute) or as an inline `score` tree, and go back the same way.
///
/// One processor serves one request file. It owns its document (made without window, replaced by every
/// load, deleted with the processor) and observes the compose services and the score files.
class ScoreRequestProcessor {
public:
    /// The request folder is the folder of `requestPath`, taken against the current directory when it
    /// is relative.
    ScoreRequestProcessor(const std::filesystem::path& requestPath, ComposeServices& services,
                          RequestScoreFiles& files);
    ~ScoreRequestProcessor();
    ScoreRequestProcessor(const ScoreRequestProcessor&) = delete;
    ScoreRequestProcessor& operator=(const ScoreRequestProcessor&) = delete;

    /// Removes the request's old "output" and "error" children, runs the operation its name names and
    /// appends the reply elements. An operation that fails with an exception is answered with
    /// kRequestFailed and no "output"; the processor goes on with the next request. Null does nothing.
    void Process(XMLNode* request);

    /// Writes the whole tree as UTF-8 into the reply file beside the request (replacing it atomically).
    /// False when it could not be written, with the reason in `error` when given.
    bool WriteResult(const XMLNode& root, std::string* error = nullptr) const;

    /// The reply file: the request's name without its last extension, + "_result.xml", in its folder.
    std::filesystem::path GetReplyPath() const;
    /// The result score the last operation wrote; empty when it wrote none.
    const std::filesystem::path& GetResultPath() const { return resultPath_; }
    /// The document of the last operation that read a score; null before.
    const CVarnelDoc* GetDocument() const { return doc_.get(); }

    /// A path of the request joined to a folder: backslashes become '/'; an empty path gives the folder,
    /// a path starting with '/' stays as it is; any other is appended to the folder with one '/'.
    static std::string CombinePath(const std::string& folder, std::string_view path);
    /// The result file's name for an input file's text: the text up to its last "." + "_result.brvx";
    /// nothing when the text has no ".".
    static std::optional<std::string> ResultName(std::string_view input);

private:
    void RunOperation(XMLNode& request);
    void GetHarmonizationStyles(XMLNode& request);
    void ComposeScore(XMLNode& request);
    void AnalyzeScore(XMLNode& request);

    /// Steps shared by both score operations: the score read from "brvx-file" and then from
    /// "brvx-tree" (which replaces it), and the key's mode from "minor". False when the operation ends
    /// with its error appended, also when a voice read is longer than the score holds, the notes of a
    /// chord cannot be told apart, an element cannot be held as written or the metre changes.
    bool LoadInput(XMLNode& request, const XMLNode& input, int melodyVoice);
    /// False with the reason in `problem` when the file cannot be read.
    bool LoadInputFile(const XMLNode& element, int melodyVoice, std::string& problem);
    bool LoadInputTree(const XMLNode& element, int melodyVoice);
    void NewDocument();
    /// The result appended as "output" (a file beside the request, or an inline tree), then error 0
    /// with `note` as its text.
    void WriteOutput(XMLNode& request, const XMLNode* inputFile, bool symbols, const std::string& note = {});
    static void AddError(XMLNode& request, int code, const std::string& text);

    std::filesystem::path requestFolder_;
    std::string requestFileName_;
    ComposeServices& services_;
    RequestScoreFiles& files_;
    BatchComposeUi ui_;
    std::unique_ptr<CVarnelDoc> doc_;
    /// What the score last read could not take.
    NotationReadReport readReport_;
    std::filesystem::path resultPath_;
};
