// The style management window with scripted boxes, dialogs and file dialogs on the offscreen platform:
// its list and buttons, New, Copy, Modify, Delete, Train, Export, Import, Info and help.
#include "compose/ui/styles/CStilbearbeitung.h"
#include "compose/ui/styles/CStilimport.h"
#include "model/app/MessageBox.h"
#include "model/zip/ZipHelpers.h"
#include "platform/FileSteps.h"
#include "styles/StyleNameLength.h"
#include "tests/styles/StyleRename.h"
#include "tests/styles/StyleWindowFixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <functional>
#include <optional>

namespace trainingtest {
namespace {

constexpr StyleButtonStates kAllOff{};
constexpr StyleButtonStates kAllOn{true, true, true, true, true, true};

QPushButton* Button(const QWidget& dialog, int id) {
    return dialog.findChild<QPushButton*>(QString::number(id));
}

void SetText(const QWidget& dialog, int id, const QString& text) {
    dialog.findChild<QLineEdit*>(QString::number(id))->setText(text);
}

void Click(const QWidget& dialog, int id) {
    QTest::mouseClick(Button(dialog, id), Qt::LeftButton);
}

class StyleWindowTest : public StyleWindowSandbox {
protected:
    void SetUp() override {
        StyleWindowSandbox::SetUp();
        CStilbearbeitung::LastExportPath().clear();
        CStilbearbeitung::LastImportPath().clear();
        window_ = std::make_unique<CStilbearbeitung>(services_);
    }
    void TearDown() override {
        window_.reset();
        StyleWindowSandbox::TearDown();
    }
    std::vector<std::string> Lines() const { return ListLines(window_->List()); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const StilEintrag& style : catalogue_) {
            names.push_back(style.name);
        }
        return names;
    }
    std::string Saved() const { return Read(NetworksPath("Stilliste.txt")); }
    /// How many styles of the name `name` the catalogue file lists.
    int TimesListed(const std::string& name) const {
        const std::string saved = Saved();
        const std::string line = "Name\t" + name + "\r\n";
        int times = 0;
        for (std::size_t at = saved.find(line); at != std::string::npos; at = saved.find(line, at + 1)) {
            ++times;
        }
        return times;
    }
    /// Another copy of the program, started now over the same folders, changes its catalogue and saves it.
    void OtherCopySaves(const std::function<void(Stilliste&)>& change) const {
        Stilliste other;
        ASSERT_TRUE(other.LoadFromFile(NetworksPath("Stilliste.txt").string()));
        change(other);
        ASSERT_TRUE(other.Save());
    }
    /// Another copy adds the style `name` with a net and a pattern file of its own.
    void OtherCopyAdds(const std::string& name) const {
        OtherCopySaves([&](Stilliste& other) {
            StilEintrag style;
            style.name = name;
            style.trainingScores.Add(ScorePath("a.vrn"));
            style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] = "hfd_" + name + ".net";
            style.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, 0))] = "hfd_" + name + ".pat";
            Write(NetworksPath("hfd_" + name + ".net"), "net of " + name);
            Write(NetworksPath("hfd_" + name + ".pat"), "patterns of " + name);
            other.AddStil(style);
        });
    }
    /// Runs the style modification dialog of a command, giving the style the name `name` (and for a new
    /// style the score "a.vrn"), and cancels it when OK is refused. `whileOpen`, when given, runs right
    /// before OK, as another running copy's change made while the dialog is open.
    void RunChange(int command, const std::string& name, const std::function<void()>& whileOpen = {}) {
        if (command == CStilbearbeitung::kIdNew) {
            files_.opens.push_back({ScorePath("a.vrn")});
        }
        EXPECT_TRUE(WithModalScript({[&](QWidget& change) {
                                        SetText(change, 223, QString::fromStdString(name));
                                        if (command == CStilbearbeitung::kIdNew) {
                                            Click(change, 226);
                                        }
                                        if (whileOpen) {
                                            whileOpen();
                                        }
                                        Click(change, kIdOkButton);
                                        if (change.isVisible()) {
                                            Click(change, kIdCancelButton);
                                        }
                                    }},
                                    [&] { Click(*window_, command); }));
    }

    std::unique_ptr<CStilbearbeitung> window_;
};

TEST_F(StyleWindowTest, ListMirrorsTheCatalogueAndButtonsFollowTheSelection) {
    EXPECT_FALSE(window_->isVisible()) << "made hidden";
    EXPECT_EQ(window_->windowTitle(), "Harmonization style editors");
    EXPECT_EQ(Lines(), Names());
    window_->show();
    EXPECT_EQ(window_->ShownStates(), kAllOff) << "no line selected";
    window_->SelectLine(2);
    EXPECT_EQ(window_->ShownStates(), kAllOn);
    window_->SelectLine(0);
    EXPECT_EQ(window_->ShownStates(), (StyleButtonStates{true, false, false, false, true, true}));
    window_->List().setCurrentRow(1);
    EXPECT_EQ(window_->ShownStates(), kAllOff) << "a shipped style without scores";

    // A training started elsewhere shows at the next activation.
    window_->SelectLine(2);
    app_.SetTrainingMark(1);
    app_.SetTrainingName("Other");
    window_->OnSelchangeStilliste();
    EXPECT_EQ(window_->ShownStates(), (StyleButtonStates{true, true, true, false, true, true}));

    Click(*window_, 1);
    EXPECT_FALSE(window_->isVisible()) << "Close only hides";
    window_->show();
    QTest::keyClick(window_.get(), Qt::Key_F1);
    Click(*window_, kIdHelpButton);
    EXPECT_EQ(help_.calls,
              (std::vector<std::pair<std::uint32_t, unsigned>>{{0x20000 + 216, 1}, {0x20000 + 216, 1}}));
}

