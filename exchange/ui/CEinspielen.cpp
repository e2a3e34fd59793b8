// The "Rhythmic playing in" window.
#include "exchange/ui/CEinspielen.h"

#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/StringTable.h"
#include "model/ui/DialogSupport.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <initializer_list>

namespace {

// Drives one recording from the choice of voice to the written result. Open asks the view for a
// voice, calls Create to build the window, then starts the document's recording; the frame's
// EinspielenState is what the window and the rest of the program share. Each way out that the user
// has goes through Dialog::Close, which notes whether to keep the take and calls Destroy, where
// the view's document finishes the recording. The window never holds on to the keyboard: keys that
// reach it are sent to the view, and clicks and moves hand the focus back.
constexpr int kSetTempoText = 33126;
constexpr int kPlayingInText = 32840;
constexpr const char* kNoBeat = "-----";

/// The beat unit for a note-value code: whole to eighth notes (1-4) and rests (6-9) give semibreve to
/// quaver; anything else a crotchet.
int BeatUnitForNoteValue(int code) {
    // Both ranges land on the same four list positions: note code 2 and rest code 7 each give 1,
    // the minim. Codes 0, 5 and 10 fall through to the crotchet.
    if (code >= 1 && code <= 4) {
        return code - 1;
    }
    if (code >= 6 && code <= 9) {
        return code - 6;
    }
    return EinspielenState::kCrotchet;
}

/// The keys the window answers itself: Enter keeps what was played, Escape drops it (as they do in the
/// score view), F1 opens the window's help. Every other key is a tempo tap or a note.
bool IsWindowKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_F1;
}

} // namespace

/// The window itself; it reports its buttons, its close box and the user's moves to its owner.
class CEinspielen::Dialog final : public HelpDialog {
public:
    Dialog(CEinspielen& owner, QWidget* parent) : HelpDialog(kDialogId, parent), owner_(owner) {
        setObjectName(QStringLiteral("einspielen142"));
        setWindowTitle(QStringLiteral("Rhythmic playing in"));
        setModal(false);
        unit = new QComboBox(this);
        unit->setObjectName(QString::fromLatin1(kBeatUnitName));
        // The order matters: the list index is stored unchanged as beatUnit, and
        // BeatUnitForNoteValue yields the same 0 to 3.
        unit->addItems({QStringLiteral("semibreve"), QStringLiteral("minim"), QStringLiteral("crotchet"),
                        QStringLiteral("quaver")});
        beat = new QLabel(QString::fromLatin1(kNoBeat), this);
        beat->setObjectName(QString::fromLatin1(kBeatName));
        beat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for six digits is reserved because the layout fixes the window to its contents;
        // otherwise the window would change size as the beat goes from dashes to a number.
        beat->setMinimumWidth(beat->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
        status = new QLabel(QStringLiteral("Wait for start"), this);
        status->setObjectName(QString::fromLatin1(kStatusName));
        status->setMinimumWidth(status->fontMetrics().horizontalAdvance(QStringLiteral("Wait for start  ")));
        auto* exit = new QPushButton(QStringLiteral("Exit"), this);
        exit->setObjectName(QStringLiteral("exit"));
        // Enter works although no button can have the focus: the dialog clicks its default button,
        // which ends in accept().
        exit->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("cancel"));
        // The window is worked with the mouse: the keys belong to the score view, which plays them, so
        // no control takes the keyboard (the window system may still hand the keys to this window).
        for (QWidget* control : std::initializer_list<QWidget*>{unit, exit, cancel}) {
            control->setFocusPolicy(Qt::NoFocus);
        }

        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Duration of"), this), 0, 0);
        grid->addWidget(unit, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral(":"), this), 0, 2);
        grid->addWidget(beat, 0, 3);
        grid->addWidget(new QLabel(QStringLiteral("msec"), this), 0, 4);
        grid->addWidget(new QLabel(QStringLiteral("Status:"), this), 1, 0);
        grid->addWidget(status, 1, 1, 1, 4);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(exit);
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addLayout(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);

        connect(exit, &QPushButton::clicked, this, &Dialog::accept);
        connect(cancel, &QPushButton::clicked, this, &Dialog::reject);
        // The activated signal comes only from a choice by the user, so the setCurrentIndex in
        // Create neither writes the state nor moves the focus.
        connect(unit, &QComboBox::activated, this, [this](int index) {
            owner_.State().beatUnit = index;
            owner_.GiveFocusBack();
        });
    }

    // Neither override calls the QDialog version; Destroy hides and deletes the window, so no
    // dialog result is set and the outcome travels in State().accept.
    void accept() override { Close(1); }
    void reject() override { Close(0); }

    QComboBox* unit;
    QLabel* beat;
    QLabel* status;

protected:
    void closeEvent(QCloseEvent* event) override {
        // The close box keeps what was played.
        event->ignore();
        Close(1);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // True means the view has already been given the event, so the base class must not handle
        // it a second time.
        if (!owner_.PassKeyToView(*event)) {
            HelpDialog::keyPressEvent(event);
        }
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (!owner_.PassKeyToView(*event)) {
            HelpDialog::keyReleaseEvent(event);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        QDialog::mousePressEvent(event);
        owner_.GiveFocusBack();
    }
    void moveEvent(QMoveEvent* event) override {
        QDialog::moveEvent(event);
        // Placing the window before it is shown can also send move events; those must not pull the
        // focus about.
        if (isVisible()) {
            owner_.GiveFocusBack();
        }
    }

private:
    void Close(int accept) {
        // The decision has to be stored before Destroy, which finishes the recording in the same
        // call.
        owner_.State().accept = accept;
        owner_.Destroy();
    }

    CEinspielen& owner_;
};

