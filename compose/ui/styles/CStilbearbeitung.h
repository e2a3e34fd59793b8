// The style management window: the catalogue's styles with New, Copy, Modify, Delete, Train, Export,
// Import and Info.
#pragma once

#include "model/ui/DialogSupport.h"
#include "styles/HeldStyle.h"
#include "styles/Stilliste.h"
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
/// refused or the file could not be saved, and then fills the list anew. The line the user chose stands
/// for its entry, also where the list names its style twice: Modify, Delete and Train change that entry
/// (HeldStyle: found again in the catalogue file, or refused saying what became of it), and the entry's
/// line stays selected whenever the list is filled anew (after each command, and whenever the window
/// becomes active), under its new name when another copy renamed it. The buttons follow the selected style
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
    /// The catalogue index of the entry on the selected line (found again by FindHeldStyle when the
    /// catalogue changed under the list); -1 when none is selected or the catalogue no longer lists it
    /// under its name.
    int SelectedIndex() const;
    /// The entry on the selected line as the list shows it; none when no line is selected.
    HeldStyle SelectedLine() const;
    /// The name on the selected line; empty when none is selected.
    std::string SelectedName() const;
    /// Selects the line at `index` (none for -1) and sets the buttons.
    void SelectLine(int index);
    /// The list made to hold exactly the catalogue's names, line for line.
    void MirrorCatalogue();
    /// The line of exactly `name` selected (the first of the name; after MirrorCatalogue, so a style new to
    /// the catalogue has its line), the buttons set.
    void SelectStyleLine(const std::string& name);
    /// The line of the entry `chosen` selected again, where the catalogue lists it (FindHeldStyle; also
    /// under its new name), none else (after MirrorCatalogue), the buttons set.
    void ShowChosen(const HeldStyle& chosen);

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
    /// Adds a style made by the dialog (Change, AddingStyle): its line selected and its analysed patterns
    /// kept in `hold` when it is added, else the line selected before selected again; the style box
    /// refilled.
    void AddMadeStyle(const StilEintrag& style, StyleNameHold& hold);
    /// A style of the name may be replaced or removed: it is not in training.
    static bool MayChange(const std::string& name);
    /// The selected style may be replaced or removed: a line is selected and it is not in training.
    bool SelectedMayChange() const;
    /// After a change of the catalogue (the list filled anew and a line selected): the main window's style
    /// box refilled, and the change's message shown when it was refused or not saved.
    void CatalogueChanged(const CatalogueChangeResult& result);
    /// The catalogue file taken in (TakeInFile), the list filled anew from the catalogue, the selected
    /// line's entry selected again (ShowChosen).
    void FollowCatalogue();
    int Ask(int textId, unsigned style);
    void Tell(int textId, unsigned style);

    const StyleWindowServices& services_;
    /// The catalogue as the list shows it, line for line (MirrorCatalogue).
    Stilliste shown_;
    QListWidget* list_;
    QPushButton* copy_;
    QPushButton* modify_;
    QPushButton* delete_;
    QPushButton* train_;
    QPushButton* export_;
    QPushButton* info_;
};