TEST_F(StyleWindowTest, ModifyRenamesTheFilesAndTheActiveDocumentsStyleOnly) {
    doc_.GetKompPar().style = "Mine";
    doc_.SetModifiedFlag(false);
    CVarnelDoc other;
    other.GetKompPar().style = "Mine";
    window_->show();
    window_->SelectLine(2);
    EXPECT_TRUE(WithModalScript({[](QWidget& change) {
                                    EXPECT_EQ(change.windowTitle(), "Change harmonization style");
                                    SetText(change, 223, "Yours");
                                    Click(change, kIdOkButton);
                                }},
                                [&] { Click(*window_, CStilbearbeitung::kIdModify); }));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Jazz style", "Pop style", "Yours"}));
    EXPECT_EQ(Lines(), Names());
    EXPECT_EQ(window_->SelectedIndex(), 2);
    EXPECT_EQ(analysis_.runs, 0);
    EXPECT_TRUE(Exists(NetworksPath("hfd_Yours.net")));
    EXPECT_TRUE(Exists(NetworksPath("hfd_Yours.pat")));
    EXPECT_FALSE(Exists(NetworksPath("hfd_Mine.net")));
    EXPECT_EQ(catalogue_[2].NetzFile(0, 0), "hfd_Yours.net");
    EXPECT_EQ(doc_.GetKompPar().style, "Yours");
    EXPECT_TRUE(doc_.IsModified()) << "the score's file holds the style's name";
    EXPECT_EQ(other.GetKompPar().style, "Mine") << "other documents keep the old name";
    EXPECT_EQ(shell_.refills, 1);
    EXPECT_NE(Saved().find("Name\tYours"), std::string::npos);

    // A double click on the line runs Modify as well; Cancel changes nothing.
    EXPECT_TRUE(WithModalScript({[](QWidget& change) { Click(change, kIdCancelButton); }},
                                [&] { emit window_->List().itemDoubleClicked(window_->List().item(2)); }));
    EXPECT_EQ(Names().back(), "Yours");
}

TEST_F(StyleWindowTest, ModifyAndDeleteLeaveTheStyleInTrainingAlone) {
    window_->show();
    window_->SelectLine(2);
    app_.SetTrainingMark(1);
    app_.SetTrainingName("Mine");
    window_->OnSelchangeStilliste();
    EXPECT_EQ(window_->ShownStates(), (StyleButtonStates{true, false, false, true, false, false}));
    windowBoxes_.Answer("delete", kIdYes);
    window_->OnDelete();
    window_->OnModify();
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_TRUE(windowBoxes_.Shown().empty());
}

TEST_F(StyleWindowTest, DeleteGivesTheActiveDocumentPopStyleAndLeavesNoSelection) {
    doc_.GetKompPar().style = "Mine";
    doc_.SetModifiedFlag(false);
    window_->show();
    window_->SelectLine(2);
    windowBoxes_.Answer("Are you sure that you want to delete the selected style?", kIdNo);
    Click(*window_, CStilbearbeitung::kIdDelete);
    EXPECT_EQ(Names().size(), 3u) << "No keeps it";
    EXPECT_FALSE(doc_.IsModified());
    windowBoxes_.ClearRules();
    windowBoxes_.Answer("delete the selected style", kIdYes);
    Click(*window_, CStilbearbeitung::kIdDelete);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Jazz style", "Pop style"}));
    EXPECT_EQ(Lines(), Names());
    EXPECT_FALSE(Exists(NetworksPath("hfd_Mine.net")));
    EXPECT_FALSE(Exists(NetworksPath("hfd_Mine.pat")));
    EXPECT_TRUE(Exists(ScoresFolder() / "a.vrn")) << "scores stay";
    EXPECT_EQ(doc_.GetKompPar().style, "Pop style");
    EXPECT_TRUE(doc_.IsModified()) << "the score's file holds the style's name";
    EXPECT_EQ(window_->SelectedIndex(), -1);
    EXPECT_EQ(window_->ShownStates(), kAllOff);
    EXPECT_EQ(Saved().find("Mine"), std::string::npos);
    EXPECT_TRUE(boxes_.Shown().empty()) << "the window's own boxes are not the logged ones";
}

