// The five-answer question.
#include "document/ui/CMeldung.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Asks a question and returns which of four buttons was pressed. The buttons come from one table,
// which keeps id, label and result value together, and each click handler stores its value before
// it closes the dialog.
CMeldung::CMeldung(QWidget* parent)
    : HelpDialog(kDialogId, parent), text_(WithId(new QLabel(this), kIdText)) {
    setWindowTitle(QStringLiteral("Message"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox(this);
    struct AnswerButton {
        int id;
        const char* text;
        Answer answer;
    };
    constexpr AnswerButton kAnswers[] = {
        {8025, "Yes", kYes}, {255, "Yes, all", kYesAll}, {8027, "No", kNo}, {256, "No, none", kNoNone}};
    for (const AnswerButton& a : kAnswers) {
        QPushButton* button = WithId(new QPushButton(QString::fromLatin1(a.text), this), a.id);
        // ActionRole buttons make the box emit neither accepted() nor rejected(), so closing is
        // left to their own click handlers.
        buttons->addButton(button, QDialogButtonBox::ActionRole);
        const int value = a.answer;
        connect(button, &QPushButton::clicked, this, [this, value] {
            answer = value;
            accept();
        });
    }
    WithId(buttons->addButton(QDialogButtonBox::Cancel), kIdCancelButton);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
}

// The texts are taken here because the caller sets them after construction.
void CMeldung::OnInitDialog() {
    text_->setText(QString::fromStdString(message));
    setWindowTitle(QString::fromStdString(caption));
}
