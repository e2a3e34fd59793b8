// The support library's calls: the update check, the update dialog and the About box against stand-in
// libraries that leave functions out, the About box's list of files, and the real library's answers.
#include "dorsk/SupportExports.h"
#include "platform/SharedLibrary.h"
#include "platform/Version.h"
#include "shell/startup/SupportLibraryCalls.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <type_traits>

namespace {

std::vector<std::string> g_calls;

} // namespace

/// The stand-in libraries report their calls here.
extern "C" __attribute__((visibility("default"))) void SupportStubSink(const char* line) {
    g_calls.emplace_back(line);
}

namespace {

using namespace shelltest;

// The program calls the library's functions through the types the library defines them with.
static_assert(std::is_same_v<decltype(&setmainwindow), support::SetMainWindowFn>);
static_assert(std::is_same_v<decltype(&vandre_checkupdate_ex), support::CheckUpdateFn>);
static_assert(std::is_same_v<decltype(&vandre_showdlg), support::ShowUpdateDialogFn>);
static_assert(std::is_same_v<decltype(&info_setcopyrighttext), support::SetTextFn>);
static_assert(std::is_same_v<decltype(&info_setcopyrightex1), support::SetTextFn>);
static_assert(std::is_same_v<decltype(&info_setfileversionstext), support::SetTextFn>);
static_assert(std::is_same_v<decltype(&showinfobox), support::ShowInfoBoxFn>);

constexpr const char* kFull = VARNEL_SUPPORT_STUB_FULL;
constexpr const char* kNoMainWindow = VARNEL_SUPPORT_STUB_NO_MAIN_WINDOW;
constexpr const char* kNoUpdate = VARNEL_SUPPORT_STUB_NO_UPDATE;
constexpr const char* kPartialInfo = VARNEL_SUPPORT_STUB_PARTIAL_INFO;

std::string Pointer(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

platform::FileVersion Version(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    platform::FileVersion version;
    version.part[0] = a;
    version.part[1] = b;
    version.part[2] = c;
    version.part[3] = d;
    return version;
}

// Holds one started application at a time. A test either leaves it to TearDown or, as the loops
// over cases do, ends and resets it before the next Start.
class SupportLibraryTest : public ShellTest {
protected:
    /// A start-up with the stand-in library `stub` (null: none) as the support library.
    VarnelApplication& Start(const char* stub, bool batch = false) {
        // Several starts in one test share its folders, so the data is shipped at the first start
        // only.
        if (!fs::exists(data_ / "cadences")) {
            ShipCadencesAndCatalogue();
        }
        // The library of the case before has to go first: copy_file without options fails on an
        // existing target, and a null `stub` must leave no library in place.
        fs::remove(program_ / "libdorsk.so");
        if (stub != nullptr) {
            fs::copy_file(stub, program_ / "libdorsk.so");
        }
        application_ = std::make_unique<VarnelApplication>(Modes(batch), windows_, Options());
        application_->InitInstance();
        // Drops whatever was reported during start-up, so that a test sees just the calls of the
        // action it triggers.
        g_calls.clear();
        return *application_;
    }
    void TearDown() override {
        // Null when the test has already ended its application, which keeps ExitInstance from
        // running a second time on it.
        if (application_) {
            application_->ExitInstance(0);
            application_.reset();
        }
        ShellTest::TearDown();
    }

    // Declared before application_, which is given a reference to work with at construction, so
    // that it is destroyed after the application.
    RecordingWindows windows_;
    std::unique_ptr<VarnelApplication> application_;
    int window_ = 0; ///< stands in for the main window
};

TEST_F(SupportLibraryTest, UpdateCheckAndUpdateDialogLookUpTheirFunctionsInOrder) {
    const std::string window = Pointer(&window_);
    struct Case {
        const char* label;
        const char* stub;
        bool batch;
        std::vector<std::string> check;
        std::vector<std::string> dialog;
    };
    // The two actions differ when the update functions are missing: the check has already called
    // setmainwindow by then, while the dialog makes no call at all. Without setmainwindow neither
    // goes on to its own function, although the library has it. The check passes product 8 and
    // flags 0, the dialog product 8 and the window.
    const Case cases[] = {
        {"all functions",
         kFull,
         false,
         {"setmainwindow " + window, "vandre_checkupdate_ex 8 0"},
         {"setmainwindow " + window, "vandre_showdlg 8 " + window}},
        {"without setmainwindow", kNoMainWindow, false, {}, {}},
        {"without the update functions", kNoUpdate, false, {"setmainwindow " + window}, {}},
        {"without the library", nullptr, false, {}, {}},
        {"in a batch run", kFull, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VarnelApplication& application = Start(c.stub, c.batch);
        application.CheckForUpdate(&window_);
        EXPECT_EQ(g_calls, c.check);
        // The dialog's calls are compared as a whole list, so those of the check must not stand
        // before them.
        g_calls.clear();
        application.ShowUpdateDialog(&window_);
        EXPECT_EQ(g_calls, c.dialog);
        // Ends the application here, before the next Start replaces the library file it was
        // started with.
        application.ExitInstance(0);
        application_.reset();
    }
}

TEST_F(SupportLibraryTest, AboutBoxSkipsJustTheMissingFunctions) {
    const std::string window = Pointer(&window_);
    const std::string files =
        "Programmdateien:\r\nvarnel\tVersion 12.0.8.0\r\nlibbrvtune.so\tVersion 1.2.3.4\r\n"
        "libdorsk.so\tVersion 0.0.0.0";
    const std::string copyright = std::string("info_setcopyrighttext ") + support::kCopyrightLine;
    const std::string box = "showinfobox varnel lumo 12.0 - 08 | " +
                            std::string(support::kAuthorsText).substr(0, 20) + " | " + window;
    struct Case {
        const char* label;
        const char* stub;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"all functions",
         kFull,
         {copyright, "info_setcopyrightex1 ", "info_setfileversionstext " + files, box}},
        {"without two of the texts", kPartialInfo, {copyright, box}},
        {"without the library", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VarnelApplication& application = Start(c.stub);
        application.OnAppAbout(&window_);
        EXPECT_EQ(g_calls, c.calls);
        application.ExitInstance(0);
        application_.reset();
    }
}

TEST_F(SupportLibraryTest, AboutBoxLoadsTheLibraryWhenItIsNotHeld) {
    VarnelApplication& application = Start(nullptr);
    ASSERT_FALSE(application.GetSupportLibrary().IsOpen());
    // The file appears only after start-up, so the box has to open the library itself; it then
    // stays open.
    fs::copy_file(kFull, program_ / "libdorsk.so");
    application.OnAppAbout(&window_);
    EXPECT_TRUE(application.GetSupportLibrary().IsOpen());
    EXPECT_EQ(application.GetSupportLibraryPath(), (program_ / "libdorsk.so").string());
    // Three texts and the box.
    EXPECT_EQ(g_calls.size(), 4u);
}

TEST_F(SupportLibraryTest, FileVersionsListOurFilesAndVandreWhenItIsThere) {
    // A plain text file will do, because the version is found by its marker among other bytes and
    // the file is not loaded as a library.
    WriteText(program_ / "libdorsk.so",
              "library " + platform::FileVersionMarkerBytes(Version(12, 0, 8, 0)) + " end");
    const std::string three =
        "Programmdateien:\r\nvarnel\tVersion 12.0.8.0\r\nlibbrvtune.so\tVersion 12.0.8.0\r\n"
        "libdorsk.so\tVersion 12.0.8.0";
    // The playback library's version comes as one number with a byte for each part: 0x0C000800 is
    // 0C, 00, 08, 00 and reads 12.0.8.0.
    EXPECT_EQ(AboutFileVersionsText(program_, 0x0C000800, program_ / "libdorsk.so"), three);

    // The line for this program is added at the end once its file exists; the text before it stays
    // the same.
    WriteText(program_ / "vandre", "program " + platform::FileVersionMarkerBytes(Version(2, 1, 0, 9)));
    EXPECT_EQ(AboutFileVersionsText(program_, 0x0C000800, program_ / "libdorsk.so"),
              three + "\r\nvandre\tVersion 2.1.0.9");

    // Without the playback library and the support library their versions read 0.0.0.0; the bytes of
    // the playback library's version are read without sign.
    const std::string none = AboutFileVersionsText(root_.Path() / "nowhere", 0, "");
    EXPECT_EQ(none, "Programmdateien:\r\nvarnel\tVersion 12.0.8.0\r\nlibbrvtune.so\tVersion 0.0.0.0\r\n"
                    "libdorsk.so\tVersion 0.0.0.0");
    // The top byte 0xFF must come out as 255 although the number is negative as a signed 32-bit
    // value; carrying the sign along would give -1.
    EXPECT_NE(AboutFileVersionsText(root_.Path() / "nowhere", static_cast<std::int32_t>(0xFF000001u), "")
                  .find("libbrvtune.so\tVersion 255.0.0.1"),
              std::string::npos);
}

TEST(SupportVersionTest, ProgramAndFileVersions) {
    EXPECT_EQ(ProgramVersionText(), "12.0.8.0");
    // A file that cannot be read gives the same zero version as a file without a marker, not an
    // error.
    EXPECT_EQ(GetFileVersion("/nonexistent/file"), platform::FileVersion{});
    EXPECT_EQ(GetFileVersion(VARNEL_SUPPORT_STUB_FULL), platform::FileVersion{}) << "no marker: 0.0.0.0";
    EXPECT_EQ(GetFileVersion(VARNEL_DORSK_LIBRARY), platform::VarnelFileVersion());
}

TEST(RealSupportLibraryTest, AnswersNoUpdateAtOnceAndShowsNothingWithoutAnApplication) {
    platform::SharedLibrary library;
    ASSERT_TRUE(library.Open(VARNEL_DORSK_LIBRARY)) << library.Error();
    // The names are those the program looks up at run time, so a renamed or unexported function
    // shows here. Each missing one is reported by name before the checks below stop the test.
    for (const char* name : {support::kSetMainWindow, support::kCheckUpdate, support::kShowUpdateDialog,
                             support::kSetCopyrightText, support::kSetCopyrightEx1,
                             support::kSetFileVersionsText, support::kShowInfoBox}) {
        EXPECT_NE(library.Symbol(name), nullptr) << name;
    }
    const auto check = reinterpret_cast<support::CheckUpdateFn>(library.Symbol(support::kCheckUpdate));
    const auto dialog =
        reinterpret_cast<support::ShowUpdateDialogFn>(library.Symbol(support::kShowUpdateDialog));
    // Calling through a null pointer would crash the test program, so the test stops here instead.
    ASSERT_NE(check, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(check(support::kProductCode, 0), 0) << "no update";
    EXPECT_EQ(dialog(support::kProductCode, nullptr), -1) << "no Qt application in this test: no dialog";
}

} // namespace