TEST_F(StyleWindowTest, TrainStartsOnlyWhileNoTrainingRuns) {
    window_->show();
    window_->SelectLine(2);
    app_.SetTrainingMark(1);
    app_.SetTrainingName("Other");
    window_->OnTrainieren();
    EXPECT_FALSE(training_.IsShown());
    EXPECT_FALSE(worker_.IsRunning());
    EXPECT_EQ(app_.GetTrainingName(), "Other");

    app_.SetTrainingMark(0);
    window_->OnSelchangeStilliste();
    // Nets not named yet: the start names them, and the catalogue file names them from then on.
    for (int net = 0; net < 4; ++net) {
        catalogue_.ElementAt(2).files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, net))].clear();
    }
    Click(*window_, CStilbearbeitung::kIdTrain);
    EXPECT_EQ(training_.Caption(), "Training protocol Mine") << "the training record was reset and shown";
    EXPECT_EQ(app_.GetTrainingName(), "Mine");
    EXPECT_NE(Saved().find("Name\tMine"), std::string::npos) << "saved once started";
    EXPECT_NE(Saved().find("HF_Netz_Dur\thfd_Mine.net"), std::string::npos) << "naming the nets";
    worker_.Wait();
    // The pattern file of the fixture is no pattern file: the run fails and settles itself.
    EXPECT_EQ(training_.Log().failedRuns, 1);
    EXPECT_EQ(app_.GetTrainingMark(), 0);
}

TEST_F(StyleWindowTest, NewAndCopyAppendTheirStyle) {
    window_->show();
    files_.opens.push_back({ScorePath("a.vrn")});
    EXPECT_TRUE(WithModalScript({[](QWidget& change) {
                                    EXPECT_EQ(change.windowTitle(), "Create harmonization style");
                                    SetText(change, 223, "Fresh");
                                    Click(change, 226);
                                    Click(change, kIdOkButton);
                                }},
                                [&] { Click(*window_, CStilbearbeitung::kIdNew); }));
    EXPECT_EQ(Names().back(), "Fresh");
    EXPECT_EQ(Lines(), Names());
    EXPECT_EQ(window_->SelectedIndex(), 3);
    EXPECT_EQ(catalogue_[3].akkordschema, 3);
    EXPECT_NE(Saved().find("Name\tFresh"), std::string::npos);

    window_->SelectLine(0);
    EXPECT_TRUE(WithModalScript({[](QWidget& change) {
                                    EXPECT_EQ(change.findChild<QLineEdit*>("223")->text(), "Jazz styleCopy");
                                    Click(change, kIdOkButton);
                                }},
                                [&] { Click(*window_, CStilbearbeitung::kIdCopy); }));
    EXPECT_EQ(Names().back(), "Jazz styleCopy");
    EXPECT_EQ(catalogue_[4].trainingScores, (SortStringArray{"/shipped/jazz.vrn"}));
    EXPECT_EQ(window_->SelectedIndex(), 4);
    EXPECT_EQ(analysis_.runs, 2) << "a new style and a copy are always analysed";
    EXPECT_EQ(shell_.refills, 2);
}

TEST_F(StyleWindowTest, ExportAsksForScoresAndRemembersThePath) {
    window_->show();
    window_->SelectLine(2);
    const std::string target = (temp_.Path() / "out" / "Mine.vsf").string();
    fs::create_directories(temp_.Path() / "out");
    files_.saves.push_back(target);
    windowBoxes_.Answer("Export varnel files as well?", kIdYes);
    Click(*window_, CStilbearbeitung::kIdExport);
    ASSERT_FALSE(files_.asked.empty());
    EXPECT_EQ(files_.asked.back().title, "varnel style file export");
    EXPECT_EQ(files_.asked.back().filter, "varnel style file (*.vsf)|*.vsf||");
    EXPECT_EQ(files_.asked.back().start, (fs::path(app_.GetProgramDataFolder()) / "Mine.vsf").string());
    EXPECT_EQ(files_.savedSuffix, "vsf");
    EXPECT_EQ(windowBoxes_.Count("Export varnel files as well?"), 1);
    EXPECT_EQ(windowBoxes_.Count("Successful style export"), 1);
    EXPECT_TRUE(Exists(target));
    EXPECT_EQ(CStilbearbeitung::LastExportPath(), target);

    // The next export starts where the last one went; a style without nets cannot be exported.
    window_->SelectLine(0);
    files_.saves.push_back((temp_.Path() / "out" / "Jazz.vsf").string());
    Click(*window_, CStilbearbeitung::kIdExport);
    EXPECT_EQ(files_.asked.back().start, (temp_.Path() / "out" / "Jazz style.vsf").string());
    EXPECT_EQ(boxes_.Count("The networks are missing."), 1);
    EXPECT_EQ(windowBoxes_.Count("Style could not be exported"), 1);
    EXPECT_EQ(CStilbearbeitung::LastExportPath(), target);
}

