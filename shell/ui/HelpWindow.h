// The help window: the program's help pages in one reusable window with back, forward and index.
#pragma once

#include "shell/help/HelpBrowser.h"

#include <QTextBrowser>
#include <QWidget>
#include <filesystem>
#include <memory>

class QAction;

/// The page view of the help window: local pages and their links; a page that does not exist shows
/// "Help page not found:" and its path instead of an empty page. Links to other places are not opened.
class HelpPageView final : public QTextBrowser {
public:
    explicit HelpPageView(QWidget* parent = nullptr);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
};

/// One window, made once and reused for every help request; closing it only hides it. It does not keep
/// the program running when the main window closes. It opens over the window that asked first, later
/// where the user left it, inside the screen's available area either way. Every request brings it to the
/// front: it is non-modal, except when a modal dialog asked for it (its Help button or F1), where it becomes
/// the modal window on top of that dialog until it is closed, so that it can be read and used.
class HelpWindow final : public QWidget, public HelpBrowser {
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void ShowPage(const std::filesystem::path& page, const std::string& anchor) override;
    void CloseAll() override { close(); }

    HelpPageView* PageView() const { return view_; }

private:
    void ComeToFront();

    HelpPageView* view_;
    QAction* back_;
    QAction* forward_;
    std::filesystem::path indexPage_;
    bool placed_ = false;
};

/// The help window made at the first request: most runs never open it, and making it (a text browser and
/// its toolbar's icons) would otherwise be start-up time before the main window shows.
class HelpOnDemand final : public HelpBrowser {
public:
    void ShowPage(const std::filesystem::path& page, const std::string& anchor) override {
        Window().ShowPage(page, anchor);
    }
    void CloseAll() override {
        if (window_) {
            window_->CloseAll();
        }
    }
    /// The window, made now when it was not yet.
    HelpWindow& Window() {
        if (!window_) {
            window_ = std::make_unique<HelpWindow>();
        }
        return *window_;
    }

private:
    std::unique_ptr<HelpWindow> window_;
};
