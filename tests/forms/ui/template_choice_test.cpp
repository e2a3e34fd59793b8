// The template-choice dialog under scripted clicks: all names listed and selected, OK keeps only the
// selected templates, Cancel keeps them all, help.
#include "forms/fugue/Formschemaliste.h"
#include "forms/ui/CSchemawahl.h"
#include "tests/document/ui/DialogFixture.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// The constructor fills `list` with three templates and shows the dialog on it, so a test has just
// to click and then read the outcome from `list` through Kept().
class TemplateChoiceTest : public DialogTest {
protected:
    TemplateChoiceTest() {
        for (const char* name : {"First", "Second", "Third"}) {
            auto schema = std::make_unique<Formschema>();
            schema->Bezeichnung = name;
            list.Add(std::move(schema));
        }
        // Set before show(), so the dialog has its list when it first appears.
        dialog.schemaList = &list;
        dialog.show();
        // Row rectangles and clicks need a window that is on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    QListWidget& Names() { return *Control<QListWidget>(dialog, CSchemawahl::kListBox); }
    /// Clicks the entry of row `row`, which toggles its selection.
    void Toggle(int row) {
        QListWidget& names = Names();
        QTest::mouseClick(names.viewport(), Qt::LeftButton, {},
                          names.visualItemRect(names.item(row)).center());
    }
    std::vector<std::string> Kept() const {
        std::vector<std::string> names;
        for (int i = 0; i < list.GetSize(); ++i) {
            names.push_back(list.GetAt(i)->Bezeichnung);
        }
        return names;
    }
    void Press(int id) { QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton); }

    // Declared before the dialog, which holds a pointer to it, so that it is destroyed after the
    // dialog.
    Formschemaliste list;
    CSchemawahl dialog;
};

TEST_F(TemplateChoiceTest, EveryNameListedAndSelected) {
    ASSERT_EQ(Names().count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Names().item(i)->isSelected());
    }
    EXPECT_EQ(Names().item(1)->text(), QStringLiteral("Second"));
    Press(kIdOkButton);
    EXPECT_EQ(Kept(), (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST_F(TemplateChoiceTest, OkKeepsOnlyTheSelected) {
    Toggle(1);
    EXPECT_FALSE(Names().item(1)->isSelected());
    EXPECT_TRUE(Names().item(2)->isSelected());
    Press(kIdOkButton);
    EXPECT_EQ(Kept(), (std::vector<std::string>{"First", "Third"}));
}

TEST_F(TemplateChoiceTest, OkWithNothingSelectedEmptiesTheList) {
    // All rows start selected, so one click on each deselects it.
    for (int i = 0; i < 3; ++i) {
        Toggle(i);
    }
    Press(kIdOkButton);
    EXPECT_TRUE(Kept().empty());
}

TEST_F(TemplateChoiceTest, CancelKeepsAll) {
    Toggle(0);
    Toggle(2);
    // With rows 0 and 2 deselected, OK would leave just "Second"; the full list shows that Cancel
    // ignores the selection.
    Press(kIdCancelButton);
    EXPECT_EQ(Kept(), (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST_F(TemplateChoiceTest, HelpAsksForItsTopic) {
    Press(kIdHelpButton);
    // Stops here when no help was asked for, since calls[0] would then read past the end.
    ASSERT_EQ(help_.calls.size(), 1u);
    EXPECT_EQ(help_.calls[0].first, 0x20000u + 8063u);
}

} // namespace