// A failed export names the file it was to write and why it could not, whatever kept it from being
// written: a read-only or missing folder, a folder in the file's place, a net that cannot be read, a
// full disk.
TEST_F(StyleWindowTest, AFailedExportNamesTheFileAndTheReason) {
    window_->show();
    window_->SelectLine(2);
    const fs::path out = temp_.Path() / "out";
    const std::string target = (out / "Mine.vsf").string();
    const std::string net = catalogue_[2].NetzFile(0, 1);
    const struct {
        const char* what;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"a read-only folder", [&] { fs::permissions(out, fs::perms(0555)); },
         " could not be written (Permission denied)"},
        {"no folder", [&] { fs::remove_all(out); }, " could not be written (No such file or directory)"},
        {"a folder in the file's place",
         [&] {
             fs::remove(target);
             fs::create_directories(target);
         },
         " could not be written (Is a directory)"},
        {"a net that cannot be read", [&] { fs::permissions(NetworksPath(net), fs::perms(0)); },
         " could not be written: its network \"" + net + "\" cannot be read (Permission denied)"},
        {"a full disk", [] {}, " could not be written (File too large)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out);
        fs::create_directories(out);
        Write(target, "the old file");
        c.make();
        files_.saves.push_back(target);
        {
            const testenv::ScopedPermissionChecks checks;
            const std::optional<testenv::ScopedFileSizeLimit> full =
                std::string(c.what) == "a full disk"
                    ? std::optional<testenv::ScopedFileSizeLimit>(std::in_place, 100)
                    : std::nullopt;
            Click(*window_, CStilbearbeitung::kIdExport);
        }
        EXPECT_EQ(windowBoxes_.Count("Style could not be exported: \"" + target + "\"" + c.reason + "."), 1)
            << testing::PrintToString(windowBoxes_.Shown());
        EXPECT_EQ(windowBoxes_.Count("Successful style export"), 0);
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(Read(target), "the old file");
        }
        fs::permissions(NetworksPath(net), fs::perms(0644));
        std::error_code missing;
        fs::permissions(out, fs::perms(0755), missing);
    }
}

