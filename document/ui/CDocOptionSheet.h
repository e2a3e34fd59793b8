// A dialog of tabbed pages, each a plain editor of a few public fields: the document options.
#pragma once

#include "model/ui/DialogSupport.h"

#include <QString>
#include <vector>

class QTabWidget;

/// One page of a CDocOptionSheet. Its controls take its fields when it is first shown
/// (OnInitDialog) and give them back when it is left or the sheet's OK is pressed (OnKillActive,
/// which may refuse and keep the page); after every shown page has given its fields back, OK calls
/// OnOK of each of them. A page that was never shown keeps the fields its caller set.
class OptionPage : public QWidget {
public:
    OptionPage(int dialogId, const QString& title, QWidget* parent = nullptr);

    int DialogId() const { return dialogId_; }
    const QString& Title() const { return title_; }
    bool IsInitialised() const { return initialised_; }
    /// Runs OnInitDialog the first time.
    void Activate();

    /// Controls to fields; false (after saying why) keeps the page shown and the sheet open.
    virtual bool OnKillActive() { return true; }
    /// The sheet's OK, after every shown page has given its fields back.
    virtual void OnOK() {}

protected:
    /// Fields to controls, once.
    virtual void OnInitDialog() {}

private:
    int dialogId_;
    QString title_;
    bool initialised_ = false;
};

/// The sheet: its pages in tabs, OK, Cancel and "&Help". It opens on the page it was constructed
/// with (the first page when that index has no page). "&Help" and F1 ask the help for the shown
/// page's dialog id. Cancel and the close box change no field of a page that was not left.
class CDocOptionSheet : public HelpDialog {
public:
    CDocOptionSheet(const QString& caption, QWidget* parent, int selectPage = 0);

    /// Adds a page as the next tab; the sheet owns it.
    void AddPage(OptionPage* page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    OptionPage* GetPage(int index) const;
    int GetActiveIndex() const;
    /// Shows another page, as a click on its tab does (the shown page may refuse to be left).
    void SetActivePage(int index);

    void accept() override;

protected:
    void OnInitDialog() override;
    void OnHelp() override;

private:
    void OnTabChanged(int index);

    QTabWidget* tabs_;
    std::vector<OptionPage*> pages_;
    int selectPage_;
    int shown_ = -1;
};
