// The rules of the voice-assignment dialog of a notation import, without its window.
#pragma once

#include "exchange/notation/SourceVoices.h"

#include <map>
#include <string>
#include <vector>

/// One voice announced by the reader, with the label its row shows.
struct CImportVoiceEntry {
    NotationSourceVoice source;
    /// The instrument name (the layout key when it has none), ", " and the voice number from 1; for a
    /// voice of chords, ", note " and the note's number from 1.
    std::string label;

    explicit CImportVoiceEntry(NotationSourceVoice voice);
    /// The voice's key in the mapping (NotationSourceVoice::Key).
    int GetKey() const { return source.Key(); }
};

/// The rows of the dialog: one per announced voice, each with the choice of its combo box (0 "---",
/// 1-4 soprano to bass). The window shows them; the choices follow the window's combo boxes.
class ImportVoiceChoices {
public:
    /// Choice indexes of a row's combo box.
    static constexpr int kNone = 0;
    static constexpr int kChoiceCount = 5;

    void SetSourceName(const std::string& name) { sourceName_ = name; }

    void AddVoice(const NotationSourceVoice& voice);
    int GetRowCount() const { return static_cast<int>(entries_.size()); }
    const CImportVoiceEntry& GetEntry(int row) const { return entries_[static_cast<std::size_t>(row)]; }

    /// Every row takes the voice the reader gives it when nobody chooses (DefaultVoiceTargets): the
    /// voices in the treble clef from the soprano down, those in the bass clef the lowest; "---" for
    /// rows beyond four.
    void Preset();
    int GetChoice(int row) const;
    void SetChoice(int row, int choice);
    /// Sets a row's choice as the user made it; a voice can have one source only, so every other row
    /// that held the same voice falls back to "---". Returns the rows that fell back.
    std::vector<int> Choose(int row, int choice);
    /// Key → target voice (choice - 1) of every row with a voice chosen.
    std::map<int, int> MakeMapping() const;

    /// The texts of the combo box: "---", then the four voice names of the string table.
    static std::vector<std::string> GetChoiceTexts();
    /// Heading of column 0 ("brevant Voice", the source) or 1 ("varnel Voice", the score).
    static std::string GetColumnHeading(int column);
    /// The dialog's caption: the title, and ": " with the source name when one is set.
    std::string MakeCaption(const std::string& title) const;

private:
    std::string sourceName_;
    std::vector<CImportVoiceEntry> entries_;
    std::vector<int> choices_;
};