TEST_F(StyleWindowTest, ImportAppendsANewStyleAndReplacesAnExistingOneInPlace) {
    window_->show();
    window_->SelectLine(2);
    const std::string vsf = (temp_.Path() / "Mine.vsf").string();
    ASSERT_EQ(catalogue_[2].Export(vsf, true, Networks()), 1);

    Write(temp_.Path() / "damaged.vsf", "no zip");
    files_.opens.push_back({(temp_.Path() / "damaged.vsf").string()});
    Click(*window_, CStilbearbeitung::kIdImport);
    EXPECT_EQ(files_.asked.back().title, "varnel style file import");
    EXPECT_EQ(files_.asked.back().start, app_.GetProgramDataFolder());
    EXPECT_EQ(windowBoxes_.Count("Error with the initialization of the style import"), 1);

    files_.opens.push_back({vsf});
    EXPECT_TRUE(WithModalScript({[](QWidget& import) { Click(import, kIdCancelButton); }},
                                [&] { Click(*window_, CStilbearbeitung::kIdImport); }));
    EXPECT_EQ(windowBoxes_.Count("Style import canceled"), 1);

    // Under a new name, without the scores: a new line at the end.
    files_.opens.push_back({vsf});
    EXPECT_TRUE(WithModalScript({[this](QWidget& import) {
                                    EXPECT_EQ(import.findChild<QLineEdit*>("223")->text(), "Mine");
                                    EXPECT_EQ(import.findChild<QLineEdit*>("253")->text().toStdString(),
                                              app_.GetProgramDataFolder());
                                    SetText(import, 223, "Twin");
                                    import.findChild<QWidget*>("252")->setProperty("checked", false);
                                    Click(import, kIdOkButton);
                                }},
                                [&] { Click(*window_, CStilbearbeitung::kIdImport); }));
    EXPECT_EQ(windowBoxes_.Count("Style successfully imported"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Jazz style", "Pop style", "Mine", "Twin"}));
    EXPECT_EQ(Lines(), Names());
    EXPECT_EQ(window_->SelectedIndex(), 3);
    EXPECT_TRUE(catalogue_[3].trainingScores.IsEmpty());
    EXPECT_TRUE(Exists(NetworksPath("hfd_Twin.net")));
    EXPECT_EQ(CStilbearbeitung::LastImportPath(), vsf);

    // Under the name of an existing style (asked first): its line stays where it is.
    files_.opens.push_back({vsf});
    EXPECT_TRUE(WithModalScript({[](QWidget& import) {
                                    import.findChild<QWidget*>("252")->setProperty("checked", false);
                                    Click(import, kIdOkButton);
                                }},
                                [&] { Click(*window_, CStilbearbeitung::kIdImport); }));
    EXPECT_EQ(boxes_.Count("This style Mine already exists!"), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Jazz style", "Pop style", "Mine", "Twin"}));
    EXPECT_EQ(Lines(), Names());
    EXPECT_EQ(window_->SelectedIndex(), 2);
    EXPECT_EQ(shell_.refills, 2);
}

TEST_F(StyleWindowTest, ARefusedImportSaysWhy) {
    window_->show();
    window_->SelectLine(2);
    const std::string vsf = (temp_.Path() / "Mine.vsf").string();
    ASSERT_EQ(catalogue_[2].Export(vsf, false, Networks()), 1);
    // The same style file without its networks: its catalogue alone.
    const fs::path catalogueText = temp_.Path() / "catalogue.txt";
    {
        ZipReadHandle zip = OpenZipForReading(vsf);
        ASSERT_TRUE(zip && LocateZipEntry(zip.get(), "_Stilliste.txt"));
        ASSERT_EQ(ExtractZipEntry(zip.get(), catalogueText), 1);
    }
    const std::string withoutNets = (temp_.Path() / "nonets.vsf").string();
    ZipWriteHandle archive = OpenZipForWriting(withoutNets);
    ASSERT_EQ(AddFileToZip(archive.get(), catalogueText, "_Stilliste.txt"), 1);
    ASSERT_TRUE(CloseZipForWriting(std::move(archive)));
    Write(temp_.Path() / "damaged.vsf", "no zip");
    struct Case {
        std::string file;
        bool dialogShown;
        std::string message;
    };
    const Case cases[] = {
        {(temp_.Path() / "damaged.vsf").string(), false,
         "Error with the initialization of the style import: it is not a zip archive, or cannot be opened."},
        {(temp_.Path() / "none.vsf").string(), false,
         "Error with the initialization of the style import: it does not exist."},
        {withoutNets, true, "Style could not be imported: it holds no \"hfd_Mine.net\"."},
    };
    for (const Case& c : cases) {
        const std::size_t before = windowBoxes_.Shown().size();
        files_.opens.push_back({c.file});
        const auto click = [&] { Click(*window_, CStilbearbeitung::kIdImport); };
        if (c.dialogShown) {
            EXPECT_TRUE(WithModalScript({[](QWidget& import) {
                                            SetText(import, 223, "Other");
                                            import.findChild<QWidget*>("252")->setProperty("checked", false);
                                            Click(import, kIdOkButton);
                                        }},
                                        click))
                << c.file;
        } else {
            click();
        }
        const std::vector<std::string> shown = windowBoxes_.Shown();
        ASSERT_EQ(shown.size(), before + 1) << c.file;
        EXPECT_EQ(shown.back(), c.message);
        EXPECT_EQ(catalogue_.FindStil("Other"), -1);
    }
}

TEST_F(StyleWindowTest, InfoShowsItsTextInTheWindowsOwnBox) {
    window_->show();
    window_->SelectLine(2);
    catalogue_[2].analysisCounts = {2, 0, 1, 0};
    Click(*window_, CStilbearbeitung::kIdInfo);
    const std::vector<std::string> shown = windowBoxes_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown.front();
    EXPECT_TRUE(
        text.starts_with("Style name: Mine\r\n\r\nAnalyze varnel files:\r\nTraining files - major: 2\r\n"
                         "Test files - major: 1\r\n\r\nTraining statistics:\r\nNo networks trained\r\n"))
        << text;
    EXPECT_GE(boxes_.Count("cannot be loaded"), 1) << "the fixture's nets are no nets";
}

// Another running copy of the program adds a style before each command of this window: the catalogue
// file keeps every style the other copy added, with its files, and the window lists them.
TEST_F(StyleWindowTest, EveryCommandKeepsTheStylesAnotherCopyAddedMeanwhile) {
    ASSERT_TRUE(catalogue_.Save());
    window_->show();
    windowBoxes_.Answer("delete the selected style", kIdYes);
    const std::pair<std::string, std::function<void()>> commands[] = {
        {"Train",
         [&] {
             window_->SelectStyleLine("Mine");
             Click(*window_, CStilbearbeitung::kIdTrain);
             worker_.Wait();
         }},
        {"Modify",
         [&] {
             window_->SelectStyleLine("Mine");
             RunChange(CStilbearbeitung::kIdModify, "Yours");
         }},
        {"New", [&] { RunChange(CStilbearbeitung::kIdNew, "Fresh"); }},
        {"Delete",
         [&] {
             window_->SelectStyleLine("Yours");
             Click(*window_, CStilbearbeitung::kIdDelete);
         }},
    };
    std::vector<std::string> added;
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        added.push_back("Other" + what);
        OtherCopyAdds(added.back());
        command();
        for (const std::string& name : added) {
            EXPECT_EQ(TimesListed(name), 1) << name;
            EXPECT_EQ(Read(NetworksPath("hfd_" + name + ".net")), "net of " + name);
        }
        EXPECT_EQ(Lines(), Names());
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Jazz style", "Pop style", "OtherTrain", "OtherModify",
                                                 "OtherNew", "Fresh", "OtherDelete"}));
}

