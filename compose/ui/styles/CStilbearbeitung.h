// The style management window: the catalogue's styles with New, Copy, Modify, Delete, Train, Export,
// Import and Info.
#pragma once

#include "model/ui/DialogSupport.h"
#include "styles/StyleButtons.h"

#include <string>

class QListWidget;
class QPushButton;
class StyleNameHold;
struct CatalogueChangeResult;
struct StyleWindowServices;

/// "Harmonization style editors" (dialog 216): modeless, made hidden without a parent at start-up and
/// kept for the program's life; Close, Escape and the close box only hide it. Its list holds the
/// catalogue's style names line for line; every command changes the catalogue through Stilliste::Change
/// (which takes in what other running copies of the program changed meanwhile), says when the change was
/// refused or the file could not be saved, and then fills the list anew and selects its style again by
/// name, as the window does whenever it becomes active. The buttons follow the selected style
/// (ButtonStatesFor) whenever the selection changes or the window becomes active; with no line selected
/// they are all disabled. Its questions and messages go to the services' own presenter (plain
/// boxes, not logged). Observes the services, which must outlive it.
class CStilbearbeitung final : public HelpDialog {
public:
    static constexpr int kDialogId = 216;
    static constexpr int kIdList = 214;
    static constexpr int kIdCopy = 8;
    static constexpr int kIdModify = 4;
    static constexpr int kIdDelete = 5;
    static constexpr int kIdTrain = 7;
    static constexpr int kIdExport = 11;
    static constexpr int kIdInfo = 6;
    static constexpr int kIdNew = 3;
    static constexpr int kIdImport = 9;

    explicit CStilbearbeitung(const StyleWindowServices& services);

    const StyleWindowServices& Services() const { return services_; }

    /// The buttons set for the selected style.
    void OnSelchangeStilliste();
    /// The catalogue index of the style on the selected line (found by its name when the catalogue changed
    /// under the list); -1 when none is selected or the catalogue no longer holds it.
    int SelectedIndex() const;
    /// The name on the selected line; empty when none is selected.
    std::string SelectedName() const;
    /// Selects the line at `index` (none for -1) and sets the buttons.
    void SelectLine(int index);
    /// The list made to hold exactly the catalogue's names, line for line.
    void MirrorCatalogue();
    /// The line of exactly `name` selected (after MirrorCatalogue, so a style new to the catalogue has
    /// its line), the buttons set.
    void SelectStyleLine(const std::string& name);

    // The commands.
    void OnNew();
    void OnCopy();
    void OnModify();
    void OnDelete();
    /// Train, only while no training runs: a copy of the selected style is handed to the training start
    /// with the training mark set; the catalogue is saved when the training started, the mark cleared
    /// when it did not.
    void OnTrainieren();
    void OnExport();
    void OnImport();
    void OnInfo();

    /// The remembered style files of this run of the program: the last exported and the last imported
    /// (empty: the start folder).
    static std::string& LastExportPath();
    static std::string& LastImportPath();

    QListWidget& List() const { return *list_; }
    StyleButtonStates ShownStates() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// Runs the modification dialog in `mode` on the selected style; true after OK with its style. Its
    /// analysis holds the style's name in `hold`, which the caller keeps until its change of the catalogue
    /// is made.
    bool RunChangeDialog(int mode, int index, StilEintrag& result, StyleNameHold& hold);
    /// Adds a style made by the dialog (Change, AddingStyle): its line selected, the style box refilled.
    void AddMadeStyle(const StilEintrag& style);
    /// The selected style may be replaced or removed: a line is selected and it is not in training.
    bool SelectedMayChange() const;
    /// After a change of the catalogue: the list filled anew with the line of `selected` selected (none
    /// for an empty name), the main window's style box refilled, and the change's message shown when it
    /// was refused or not saved.
    void CatalogueChanged(const CatalogueChangeResult& result, const std::string& selected);
    /// The list filled anew from the catalogue, the selected style's line selected again by its name.
    void FollowCatalogue();
    int Ask(int textId, unsigned style);
    void Tell(int textId, unsigned style);

    const StyleWindowServices& services_;
    QListWidget* list_;
    QPushButton* copy_;
    QPushButton* modify_;
    QPushButton* delete_;
    QPushButton* train_;
    QPushButton* export_;
    QPushButton* info_;
};
