// The dialogs of other windows that the score view's document-level and playing-in commands open.
#pragma once

#include "model/sound/TuneRecords.h"

#include <array>

class CVarnelDoc;
class CVarnelView;
class QWidget;

/// The score view's way to the dialogs that live in other window folders (the document options sheet,
/// the instruments, tempo and parallels dialogs, the playing-in window). The main window gives each
/// view the program's dialogs; a view without them opens nothing. Tests give scripted ones.
///
/// Each dialog is an editor of what it is handed: it changes the document only where it says so, and
/// only after OK.
class ViewDialogs {
public:
    virtual ~ViewDialogs() = default;

    /// The document options sheet on `page` (0 title, 1 key, 2 time signature; -1 the sheet's first
    /// page), filled from the document and run modally; after OK its values are written into the
    /// document and the answer is true. Cancel changes nothing.
    virtual bool EditDocumentOptions(CVarnelDoc& doc, int page, QWidget* parent) = 0;
    /// The instruments dialog on the four voices' sound records and volumes; true after OK (the
    /// arguments then hold what was chosen).
    virtual bool EditInstruments(std::array<TuneVoiceSettings, 4>& records, std::array<int, 4>& volumes,
                                 QWidget* parent) = 0;
    /// The tempo dialog on milliseconds per quarter note; true after OK.
    virtual bool EditTempo(int& tempo, QWidget* parent) = 0;
    /// The parallels dialog on the display option (0-3); true after OK.
    virtual bool EditParallels(int& option, QWidget* parent) = 0;
    /// The rhythmic playing-in's opening: the voice question, then the playing-in window and the
    /// recording at the view's cursor.
    virtual void OpenPlayingIn(CVarnelView& view) = 0;

protected:
    ViewDialogs() = default;
    ViewDialogs(const ViewDialogs&) = default;
    ViewDialogs& operator=(const ViewDialogs&) = default;
};