// A name another running copy gave a style after this window read the catalogue: New and a rename by
// Modify refuse it as a name in use before anything is analysed, and the other copy's style keeps its
// files and is listed once.
TEST_F(StyleWindowTest, NewAndRenameRefuseANameAnotherCopyTookMeanwhile) {
    ASSERT_TRUE(catalogue_.Save());
    OtherCopyAdds("SB");
    window_->show();
    for (const auto& [what, command] :
         {std::pair{"New", CStilbearbeitung::kIdNew}, std::pair{"Modify", CStilbearbeitung::kIdModify}}) {
        SCOPED_TRACE(what);
        window_->SelectStyleLine("Mine");
        const int refused = boxes_.Count("Style name already in use");
        RunChange(command, "SB");
        EXPECT_EQ(boxes_.Count("Style name already in use"), refused + 1);
        EXPECT_EQ(analysis_.runs, 0);
        EXPECT_EQ(Read(NetworksPath("hfd_SB.pat")), "patterns of SB");
        EXPECT_EQ(TimesListed("SB"), 1);
        EXPECT_EQ(TimesListed("Mine"), 1);
        EXPECT_TRUE(Exists(NetworksPath("hfd_Mine.net")));
    }
}

// A rename is checked against the style as the catalogue file holds it: another copy gave the style a
// file whose name, renamed, would be too long for the folder, while the dialog was open, so the rename is
// refused with the dialog's message for it, and nothing is moved.
TEST_F(StyleWindowTest, ARenameIsCheckedAgainstTheStyleAsTheCatalogueFileHoldsIt) {
    ASSERT_TRUE(catalogue_.Save());
    const std::string longFile = "hfm_Mine" + std::string(100, 'x') + ".net";
    Write(NetworksPath(longFile), "the other copy's net");
    StilEintrag held = catalogue_[2];
    held.files[static_cast<std::size_t>(StilEintrag::NetzSlot(1, 0))] = longFile;
    const std::size_t most = MaxStyleNameBytes(Networks(), &held);
    ASSERT_LT(most, MaxStyleNameBytes(Networks(), &catalogue_[2])) << "the name fits this copy's style";
    const std::string name(most + 1, 'N');
    window_->show();
    window_->SelectStyleLine("Mine");
    RunChange(CStilbearbeitung::kIdModify, name, [&] {
        OtherCopySaves([&](Stilliste& other) {
            StilEintrag& mine = other.ElementAt(other.FindStil("Mine"));
            mine.files[static_cast<std::size_t>(StilEintrag::NetzSlot(1, 0))] = longFile;
            held = mine;
        });
    });
    EXPECT_EQ(windowBoxes_.Shown(),
              (std::vector<std::string>{StyleNameLengthRefusal(name, Networks(), &held).value_or("")}));
    EXPECT_EQ(TimesListed("Mine"), 1);
    EXPECT_EQ(Saved().find(name), std::string::npos);
    EXPECT_EQ(Read(NetworksPath(longFile)), "the other copy's net");
    EXPECT_TRUE(Exists(NetworksPath("hfd_Mine.net")));
    EXPECT_TRUE(Exists(NetworksPath("hfd_Mine.pat")));
}

/// Fails the creation of the catalogue file's temporary file, as a full disk would.
int FailCatalogueSave(platform::FileStep step, const fs::path& path) {
    return step == platform::FileStep::kCreate && path.filename().string().starts_with("Stilliste.txt")
               ? ENOSPC
               : 0;
}

// A catalogue file that cannot be written: the new style stands in the list, and the window says that
// the style list file could not be saved, and why.
TEST_F(StyleWindowTest, ACatalogueThatCannotBeSavedIsSaid) {
    ASSERT_TRUE(catalogue_.Save());
    window_->show();
    platform::SetFileStepHook(FailCatalogueSave);
    RunChange(CStilbearbeitung::kIdNew, "Fresh");
    platform::SetFileStepHook(nullptr);
    EXPECT_EQ(Names().back(), "Fresh");
    EXPECT_EQ(Lines(), Names());
    EXPECT_EQ(TimesListed("Fresh"), 0);
    const std::vector<std::string> shown = windowBoxes_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front().starts_with("Style list file could not be saved: ")) << shown.front();
    EXPECT_NE(shown.front().find("No space left on device"), std::string::npos) << shown.front();

    // The window shown again keeps the style: the file is as this copy last saw it, so nothing another
    // copy did is to be taken in.
    window_->hide();
    window_->show();
    EXPECT_EQ(Names().back(), "Fresh");
    EXPECT_EQ(Lines(), Names());
}