CEinspielen::CEinspielen(CMainFrame_t& frame) : frame_(frame) {
    State().state = EinspielenState::kIdle;
    State().beatUnit = EinspielenState::kCrotchet;
}

// Takes the window down without finishing a recording: no view or document is touched here. The
// watch is cut first, so that deleting the dialog does not call back into an owner being
// destroyed.
CEinspielen::~CEinspielen() {
    Dialog* dialog = dialog_;
    QObject::disconnect(watch_);
    dialog_ = nullptr;
    dialogObject_ = nullptr;
    State().window = nullptr;
    State().state = EinspielenState::kIdle;
    delete dialog;
}

QDialog* CEinspielen::Window() const {
    return dialog_;
}

EinspielenState& CEinspielen::State() {
    return frame_.GetEinspielen();
}

void CEinspielen::Open(EinspielenView& view) {
    CVarnelDoc* doc = view.Document();
    if (State().state == EinspielenState::kIdle && doc != nullptr) {
        int voice = frame_.GetInputVoice();
        if (voice < 0 || voice > 3) {
            voice = 0;
        }
        // ChooseVoice may change the voice through its reference, so the range is tested again
        // afterwards. On Cancel nothing has been altered yet and only the focus call below runs.
        if (view.ChooseVoice(voice) && voice >= 0 && voice <= 3) {
            State().beatUnit = BeatUnitForNoteValue(view.NoteValueCode());
            view.ChangeVoice(voice);
            State().lastKeyHeld = 0;
            view.EnableMenu(false);
            Create(view);
            // Comes after Create, so the recording starts with the state already at "set tempo"
            // and the window registered in it.
            doc->StartRecording(voice, &frame_);
        }
    }
    if (QWidget* widget = view.Widget()) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

// Does nothing while a window exists. The dialog is a child of the view's widget, so Qt deletes it
// with the view if Destroy has not run before.
void CEinspielen::Create(EinspielenView& view) {
    if (dialog_ != nullptr) {
        return;
    }
    view_ = &view;
    auto* dialog = new Dialog(*this, view.Widget());
    dialog_ = dialog;
    dialogObject_ = dialog;
    // A window that goes with its parent (the view closed) leaves the playing-in idle; nothing is
    // written, the view is gone.
    watch_ = QObject::connect(dialog, &QObject::destroyed, [this](QObject* object) {
        if (object == dialogObject_) {
            dialog_ = nullptr;
            dialogObject_ = nullptr;
            view_ = nullptr;
            State().state = EinspielenState::kIdle;
            State().window = nullptr;
        }
    });
    State().state = EinspielenState::kSetTempo;
    State().lastTap = 0;
    // Any value not above 0 counts as no beat yet: -1 shows the dashes, 500 shows "500".
    State().beatMs = -1;
    State().window = this;
    dialog->unit->setCurrentIndex(
        State().beatUnit >= 0 && State().beatUnit <= 3 ? State().beatUnit : EinspielenState::kCrotchet);
    UpdateStatus();
    dialog->show();
}

void CEinspielen::UpdateStatus() {
    Dialog* dialog = dialog_;
    if (dialog == nullptr) {
        return;
    }
    const int beatMs = State().beatMs;
    dialog->beat->setText(beatMs > 0 ? QString::number(beatMs) : QString::fromLatin1(kNoBeat));
    if (State().state == EinspielenState::kSetTempo) {
        dialog->status->setText(QString::fromUtf8(LoadStringText(kSetTempoText)));
    } else if (State().state == EinspielenState::kPlayingIn) {
        dialog->status->setText(QString::fromUtf8(LoadStringText(kPlayingInText)));
    }
    dialog->update();
}

// Safe to call twice, since the pointer is cleared before anything else happens and a second call
// returns at once. The order below is fixed: window gone, state idle, then the view's part.
void CEinspielen::Destroy() {
    Dialog* dialog = dialog_;
    if (dialog == nullptr) {
        return;
    }
    QObject::disconnect(watch_);
    dialog_ = nullptr;
    dialogObject_ = nullptr;
    dialog->hide();
    // Deletion is deferred because the call usually comes from the dialog's own button or close
    // handler, which still has to return into it.
    dialog->deleteLater();
    State().state = EinspielenState::kIdle;
    State().window = nullptr;
    EinspielenView* view = view_;
    view_ = nullptr;
    if (view == nullptr) {
        return;
    }
    // The view's end of playing-in: the menu bar back, what was accepted written at the cursor.
    view->EnableMenu(true);
    if (CVarnelDoc* doc = view->Document()) {
        doc->FinishRecording(view->CursorIndex());
    }
    view->RepaintAfterEdit();
}

bool CEinspielen::PassKeyToView(QKeyEvent& event) {
    if (IsWindowKey(event.key()) || view_ == nullptr || view_->Widget() == nullptr) {
        return false;
    }
    // Delivery is immediate and uses the same event object; true is returned whether or not the
    // view made use of the key.
    QCoreApplication::sendEvent(view_->Widget(), &event);
    return true;
}

void CEinspielen::GiveFocusBack() {
    if (view_ == nullptr || view_->Widget() == nullptr) {
        return;
    }
    // The view's window has to be active before keyboard focus within it takes effect, so both
    // calls are needed.
    view_->Widget()->activateWindow();
    view_->Widget()->setFocus(Qt::OtherFocusReason);
}
