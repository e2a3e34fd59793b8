// What is typed into an editable combo box is what its window keeps: the jazz dialog's suffix and
// alteration boxes, the toolbar's zoom box and the report list's editable cells, each given every
// beginning of every entry of its list (as listed and in other letter case) and seeded random texts of
// the entries' characters, typed as a user types and confirmed with Enter.
#include "document/ui/CJazzBezeichnungDlg.h"
#include "exchange/notation/ImportVoiceChoices.h"
#include "exchange/ui/CListCtrlEx.h"
#include "model/app/ZoomText.h"
#include "model/ui/DialogSupport.h"
#include "tests/shell/ui/MainFrameFixture.h"
#include "view/ui/CVarnelView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace mainframetest;

/// One editable combo box of the program: how it is opened afresh, what a user does after Enter to
/// finish, what the window kept and what it must keep for a typed text.
struct TypedBox {
    const char* name;
    std::function<QComboBox*()> open;
    std::function<void()> finish;
    std::function<std::string()> kept;
    std::function<std::string(const std::string& typed)> expected;
};

/// The texts a user may type into a box: every beginning of every entry, as listed, upper-cased and
/// lower-cased, and random texts of the entries' characters, none longer than the box takes.
std::set<QString> TextsFor(const QComboBox& box, std::mt19937& random) {
    std::set<QString> texts;
    QString alphabet;
    for (int entry = 0; entry < box.count(); ++entry) {
        const QString text = box.itemText(entry);
        alphabet += text;
        for (qsizetype length = 1; length <= text.size(); ++length) {
            const QString beginning = text.left(length);
            texts.insert(beginning);
            texts.insert(beginning.toUpper());
            texts.insert(beginning.toLower());
        }
    }
    const int limit = std::min(box.lineEdit()->maxLength(), 8);
    std::uniform_int_distribution<int> length(1, limit);
    std::uniform_int_distribution<qsizetype> character(0, alphabet.size() - 1);
    for (int n = 0; n < 20 && !alphabet.isEmpty(); ++n) {
        QString text;
        for (int k = length(random); k > 0; --k) {
            text += alphabet[character(random)];
        }
        texts.insert(text);
    }
    std::erase_if(texts, [limit](const QString& text) { return text.size() > limit; });
    return texts;
}

/// Makes the box's window the active one, as the user's click on it does: the completion a box may
/// offer works only in a box that has the focus.
void Activate(QComboBox& box) {
    box.window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(box.window()));
    box.setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([&box] { return box.hasFocus(); }, 2000));
}

/// Types the text into the box as a user does (the old text selected and deleted, then each key) and
/// presses Enter.
void TypeAndEnter(QComboBox& box, const QString& text) {
    Activate(box);
    box.lineEdit()->selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
}

class TypedComboBoxTest : public MainFrameTest {
protected:
    /// The jazz dialog of the active score with a root, so that its boxes are kept on closing; each
    /// showing opens it afresh, as the score view's symbol commands show it.
    TypedBox JazzBox(const char* name, int id, std::string JazzFields::*field) {
        return {name,
                [this, id] {
                    if (!jazz_) {
                        jazz_ = std::make_unique<CJazzBezeichnungDlg>(&ActiveDoc());
                        jazz_->fields.jazz_base = 1;
                    }
                    jazz_->show();
                    return jazz_->findChild<QComboBox*>(QString::number(id));
                },
                [this] {
                    // Enter may have been taken by the box; the user then presses OK.
                    if (jazz_->isVisible()) {
                        jazz_->findChild<QPushButton*>(QString::number(kIdOkButton))->click();
                    }
                },
                [this, field] { return jazz_->fields.*field; },
                [](const std::string& typed) { return typed; }};
    }

    TypedBox ZoomBox() {
        return {"zoom box", [this] { return window_->ZoomBox(); }, [] {},
                [this] { return std::to_string(window_->ActiveView()->GetZoom()); },
                [](const std::string& typed) { return std::to_string(zoomtext::ParseZoomText(typed)); }};
    }

    /// A report list whose cell offers the import's voice choices in an editable combo box, shown and
    /// closed without a choice, so that its edit field takes the typing.
    TypedBox ListCell() {
        return {"report list cell",
                [this] {
                    if (!list_) {
                        list_ = std::make_unique<CListCtrlEx>();
                        list_->InsertColumn(0, QStringLiteral("Voice"), 200);
                        list_->InsertItem(0, QString());
                        list_->SetComboItem(0, 0, QStringLiteral("---"), true, nullptr, nullptr);
                        for (const std::string& text : ImportVoiceChoices::GetChoiceTexts()) {
                            list_->AddComboString(0, 0, QString::fromStdString(text));
                        }
                        list_->resize(300, 200);
                        list_->show();
                    }
                    list_->activateWindow();
                    EXPECT_TRUE(QTest::qWaitForWindowActive(list_.get()));
                    list_->ShowCombo(0, 0);
                    CListCtrlEx::CListComboBox* box = list_->GetComboBox(0, 0);
                    box->hidePopup();
                    // The close is handled after the drop-down's own handling; the box stays for typing.
                    EXPECT_TRUE(QTest::qWaitFor(
                        [box] { return box->isVisible() && !box->view()->isVisible(); }, 2000));
                    return box;
                },
                [] {}, [this] { return list_->GetItemText(0, 0).toStdString(); },
                [](const std::string& typed) { return typed; }};
    }

    std::unique_ptr<CJazzBezeichnungDlg> jazz_;
    std::unique_ptr<CListCtrlEx> list_;
};

TEST_F(TypedComboBoxTest, WhatIsTypedIsWhatTheWindowKeeps) {
    Start();
    ASSERT_NE(window_->ActiveView(), nullptr);
    constexpr unsigned kSeed = 20240611;
    std::mt19937 random(kSeed);
    const TypedBox boxes[] = {
        JazzBox("jazz suffix", CJazzBezeichnungDlg::kIdSuffix, &JazzFields::jazz_info1),
        JazzBox("jazz alteration", CJazzBezeichnungDlg::kIdAlteration, &JazzFields::jazz_info2),
        ZoomBox(),
        ListCell(),
    };
    for (const TypedBox& place : boxes) {
        QComboBox* first = place.open();
        ASSERT_NE(first, nullptr) << place.name;
        ASSERT_TRUE(first->isEditable()) << place.name;
        for (const QString& text : TextsFor(*first, random)) {
            QComboBox* box = place.open();
            TypeAndEnter(*box, text);
            place.finish();
            const std::string typed = text.toStdString();
            EXPECT_EQ(place.kept(), place.expected(typed))
                << place.name << ": typed \"" << typed << "\", seed " << kSeed;
        }
    }
}

TEST_F(TypedComboBoxTest, EveryEditableBoxOfTheseWindowsIsChecked) {
    // The windows above hold no other editable combo box than the ones the invariant types into.
    Start();
    const auto editable = [](const QWidget& window) {
        std::set<QString> names;
        for (const QComboBox* box : window.findChildren<QComboBox*>()) {
            if (box->isEditable()) {
                names.insert(box->objectName());
            }
        }
        return names;
    };
    CJazzBezeichnungDlg jazz(&ActiveDoc());
    EXPECT_EQ(editable(jazz), (std::set<QString>{QString::number(CJazzBezeichnungDlg::kIdSuffix),
                                                 QString::number(CJazzBezeichnungDlg::kIdAlteration)}));
    EXPECT_EQ(editable(*window_), (std::set<QString>{QStringLiteral("ZoomBox")}));
}

} // namespace
