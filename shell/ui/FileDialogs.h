// The file dialogs of the document commands, behind one small interface so that tests script them.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

/// What the document commands ask of file dialogs. The program uses QtFileDialogs; tests answer from
/// a script. Filters are in the dialog form "name (*.ext);;name (*.ext)".
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    /// An open dialog for existing files; one file, or several with `multiple`. Empty: cancelled.
    virtual std::vector<std::string> OpenFiles(QWidget* parent, const std::string& title,
                                               const std::string& filter, const std::string& folder,
                                               bool multiple) = 0;
    /// A save dialog that asks before an existing file is overwritten and adds `defaultSuffix` to a
    /// name without one. None: cancelled.
    virtual std::optional<std::string> SaveFile(QWidget* parent, const std::string& title,
                                                const std::string& filter, const std::string& defaultSuffix,
                                                const std::string& initialPath) = 0;

protected:
    FileDialogs() = default;
    FileDialogs(const FileDialogs&) = default;
    FileDialogs& operator=(const FileDialogs&) = default;
};

/// The dialogs of the desktop.
class QtFileDialogs final : public FileDialogs {
public:
    std::vector<std::string> OpenFiles(QWidget* parent, const std::string& title, const std::string& filter,
                                       const std::string& folder, bool multiple) override;
    std::optional<std::string> SaveFile(QWidget* parent, const std::string& title, const std::string& filter,
                                        const std::string& defaultSuffix,
                                        const std::string& initialPath) override;
};
