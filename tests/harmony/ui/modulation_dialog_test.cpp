// The modulation dialog: the key each of its thirty choices stands for.
#include "harmony/ui/CModulation.h"
#include "tests/document/ui/DialogFixture.h"

#include <QRadioButton>

namespace {

// Checks both halves of picking a new key: the clicked radio button must store a choice number,
// and ModulationKey must turn that number into a key. The table runs every step on a fresh dialog:
// button 101 starts checked, another is clicked, and OK leaves the result in keyChoice. The second
// test goes the other way, from a preset keyChoice to the checked button.
class ModulationDialogTest : public DialogTest {};

TEST_F(ModulationDialogTest, ModulationChoicesGiveTheirKeys) {
    struct Case {
        int buttonId;
        const char* label;
        int choice;
        int keyIndex;
    };
    const Case cases[] = {{101, "C-Maj", 0, 7},    {109, "F-Maj", 8, 6},    {110, "B-Maj", 9, 5},
                          {106, "B-Maj", 5, 12},   {116, "a-min", 15, 22},  {118, "h-min", 17, 24},
                          {130, "ab-min", 29, 15}, {135, "d#-min", 21, 28}, {123, "a#-min", 22, 29},
                          {115, "Cb-Maj", 14, 0},  {108, "C#-Maj", 7, 14}};
    for (const Case& c : cases) {
        CModulation dialog;
        dialog.show();
        EXPECT_EQ(Checked(dialog, {101}), std::vector<int>{101});
        auto* button = Control<QRadioButton>(dialog, c.buttonId);
        EXPECT_EQ(button->text(), QString::fromLatin1(c.label));
        Click(dialog, c.buttonId);
        Click(dialog, kIdOkButton);
        EXPECT_EQ(dialog.keyChoice, c.choice) << c.label;
        EXPECT_EQ(ModulationKey(dialog.keyChoice).GetIndex(), c.keyIndex) << c.label;
    }
    // Choice 21 has button 135 although choice 29 has 130. The numbers -1 and 30 lie outside 0 to
    // 29.
    EXPECT_EQ(CModulation::ButtonId(21), 135);
    EXPECT_EQ(ModulationKey(-1), Tonart());
    EXPECT_EQ(ModulationKey(30), Tonart());
}

TEST_F(ModulationDialogTest, ModulationOpensOnThePresetChoice) {
    CModulation dialog;
    dialog.keyChoice = 21;
    dialog.show();
    EXPECT_TRUE(Control<QRadioButton>(dialog, 135)->isChecked());
    Click(dialog, kIdCancelButton);
    EXPECT_EQ(dialog.keyChoice, 21);
}

} // namespace
