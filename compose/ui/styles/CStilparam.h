// The learning parameters dialog: learning iterations, variable net size and style complexity of a style.
#pragma once

#include "model/ui/DialogSupport.h"

#include <string>

class QBoxLayout;
class QDialogButtonBox;
class QLineEdit;
class SpinEdit;

/// "Learning parameters for harmonization style" (dialog 8040), modal. The caller sets the four values,
/// runs it and reads the three learning values back after OK. OK refuses (and the dialog stays open) an
/// iteration count outside 1-500, a net size outside 0-100 or a complexity outside 0-5; decimals are
/// written and read with a point, whatever the locale. "Standard" writes the defaults of a new style into
/// the edits only. The name is shown read-only. The style assistant's second production page is this
/// dialog on its own dialog id (StyleAssistantLearningPage).
class CStilparam : public HelpDialog {
public:
    static constexpr int kDialogId = 8040;
    static constexpr int kIdName = 223;
    static constexpr int kIdIterations = 230;
    static constexpr int kIdNetSize = 231;
    static constexpr int kIdComplexity = 234;
    static constexpr int kIdStandard = 156;
    static constexpr int kMinIterations = 1;
    static constexpr int kMaxIterations = 500;
    static constexpr int kMaxNetSize = 100;
    static constexpr double kMaxComplexity = 5.0;

    explicit CStilparam(int dialogId = kDialogId, QWidget* parent = nullptr);

    int iterations = 1;
    int netSize = 0;
    float complexity = 0.0f;
    std::string name;

    /// Checks the three edits and takes them into the values; false (the offending edit focused, the
    /// range message shown) when one is out of range.
    bool TakeValues();

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;
    /// The layout the controls stand in (the assistant's page adds its frame to it).
    QBoxLayout& PageLayout() const { return *layout_; }
    /// The OK, Cancel, Standard and Help row (the assistant's page hides it).
    QDialogButtonBox& ButtonRow() const { return *buttons_; }

private:
    void OnStandard();

    QLineEdit* name_;
    SpinEdit* iterations_;
    SpinEdit* netSize_;
    QLineEdit* complexity_;
    QBoxLayout* layout_;
    QDialogButtonBox* buttons_;
};

/// The text of a decimal number with a point, as short as it reads back exactly ("0.1", "2").
QString DecimalText(float value);
/// Reads a decimal with a point (blanks around it allowed) from `low` to `high` into `value`; false, and
/// `value` unchanged, for any other text.
bool ParseDecimalInRange(const QString& text, double low, double high, float& value);
