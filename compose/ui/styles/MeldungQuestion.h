// The question before an imported example score overwrites a file, asked with the five-answer message
// dialog.
#pragma once

#include "styles/StyleFilePackage.h"

class QWidget;

/// Answers the style import's overwrite question with the message dialog (Yes, Yes all, No, No none,
/// Cancel); Cancel and the close box give Cancel. The dialog stands over the window the user works in
/// (UsersWindow), else over the parent given here.
class MeldungQuestion final : public OverwriteQuestion {
public:
    explicit MeldungQuestion(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    int Ask(const std::string& title, const std::string& text) override;

private:
    QWidget* parent_;
};