// A rename while the style list cannot be written changes nothing: the style keeps its name and its
// files, the active score its style, and the window says that nothing was changed; the same for Delete.
TEST_F(StyleWindowTest, ARenameOrDeleteWhoseListCannotBeWrittenChangesNothing) {
    ASSERT_TRUE(catalogue_.Save());
    doc_.GetKompPar().style = "Mine";
    window_->show();
    window_->SelectStyleLine("Mine");
    const std::string before = Saved();
    platform::SetFileStepHook(FailCatalogueSave);
    RunChange(CStilbearbeitung::kIdModify, "Yours");
    windowBoxes_.Answer("Are you sure", kIdYes);
    window_->SelectStyleLine("Mine");
    Click(*window_, CStilbearbeitung::kIdDelete);
    platform::SetFileStepHook(nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Jazz style", "Pop style", "Mine"}));
    EXPECT_EQ(Lines(), Names());
    EXPECT_EQ(Saved(), before);
    EXPECT_TRUE(Exists(NetworksPath("hfd_Mine.net")));
    EXPECT_TRUE(Exists(NetworksPath("hfd_Mine.pat")));
    EXPECT_FALSE(Exists(NetworksPath("hfd_Yours.net")));
    EXPECT_EQ(doc_.GetKompPar().style, "Mine");
    const std::vector<std::string> shown = windowBoxes_.Shown();
    ASSERT_EQ(shown.size(), 3u);
    for (const std::string& message : {shown[0], shown[2]}) {
        EXPECT_TRUE(message.starts_with("Style list file could not be saved: ")) << message;
        EXPECT_TRUE(
            message.ends_with("; nothing was changed: the style list and the style's files are as they "
                              "were."))
            << message;
    }
}

// The window shows the styles as the catalogue file holds them whenever it is shown or activated, and after
// a name it was given turned out to be taken by another running copy: what it refuses a name for is on its
// list, and the main window's style box follows. A style removed meanwhile leaves the list too, and the
// line that was selected stays selected by its name.
TEST_F(StyleWindowTest, TheListFollowsTheCatalogueFileWhenTheWindowComesForward) {
    ASSERT_TRUE(catalogue_.Save());
    window_->show();
    window_->SelectStyleLine("Mine");
    const int refills = shell_.refills;

    OtherCopyAdds("SB");
    window_->hide();
    window_->show();
    EXPECT_EQ(TimesListed("SB"), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Jazz style", "Pop style", "Mine", "SB"}));
    EXPECT_EQ(Lines(), Names());
    EXPECT_EQ(window_->SelectedName(), "Mine");
    EXPECT_EQ(shell_.refills, refills + 1);

    // Shown again with nothing changed: no refill of the style box.
    window_->hide();
    window_->show();
    EXPECT_EQ(shell_.refills, refills + 1);

    // The user works in another window meanwhile, and comes back.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    OtherCopySaves([](Stilliste& other) { other.RemoveStil(other.FindStil("SB")); });
    OtherCopyAdds("SC");
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Jazz style", "Pop style", "Mine", "SC"}));
    EXPECT_EQ(window_->SelectedName(), "Mine");

    // A New under a name another copy took after the list was last read: refused, and now listed.
    OtherCopyAdds("SD");
    RunChange(CStilbearbeitung::kIdNew, "SD");
    EXPECT_EQ(TimesListed("SD"), 1);
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines, Names());
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("SD")), lines.end())
        << "the name refused as in use is on the list";
}

// The style window holds the name its dialog analyses a style under from the analysis until its change of
// the catalogue is written, and gives it up then: New, Copy and a rename make a style under a name that
// must still be free, a change under the style's own name does not (and here changes nothing the file
// holds, so it is not written).
TEST_F(StyleWindowTest, TheNameAnalysedIsHeldUntilTheCatalogueTakesTheStyle) {
    ASSERT_TRUE(catalogue_.Save());
    // The style's score is newer than its patterns: a change under its own name analyses it again.
    fs::last_write_time(ScorePath("a.vrn"), fs::file_time_type::clock::now() + std::chrono::hours(1));
    analysis_.claim = true;
    window_->show();
    const struct {
        int command;
        const char* selected;
        const char* name;
        bool mustBeFree;
        std::size_t saves;
    } cases[] = {
        {CStilbearbeitung::kIdNew, "", "Fresh", true, 1},
        {CStilbearbeitung::kIdCopy, "Jazz style", "Copied", true, 1},
        {CStilbearbeitung::kIdModify, "Mine", "Mine", false, 0},
        {CStilbearbeitung::kIdModify, "Mine", "Renamed", true, 1},
    };
    platform::SetFileStepHook(ClaimsAtEachSave);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window_->SelectStyleLine(c.selected);
        ClaimsAtSaves().clear();
        const int runs = analysis_.runs;
        RunChange(c.command, c.name);
        ASSERT_EQ(analysis_.runs, runs + 1);
        EXPECT_EQ(analysis_.namesMustBeFree.back(), c.mustBeFree);
        EXPECT_EQ(TimesListed(c.name), 1);
        ASSERT_EQ(ClaimsAtSaves().size(), c.saves);
        for (const std::string& claims : ClaimsAtSaves()) {
            EXPECT_NE(claims.find("\nhfd_" + std::string(c.name) + ".pat.tmp\n"), std::string::npos)
                << claims;
        }
        for (const std::string& file : NetworkFiles()) {
            EXPECT_FALSE(file.starts_with(".training-claims.")) << "the name is given up after the change";
        }
    }
    platform::SetFileStepHook(nullptr);
}

