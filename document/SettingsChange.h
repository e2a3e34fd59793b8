// Marking a score changed when a command changed the settings its file holds besides the notes.
#pragma once

#include <string>

class CVarnelDoc;

/// The settings of a score (CVarnelDoc::GetSettingsText) as a command found them. The option records,
/// voice ranges, sounds, volumes, tempo and display mode change without an undo step, which is what
/// marks a score changed for its notes: a command that may change them takes a SettingsChange before
/// and calls Mark after, so that Close and Exit ask whether to save exactly when the file would differ.
/// The document is observed; it must outlive the object.
class SettingsChange {
public:
    explicit SettingsChange(CVarnelDoc& doc);

    /// Marks the score changed when its settings differ from those at construction; true then.
    bool Mark() const;

private:
    CVarnelDoc& doc_;
    std::string before_;
};
