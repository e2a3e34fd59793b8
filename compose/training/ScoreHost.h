// Where the style analysis opens its example scores and writes its protocol.
#pragma once

#include <string>

class CVarnelDoc;

/// Opens the example scores of an analysis one at a time. The shell shows each score in a child window
/// as if the user had opened it (and enters it into the recent-file list), repaints it while it is
/// analysed and closes it afterwards; a run without window only loads the file. Nothing is saved.
class ScoreHost {
public:
    virtual ~ScoreHost() = default;
    /// Opens the score file at `path` as a document; null when it cannot be read. The document is the
    /// host's and stays valid until CloseScore.
    virtual CVarnelDoc* OpenScore(const std::string& path) = 0;
    /// The document was opened: its view is brought up to date.
    virtual void UpdateScore(CVarnelDoc& /*doc*/) {}
    /// The analysis wrote its symbols: the view is repainted.
    virtual void RepaintScore(CVarnelDoc& /*doc*/) {}
    /// Closes the document (and its windows) without saving.
    virtual void CloseScore(CVarnelDoc& doc) = 0;
    /// The wait cursor while a score is analysed.
    virtual void SetWaitCursor(bool /*on*/) {}
};

/// The protocol of an analysis: the "Analysis record" dialog, or a stream for a run without window.
class AnalysisProtocol {
public:
    virtual ~AnalysisProtocol() = default;
    /// Appends `text` (CR LF line ends) and keeps the end visible.
    virtual void AppendProtocol(const std::string& text) = 0;
};