// A list that names "Mine" twice, the second entry with a net of its own: its line stays selected through
// Train's message (which asks for another name first), the window coming forward again, and another
// copy's change of the file taken in then; Modify then renames that entry, and its line stays selected.
TEST_F(StyleWindowTest, TheChosenLineOfARepeatedNameStaysSelectedThroughEveryRefresh) {
    ASSERT_NO_FATAL_FAILURE(ListMineTwice());
    window_->show();
    window_->SelectLine(3);
    const auto selectedNet = [this] {
        const int index = window_->SelectedIndex();
        return index >= 0 ? catalogue_[index].NetzFile(0, 0) : std::string("no line selected");
    };

    Click(*window_, CStilbearbeitung::kIdTrain);
    ASSERT_EQ(windowBoxes_.Shown().size(), 1u);
    EXPECT_NE(windowBoxes_.Shown().back().find("more than once"), std::string::npos);
    // The message box took the focus; the window comes forward again.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    EXPECT_EQ(window_->List().currentRow(), 3);
    EXPECT_EQ(selectedNet(), "hfd_Mine_2.net");

    // Another copy changes the first "Mine": the window takes the file in when it is shown again.
    OtherCopySaves([](Stilliste& other) { other.ElementAt(2).anzEpochen = 77; });
    window_->hide();
    window_->show();
    EXPECT_EQ(catalogue_[2].anzEpochen, 77);
    EXPECT_EQ(window_->List().currentRow(), 3);
    EXPECT_EQ(selectedNet(), "hfd_Mine_2.net");

    RunChange(CStilbearbeitung::kIdModify, "C");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Jazz style", "Pop style", "Mine", "C"}));
    EXPECT_EQ(catalogue_[2].NetzFile(0, 0), "hfd_Mine.net");
    EXPECT_EQ(catalogue_[3].NetzFile(0, 0), "hfd_C_2.net");
    EXPECT_EQ(Read(NetworksPath("hfd_C_2.net")), "the second net");
    EXPECT_EQ(window_->List().currentRow(), 3);
}

// A Modify of a style without pattern files that another running copy renamed while the dialog was open
// is refused saying what the other copy did: keeping the name, by the analysis, which writes nothing for a
// style no longer listed under it; giving it another name, by the change after the analysis, whose
// pattern files go again. Nothing of it is left to block the name: a new style of it is made afterwards.
// The line selected is the style under its new name.
TEST_F(StyleWindowTest, AChangeOvertakenByAnotherCopysRenameLeavesNoFileAndSaysSo) {
    ASSERT_TRUE(catalogue_.Save());
    analysis_.claim = true;
    window_->show();
    const struct {
        const char* name;
        const char* otherName;
    } cases[] = {{"A", "Q"}, {"Z", "P"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OtherCopySaves([&](Stilliste& other) {
            StilEintrag a;
            a.name = "A";
            a.akkordschema = 0;
            a.trainingScores.Add(ScorePath("a.vrn"));
            other.AddStil(a);
        });
        window_->hide();
        window_->show();
        window_->SelectStyleLine("A");
        const int runs = analysis_.runs;
        const std::size_t shown = boxes_.Shown().size() + windowBoxes_.Shown().size();
        // While the refusal is up (a crash then would leave them for good), the files are gone already.
        std::vector<std::string> leftWhileShown;
        const auto look = [&](const std::string& text) {
            if (text.find("meanwhile") == std::string::npos) {
                return;
            }
            for (const std::string& file : NetworkFiles()) {
                if (file.find("_" + std::string(c.name)) != std::string::npos) {
                    leftWhileShown.push_back(file);
                }
            }
        };
        boxes_.WhenShown(look);
        windowBoxes_.WhenShown(look);
        RunChange(CStilbearbeitung::kIdModify, c.name, [&] {
            Stilliste other;
            other.SetNetworksFolder(Networks());
            ASSERT_TRUE(other.LoadCatalogue());
            ASSERT_TRUE(RenameStyle(other, "A", c.otherName).Made());
        });
        EXPECT_EQ(analysis_.runs, runs + 1);
        EXPECT_EQ(boxes_.Shown().size() + windowBoxes_.Shown().size(), shown + 1);
        EXPECT_EQ(boxes_.Count("The style \"A\" has been renamed to \"" + std::string(c.otherName) +
                               "\" meanwhile by another running copy of the program.") +
                      windowBoxes_.Count("The style \"A\" has been renamed to \"" + std::string(c.otherName) +
                                         "\" meanwhile by another running copy of the program."),
                  1);
        boxes_.WhenShown({});
        windowBoxes_.WhenShown({});
        EXPECT_EQ(leftWhileShown, std::vector<std::string>{}) << "while the message was up";
        for (const std::string& file : NetworkFiles()) {
            EXPECT_EQ(file.find("_" + std::string(c.name) + "."), std::string::npos) << file << " was left";
        }
        EXPECT_EQ(window_->SelectedName(), c.otherName);
        EXPECT_EQ(TimesListed(c.name), 0);

        // A new style of that name is made, and deleted again.
        RunChange(CStilbearbeitung::kIdNew, c.name);
        EXPECT_EQ(TimesListed(c.name), 1);
        EXPECT_EQ(boxes_.Shown().size() + windowBoxes_.Shown().size(), shown + 1);
        windowBoxes_.Answer("delete the selected style", kIdYes);
        Click(*window_, CStilbearbeitung::kIdDelete);
        EXPECT_EQ(TimesListed(c.name), 0);
    }
}
} // namespace
} // namespace trainingtest
