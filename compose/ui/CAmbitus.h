// The voice-range dialog: one tab per voice-range preset, of which the four-part one is offered.
#pragma once

#include "model/ui/DialogSupport.h"

#include <QTabWidget>
#include <array>

class Ambitus;
class CAmbitusReiter;

/// The tab control (303) of the voice-range dialog: it owns the three pages (four-part, variation and
/// counterpoint ranges) and shows those it is given tabs for.
class AmbitusTabCtrl final : public QTabWidget {
    Q_OBJECT

public:
    static constexpr int kId = 303;
    static constexpr int kPageCount = 3;

    explicit AmbitusTabCtrl(QWidget* parent = nullptr);

    /// Page 0-2; null outside.
    CAmbitusReiter* Page(int index) const;

private:
    std::array<CAmbitusReiter*, kPageCount> pages_{};
};

/// The modal dialog "Define range" (8054). The caller gives each page the record it edits (working
/// copies of the document's presets), runs the dialog and stores the copies after OK. One tab,
/// "Compose", offers the four-part preset; the other pages exist without a tab.
class CAmbitus final : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8054;

    explicit CAmbitus(QWidget* parent = nullptr);

    AmbitusTabCtrl& Tabs() { return *tabs_; }
    /// Gives page `index` its record.
    void SetAmbitus(int index, Ambitus* ambitus);

private:
    AmbitusTabCtrl* tabs_;
};
