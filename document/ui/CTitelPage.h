// The page of the score's title.
#pragma once

#include "document/ui/CDocOptionSheet.h"

#include <string>

class QLineEdit;

/// Page 127 "Title": one edit for the title, shown and taken as plain text.
class CTitelPage : public OptionPage {
public:
    static constexpr int kDialogId = 127;
    static constexpr int kIdTitle = 134;

    explicit CTitelPage(QWidget* parent = nullptr);

    /// Empty after construction.
    std::string title;

    bool OnKillActive() override;

protected:
    void OnInitDialog() override;

private:
    QLineEdit* edit_;
};
