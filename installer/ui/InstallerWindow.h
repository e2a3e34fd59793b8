// The installer's window "VANDRE": info line, Start, the log, about box, copy and close buttons.
#pragma once

#include "installer/UpdateInstaller.h"
#include "installer/ui/InstallerArt.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vandre {

/// The main window of the installer. It shows the log the worker writes (each call carried over to
/// the window's thread), refuses to close while a run goes on, and when launched hands back to the
/// caller on its close button. Observes the installer and the message boxes, which outlive it.
class InstallerWindow : public QWidget, public InstallerView {
    Q_OBJECT
public:
    InstallerWindow(UpdateInstaller& installer, MessageBoxes& boxes, QWidget* parent = nullptr);
    ~InstallerWindow() override;

    // InstallerView: callable from any thread.
    void AppendLogItem(const std::string& line) override;
    void SetStartEnabled(bool enabled) override;
    void SetCopyLogEnabled(bool enabled) override;

    /// Launched: starts the run by itself after 1000 ms (command 1001).
    void StartLaunchedRun();

    QPushButton* StartButton() const { return start_; }
    QPushButton* CloseButton() const { return close_; }
    QPushButton* CopyLogButton() const { return copyLog_; }
    QLabel* InfoLine() const { return info_; }
    QTreeWidget* LogList() const { return log_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Layout();
    void OnStart();
    void OnClose();
    void OnCopyLog();
    void OnAbout();
    int DluX(int units) const;
    int DluY(int units) const;

    UpdateInstaller& installer_;
    MessageBoxes& boxes_;
    InstallerFonts fonts_;
    QLabel* info_ = nullptr;
    QPushButton* start_ = nullptr;
    QTreeWidget* log_ = nullptr;
    QPushButton* about_ = nullptr;
    QPushButton* copyLog_ = nullptr;
    QPushButton* close_ = nullptr;
    QIcon marker_;
};

/// The about box: version line in bold dark red and the two credit lines.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(const UpdateInstaller& installer, const InstallerFonts& fonts, QWidget* parent = nullptr);
    QLabel* VersionLine() const { return version_; }

private:
    QLabel* version_ = nullptr;
};

/// Message boxes of the installer on QMessageBox (information icon, OK).
class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void ShowMessage(const std::string& text, const std::string& caption) override;

private:
    QWidget* parent_;
};

} // namespace vandre
