// Tests of copies of the program that run at the same time over the same style folders: the catalogue
// changes of each, and the start of one while another imports.
#include "platform/FileSteps.h"
#include "platform/Processes.h"
#include "platform/Random.h"
#include "styles/CatalogueChange.h"
#include "styles/StyleChange.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleFilePackage.h"
#include "styles/StyleImportCheck.h"
#include "styles/StyleNameHold.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/platform/LockHolder.h"
#include "tests/platform/TestEnvironment.h"
#include "tests/styles/ChildProcesses.h"
#include "tests/styles/FolderSnapshot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace trainingtest {
namespace {

/// How many files an import puts in place before its child kills itself (0: none).
int g_replacesLeft = 0;

int KillAtReplace(const fs::path& /*target*/) {
    if (g_replacesLeft > 0 && --g_replacesLeft == 0) {
        std::raise(SIGKILL);
    }
    return 0;
}

/// What a copy of the program does in a child: its action on a style, how many microseconds it waits
/// before it acts once the gate opens, for an import the file before which it is killed (0: none), and the
/// copy of the folders it works in (CatalogueCopiesTest::UseSlot).
struct CopyAction {
    std::string action;
    std::string name = "-";
    int delay = 0;
    int killAt = 0;
    int slot = 0;
};

std::string Encoded(const CopyAction& copy) {
    return copy.action + " " + copy.name + " " + std::to_string(copy.delay) + " " +
           std::to_string(copy.killAt) + " " + std::to_string(copy.slot);
}

CopyAction Decoded(const std::string& line) {
    std::istringstream words(line);
    CopyAction copy;
    words >> copy.action >> copy.name >> copy.delay >> copy.killAt >> copy.slot;
    return copy;
}

/// How many slots run their rounds at once: half as many as the machine has cores (each round runs two
/// copies), at least one and at most four.
std::size_t SlotsAtOnce() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
}

/// What a copy said: its result (1: imported or saved) and its message.
struct CopyReport {
    bool killed = false;
    int result = -1;
    std::string message;
};

class CatalogueCopiesTest : public TrainingSandbox {
protected:
    static void SetUpTestSuite() { s_memoryTemp = TemporaryFoldersInMemory(); }
    static void TearDownTestSuite() { s_memoryTemp.reset(); }

    /// Makes the folders of slot `slot` this process's: slot 0 is the test's own user folder, any other a
    /// user folder of its own beside it, where rounds run beside those of other slots.
    void UseSlot(int slot) {
        const fs::path user =
            slot == 0 ? temp_.Path() / "user" : temp_.Path() / ("slot" + std::to_string(slot));
        fs::create_directories(user / "networks");
        app_.SetUserFolder(user.string());
    }
    fs::path ScoreFolder() const { return temp_.Path() / "scores"; }
    std::string CatalogueFile() const { return NetworksPath(Stilliste::kCatalogueFileName).string(); }
    std::string Saved() const { return Read(CatalogueFile()); }

    /// The style file of `name`: its four major nets, each holding "<name> <net>". Written once.
    std::string StyleFile(const std::string& name) {
        const fs::path path = temp_.Path() / "files" / (name + ".vsf");
        if (Exists(path)) {
            return path.string();
        }
        fs::create_directories(path.parent_path());
        StilEintrag style;
        style.name = name;
        style.akkordschema = 0;
        for (int net = 0; net < kStyleNetKinds; ++net) {
            const std::string file = NetFileName(net, false, name);
            style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, net))] = file;
            Write(NetworksPath(file), NetText(name, net));
        }
        EXPECT_EQ(style.Export(path.string(), false, Networks()), 1);
        for (int net = 0; net < kStyleNetKinds; ++net) {
            fs::remove(NetworksPath(NetFileName(net, false, name)));
        }
        return path.string();
    }
    static std::string NetText(const std::string& style, int net) {
        return style + " " + NetFileName(net, false, style);
    }

    /// Imports the style file of `name` under its name, without scores, into `copy`; the result and
    /// the reason in `problem`.
    int Import(Stilliste& copy, const std::string& name, std::string* problem = nullptr) {
        const std::string file = StyleFile(name);
        StilEintrag entry;
        if (copy.ReadPackageStil(file, entry, problem) != 1) {
            return -1;
        }
        return copy.ImportPackage(entry, file, name, "", nullptr, problem);
    }

    /// Why the style `name` is not in the catalogue file once with all its nets as its style file or the
    /// copy that made it wrote them; empty when it is.
    std::string MissingStyle(const std::string& name) const { return MissingStyles({name}); }
    /// The same for each of `names`, the reasons one after another.
    std::string MissingStyles(const std::set<std::string>& names) const {
        Stilliste listed;
        listed.LoadFromFile(CatalogueFile());
        std::map<std::string, int> found;
        for (const StilEintrag& style : listed) {
            ++found[style.name];
        }
        std::string missing;
        for (const std::string& name : names) {
            if (found[name] != 1) {
                missing += "\"" + name + "\" is listed " + std::to_string(found[name]) + " times; ";
                continue;
            }
            const StilEintrag& style = listed.GetAt(listed.FindStil(name));
            // A style made with the style dialog names one net of its own; an imported one four.
            const bool made = style.NetzFile(0, 0).starts_with("hfd_" + name + "_by");
            for (int net = 0; net < (made ? 1 : kStyleNetKinds); ++net) {
                const std::string& file = style.NetzFile(0, net);
                const std::string text = made ? MadeText(name, file) : NetText(name, net);
                if (file.empty() || Read(NetworksPath(file)) != text) {
                    missing += "\"" + name + "\" lost its net \"" + file + "\"; ";
                }
            }
        }
        return missing;
    }

    /// In a child: the copy of the program a command line asks for, started (its catalogue read) before
    /// the gate, its action after it, as the user's command runs it: the checks of the import dialog or
    /// of the style dialog's OK first (a name either knows is asked about, or refused as in use), then
    /// the import or the change. Its result and message.
    std::string RunCopy(const std::string& command, const ChildGate& gate) {
        const CopyAction copy = Decoded(command);
        UseSlot(copy.slot);
        Stilliste catalogue;
        catalogue.LoadFromFile(CatalogueFile());
        std::string file;
        StilEintrag entry;
        if (copy.action == "import" && catalogue.ReadPackageStil(file = StyleFile(copy.name), entry) != 1) {
            return "-1\nthe style file cannot be read";
        }
        gate();
        // A wait of its own length that no load on the machine stretches (as giving the processor up would):
        // the order of the copies' steps varies as the delays say.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(copy.delay);
        while (std::chrono::steady_clock::now() < until) {
        }
        std::string message;
        int result = 1;
        if (copy.action == "import") {
            if (CheckStyleImport(catalogue, copy.name, false, "") == StyleImportCheck::kAskOverwrite) {
                return "0\nasked";
            }
            g_replacesLeft = copy.killAt;
            SetImportReplaceHook(KillAtReplace);
            result = catalogue.ImportPackage(entry, file, copy.name, "", nullptr, &message);
        } else if (copy.action == "start") {
            Stilliste().LoadCatalogue(&message, ScoreFolder().string());
        } else if (copy.action == "add") {
            if (catalogue.FindStil(copy.name) >= 0 || catalogue.FileListsStyle(copy.name)) {
                return "0\nin use";
            }
            const CatalogueChangeResult made = catalogue.Change(AddingStyle(MadeStyle(copy.name)));
            result = made.Made() ? 1 : 0;
            message = made.why;
        } else if (copy.action == "remove") {
            const CatalogueChangeResult removed = catalogue.Change(RemovingStyle(copy.name));
            result = removed.Made() ? 1 : 0;
            message = removed.why;
        }
        return std::to_string(result) + "\n" + message;
    }

    /// The style a copy of process `pid` makes with the style dialog: a net of its own, written as the
    /// analysis writes its files before the catalogue takes the style.
    StilEintrag MadeStyle(const std::string& name) const {
        StilEintrag style;
        style.name = name;
        const std::string net = "hfd_" + name + "_by" + std::to_string(::getpid()) + ".net";
        style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] = net;
        Write(NetworksPath(net), MadeText(name, net));
        return style;
    }
    static std::string MadeText(const std::string& name, const std::string& net) {
        return "the net " + net + " of " + name;
    }

    /// Runs the copies in children of their own, started together.
    std::vector<CopyReport> RunCopies(const std::vector<CopyAction>& copies) {
        if (copies.empty()) {
            return {};
        }
        if (!children_) {
            children_ = std::make_unique<ChildMaker>(
                [this](const std::string& command, const ChildGate& gate) { return RunCopy(command, gate); });
        }
        std::vector<std::string> commands;
        for (const CopyAction& copy : copies) {
            commands.push_back(Encoded(copy));
        }
        std::vector<CopyReport> reports;
        for (const auto& [killed, reply] : children_->RunTogether(commands)) {
            CopyReport report;
            report.killed = killed;
            const std::size_t end = reply.find('\n');
            if (!killed && end != std::string::npos) {
                report.result = std::stoi(reply.substr(0, end));
                report.message = reply.substr(end + 1);
            }
            reports.push_back(report);
        }
        return reports;
    }

    /// Runs rounds side by side, round i in slot i + 1: first the imports `killed` (where given) all at
    /// once, each of which must be killed part-way, then the copies of every round all at once; what each
    /// round's copies said, in order.
    std::vector<std::vector<CopyReport>>
    RunRoundsInSlots(const std::vector<std::optional<CopyAction>>& killed,
                     const std::vector<std::vector<CopyAction>>& copies) {
        std::vector<CopyAction> imports;
        std::vector<CopyAction> all;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const int slot = static_cast<int>(i) + 1;
            if (i < killed.size() && killed[i]) {
                imports.push_back(*killed[i]);
                imports.back().slot = slot;
            }
            for (CopyAction copy : copies[i]) {
                copy.slot = slot;
                all.push_back(copy);
            }
        }
        for (const CopyReport& report : RunCopies(imports)) {
            EXPECT_TRUE(report.killed) << "an import to be killed part-way";
        }
        const std::vector<CopyReport> reports = RunCopies(all);
        std::vector<std::vector<CopyReport>> rounds;
        std::size_t next = 0;
        for (const std::vector<CopyAction>& round : copies) {
            rounds.emplace_back(reports.begin() + static_cast<std::ptrdiff_t>(next),
                                reports.begin() + static_cast<std::ptrdiff_t>(next + round.size()));
            next += round.size();
        }
        return rounds;
    }

    std::unique_ptr<ChildMaker> children_;
    static std::unique_ptr<testenv::ScopedEnv> s_memoryTemp;
};

std::unique_ptr<testenv::ScopedEnv> CatalogueCopiesTest::s_memoryTemp;

// Copy A reads the catalogue at its start; copy B then imports "SB". A's import of "SA" keeps "SB" in
// the catalogue file, and A lists both.
TEST_F(CatalogueCopiesTest, ImportKeepsAStyleAnotherCopyImportedSinceItRead) {
    StyleFile("SA");
    StyleFile("SB");
    ASSERT_TRUE(catalogue_.Save());
    Stilliste copyB;
    copyB.LoadFromFile(CatalogueFile());
    ASSERT_EQ(Import(copyB, "SB"), 1);
    std::string problem;
    ASSERT_EQ(Import(catalogue_, "SA", &problem), 1) << problem;
    EXPECT_EQ(MissingStyle("SB"), "");
    EXPECT_EQ(MissingStyle("SA"), "");
    EXPECT_GE(catalogue_.FindStil("SB"), 0) << "this copy lists what the file holds";
}

// An import killed part-way left its record. Then one copy imports a style while another starts, both
// at once, many times: the import that said "imported" is listed with all its nets (the start never
// puts back a set whose process ended after the start read its record), and neither warns of a record
// the other settled meanwhile.
TEST_F(CatalogueCopiesTest, StartDuringAnImportNeitherUndoesNorWarns) {
    constexpr int kRounds = 40;
    platform::RandomGenerator random(93);
    StyleFile("Killed");
    struct Round {
        CopyAction killed;
        std::vector<CopyAction> copies;
    };
    std::vector<Round> rounds;
    for (int round = 0; round < kRounds; ++round) {
        const std::string name = "S" + std::to_string(round);
        StyleFile(name);
        Round made{{"import", "Killed", 0, static_cast<int>(1 + random.Next() % (kStyleNetKinds + 1))}, {}};
        const int spread = 1 + random.Next() % 2000;
        made.copies = {{"import", name, static_cast<int>(random.Next() % spread)},
                       {"start", "-", static_cast<int>(random.Next() % spread)}};
        rounds.push_back(made);
    }
    // The rounds of a batch side by side, each in a slot of its own: the killed imports first, then the
    // pairs of copies.
    for (std::size_t first = 0; first < rounds.size(); first += SlotsAtOnce()) {
        const std::size_t count = std::min(SlotsAtOnce(), rounds.size() - first);
        std::vector<std::optional<CopyAction>> killed;
        std::vector<std::vector<CopyAction>> copies;
        for (std::size_t i = 0; i < count; ++i) {
            killed.emplace_back(rounds[first + i].killed);
            copies.push_back(rounds[first + i].copies);
        }
        const std::vector<std::vector<CopyReport>> reports = RunRoundsInSlots(killed, copies);
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE("round " + std::to_string(first + i));
            UseSlot(static_cast<int>(i) + 1);
            const CopyReport& imported = reports[i][0];
            const CopyReport& started = reports[i][1];
            EXPECT_EQ(imported.result, 1) << imported.message;
            EXPECT_EQ(imported.message, "");
            EXPECT_EQ(started.message, "") << "the start";
            EXPECT_EQ(MissingStyle(rounds[first + i].copies[0].name), "");
            EXPECT_EQ(Saved().find("Killed"), std::string::npos) << "the killed import was put back";
        }
        UseSlot(0);
    }
}

// The checks of a name a style is to get ask the catalogue file as it reads now: a name another running
// copy of the program gave a style after this copy read the catalogue is in use for New, Copy and a
// rename, and the import asks before it replaces that style.
TEST_F(CatalogueCopiesTest, NameChecksAskTheCatalogueFileAsItReadsNow) {
    StilEintrag mine;
    mine.name = "Mine";
    catalogue_.AddStil(mine);
    ASSERT_TRUE(catalogue_.Save());
    Stilliste copyB;
    ASSERT_TRUE(copyB.LoadFromFile(CatalogueFile()));
    StilEintrag taken;
    taken.name = "SB";
    copyB.AddStil(taken);
    ASSERT_TRUE(copyB.Save());
    const std::vector<ScoreRow> rows = {{"/s/a.vrn", true}};
    const struct {
        int mode;
        const char* name;
        StyleChangeProblem problem;
    } cases[] = {
        {kNewStyle, "SB", StyleChangeProblem::kNameInUse},
        {kCopyStyle, "SB", StyleChangeProblem::kNameInUse},
        {kChangeStyle, "SB", StyleChangeProblem::kNameInUse},
        {kChangeStyle, "Mine", StyleChangeProblem::kNone},
        {kNewStyle, "Fresh", StyleChangeProblem::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.name);
        StilEintrag edited = catalogue_[0];
        EXPECT_EQ(ValidateStyleChange(catalogue_, c.mode, 0, catalogue_[0], c.name, rows, 0, edited),
                  c.problem);
    }
    EXPECT_EQ(CheckStyleImport(catalogue_, "SB", false, ""), StyleImportCheck::kAskOverwrite);
    EXPECT_EQ(CheckStyleImport(catalogue_, "Fresh", false, ""), StyleImportCheck::kOk);
}

/// Fails the creation of the catalogue file's temporary file, as a full disk would.
int FailCatalogueSave(platform::FileStep step, const fs::path& path) {
    return step == platform::FileStep::kCreate && path.filename().string().starts_with("Stilliste.txt")
               ? ENOSPC
               : 0;
}

// A change in each state the catalogue file may be in. Missing: written from this copy's catalogue. A
// folder in its place, or larger than a catalogue may be: it cannot be read, so it is never written, and
// this copy's catalogue stays as it was. It cannot be written: the change stands in this copy's catalogue
// and the message says why. A refused change and one that changes nothing leave the file byte for byte.
TEST_F(CatalogueCopiesTest, AChangeNeverWritesOverAFileItCouldNotRead) {
    using Outcome = CatalogueChangeResult::Outcome;
    StilEintrag mine;
    mine.name = "Mine";
    catalogue_.AddStil(mine);
    const std::string handWritten = "# by hand\nName\tMine\nAkkordschema\t3\n";
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string style; ///< the style added; "Mine" is refused, "-" removes a style the file lacks
        Outcome outcome;
        const char* message; ///< the message begins so
    } cases[] = {
        {"missing", [&] { fs::remove(CatalogueFile()); }, "X", Outcome::kMade, ""},
        {"a folder in its place",
         [&] {
             fs::remove(CatalogueFile());
             fs::create_directories(CatalogueFile());
             Write(fs::path(CatalogueFile()) / "note.txt", "in the way");
         },
         "X", Outcome::kUnreadable,
         "Style list file could not be saved: the style list file cannot be read ("},
        {"too large", [&] { Write(CatalogueFile(), std::string(Stilliste::kMaxFileBytes + 1, '#')); }, "X",
         Outcome::kUnreadable, "Style list file could not be saved: the style list file cannot be read ("},
        {"cannot be written", [&] { platform::SetFileStepHook(FailCatalogueSave); }, "X",
         Outcome::kNotWritten,
         "Style list file could not be saved: cannot create a temporary file beside \""},
        {"refused", [&] { Write(CatalogueFile(), handWritten); }, "Mine", Outcome::kRefused,
         "The style name \"Mine\" has been taken meanwhile by another running copy of the program: give "
         "the style another name."},
        {"changes nothing", [&] { Write(CatalogueFile(), handWritten); }, "-", Outcome::kMade, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(CatalogueFile());
        ASSERT_TRUE(catalogue_.Save());
        c.prepare();
        const Snapshot before = TakeSnapshot(Networks());
        const Stilliste held = catalogue_;
        StilEintrag style;
        style.name = c.style;
        const CatalogueChangeResult result =
            catalogue_.Change(c.style == "-" ? RemovingStyle("Absent") : AddingStyle(style));
        platform::SetFileStepHook(nullptr);
        EXPECT_EQ(result.outcome, c.outcome) << result.why;
        EXPECT_TRUE(result.Message().value_or("").starts_with(c.message)) << result.Message().value_or("");
        const bool added = c.style == "X" && result.InMemory();
        EXPECT_EQ(catalogue_.FindStil("X") >= 0, added);
        EXPECT_EQ(catalogue_.FindStil("Mine"), 0);
        if (c.outcome == Outcome::kMade) {
            EXPECT_EQ(MissingStyle("Mine").find("listed 1"), std::string::npos);
            EXPECT_EQ(Read(CatalogueFile()).find("Name\tX\r\n") != std::string::npos, added);
        }
        if (c.outcome != Outcome::kMade || c.style == "-") {
            EXPECT_EQ(TakeSnapshot(Networks()), before) << Differences(TakeSnapshot(Networks()), before);
        }
        if (c.outcome == Outcome::kUnreadable) {
            EXPECT_EQ(catalogue_.GetSize(), held.GetSize()) << "this copy's catalogue as it was";
        }
        catalogue_.RemoveStil(catalogue_.FindStil("X"));
    }
}

// A change takes in the catalogue as the file holds it and keeps what only this copy knows of each
// style: a style whose files are as this copy knew them keeps its qualities and counts; a style another
// copy gave other files, or that moved to another place in the list, is marked so that the next
// composition loads its nets anew.
TEST_F(CatalogueCopiesTest, AChangeKeepsWhatOnlyThisCopyKnowsOfEachStyle) {
    for (const char* name : {"First", "Kept", "Retrained"}) {
        StilEintrag style;
        style.name = name;
        style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] =
            "hfd_" + std::string(name) + ".net";
        style.trainingQuality[0] = 0.5f;
        style.analysisCounts = {3, 0, 1, 0};
        catalogue_.AddStil(style);
    }
    ASSERT_TRUE(catalogue_.Save());
    Stilliste copyB;
    ASSERT_TRUE(copyB.LoadFromFile(CatalogueFile()));
    copyB.ElementAt(copyB.FindStil("Retrained"))
        .files[static_cast<std::size_t>(StilEintrag::NetzSlot(1, 0))] = "hfm_Retrained.net";
    copyB.RemoveAt(copyB.FindStil("First"));
    StilEintrag b;
    b.name = "FromB";
    copyB.AddStil(b);
    ASSERT_TRUE(copyB.Save());

    StilEintrag added;
    added.name = "FromA";
    ASSERT_TRUE(catalogue_.Change(AddingStyle(added)).Made());
    std::vector<std::string> names;
    for (const StilEintrag& style : catalogue_) {
        names.push_back(style.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Kept", "Retrained", "FromB", "FromA"}));
    const StilEintrag& kept = catalogue_[0];
    EXPECT_EQ(kept.trainingQuality[0], 0.5f);
    EXPECT_EQ(kept.analysisCounts, (std::array<std::int32_t, 4>{3, 0, 1, 0}));
    EXPECT_TRUE(kept.networksChanged) << "its place moved: a composition finds its nets by their place";
    const StilEintrag& retrained = catalogue_[1];
    EXPECT_TRUE(retrained.networksChanged);
    EXPECT_EQ(retrained.NetzFile(1, 0), "hfm_Retrained.net");
    EXPECT_EQ(retrained.trainingQuality[0], StilEintrag::kNotMeasured) << "measured on other nets";
    EXPECT_FALSE(catalogue_[2].networksChanged);

    // A second change moves nothing: the marks a composition cleared stay cleared.
    for (StilEintrag& style : catalogue_) {
        style.networksChanged = false;
    }
    ASSERT_TRUE(catalogue_.Change(RemovingStyle("Absent")).Made());
    for (const StilEintrag& style : catalogue_) {
        EXPECT_FALSE(style.networksChanged) << style.name;
    }
}

// Invariant: copies of the program running at the same time never cost a style or a file. Pairs of
// copies, each started (its catalogue read) before the other acts, pass a gate together and act after a
// random delay of up to a few milliseconds (the pairs of several runs of six rounds at once, each run in a
// folder of its own): two imports; an import and a start (every other time after an import killed part-way);
// a new style of the style window and an import; a removal and an import; two copies giving one name a style
// (two imports, two new styles, one of each). Every style a copy said it imported or made is listed once in
// the catalogue file with all its nets, so is every style listed before (in the six rounds since the networks
// folder was last emptied) that no copy removed, a removed style is gone with its files, and a copy that did
// not get a name was refused with the message, or asked or told by its dialog that the name is in use.
TEST_F(CatalogueCopiesTest, CopiesStartedTogetherLoseNoStyleAndNoFile) {
    constexpr int kRounds = 96;
    constexpr int kKinds = 6;
    platform::RandomGenerator random(9301);
    StyleFile("Killed");
    struct Round {
        int kind;
        std::string name;
        std::optional<CopyAction> killed; ///< an import killed part-way before the copies start
        std::vector<CopyAction> copies;
    };
    std::vector<Round> rounds;
    for (int round = 0; round < kRounds; ++round) {
        const std::string tag = std::to_string(round);
        Round made{round % kKinds, (round % kKinds >= 4 ? "N" : "A") + tag, std::nullopt, {}};
        switch (made.kind) {
        case 0:
            made.copies = {{"import", made.name}, {"import", "B" + tag}};
            break;
        case 1:
            made.copies = {{"import", made.name}, {"start"}};
            if (round % 12 == 1) {
                made.killed = CopyAction{"import", "Killed", 0, static_cast<int>(1 + random.Next() % 5)};
            }
            break;
        case 2:
            made.copies = {{"add", made.name}, {"import", "B" + tag}};
            break;
        case 3:
            made.copies = {{"remove", "R" + tag}, {"import", made.name}};
            break;
        case 4:
            made.copies = {{"import", made.name}, {"import", made.name}};
            break;
        default:
            made.copies = {{round % 12 == 5 ? "add" : "import", made.name}, {"add", made.name}};
            break;
        }
        const int spread = 1 + random.Next() % 3000;
        for (CopyAction& copy : made.copies) {
            copy.delay = static_cast<int>(random.Next() % spread);
            if (copy.action == "import") {
                StyleFile(copy.name);
            }
        }
        rounds.push_back(made);
    }
    // Each run of six rounds in a slot of its own, the runs of a batch side by side, round by round.
    const std::size_t runsOfSix = rounds.size() / kKinds;
    for (std::size_t firstRun = 0; firstRun < runsOfSix; firstRun += SlotsAtOnce()) {
        const std::size_t count = std::min(SlotsAtOnce(), runsOfSix - firstRun);
        std::vector<std::set<std::string>> whole(count);
        for (int kind = 0; kind < kKinds; ++kind) {
            std::vector<std::optional<CopyAction>> killed;
            std::vector<std::vector<CopyAction>> copies;
            for (std::size_t i = 0; i < count; ++i) {
                const int slot = static_cast<int>(i) + 1;
                const std::size_t round = (firstRun + i) * kKinds + static_cast<std::size_t>(kind);
                UseSlot(slot);
                if (kind == 0) {
                    // Each six rounds start from an empty networks folder: its files would make later rounds
                    // slow.
                    fs::remove_all(Networks());
                    fs::create_directories(Networks());
                }
                if (kind == 3) {
                    Stilliste here;
                    ASSERT_TRUE(here.Change(AddingStyle(MadeStyle("R" + std::to_string(round)))).Made());
                }
                killed.push_back(rounds[round].killed);
                copies.push_back(rounds[round].copies);
            }
            const std::vector<std::vector<CopyReport>> reports = RunRoundsInSlots(killed, copies);
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t round = (firstRun + i) * kKinds + static_cast<std::size_t>(kind);
                const std::string& name = rounds[round].name;
                SCOPED_TRACE("round " + std::to_string(round) + ", kind " + std::to_string(kind));
                UseSlot(static_cast<int>(i) + 1);
                int made = 0;
                for (std::size_t c = 0; c < rounds[round].copies.size(); ++c) {
                    const CopyAction& copy = rounds[round].copies[c];
                    const CopyReport& report = reports[i][c];
                    ASSERT_FALSE(report.killed) << copy.action;
                    if (copy.action == "start") {
                        EXPECT_EQ(report.message, "") << "the start";
                        continue;
                    }
                    made += report.result == 1 ? 1 : 0;
                    if (copy.action == "remove") {
                        EXPECT_EQ(report.result, 1) << report.message;
                        whole[i].erase(copy.name);
                        EXPECT_EQ(MissingStyle(copy.name), "\"" + copy.name + "\" is listed 0 times; ");
                        EXPECT_FALSE(Exists(
                            NetworksPath("hfd_" + copy.name + "_by" + std::to_string(::getpid()) + ".net")))
                            << "a removed style's files go with it";
                    } else if (kind < 4) {
                        EXPECT_EQ(report.result, 1)
                            << copy.action << " " << copy.name << ": " << report.message;
                        whole[i].insert(copy.name);
                    } else if (report.result != 1) {
                        const std::set<std::string> refusals = {TakenStyleNameText(name), "asked", "in use"};
                        EXPECT_TRUE(refusals.contains(report.message))
                            << copy.action << ": " << report.message;
                    }
                }
                if (kind >= 4) {
                    EXPECT_GE(made, 1) << "one copy gets the name";
                    whole[i].insert(name);
                }
                EXPECT_EQ(MissingStyles(whole[i]), "");
                EXPECT_EQ(Saved().find("Killed"), std::string::npos) << "the killed import was put back";
            }
        }
    }
    UseSlot(0);
}

/// The lock file of the catalogue in the networks folder.
fs::path LockFileOf(const std::string& networks) {
    return fs::path(networks) / kCatalogueLockName;
}

/// The longest a test waits for another copy to reach a point or to end.
constexpr int kGateMilliseconds = 60000;

/// Whether a byte arrived on `fd` within the gate's time (false on its end of file or when none came).
bool AwaitByte(int fd) {
    pollfd ready{fd, POLLIN, 0};
    int polled = 0;
    do {
        polled = ::poll(&ready, 1, kGateMilliseconds);
    } while (polled < 0 && errno == EINTR);
    char byte = 0;
    return polled == 1 && ::read(fd, &byte, 1) == 1;
}

/// The pipes between the test and a copy held inside its change (HoldInsideChange): the copy writes a
/// byte to `inside` once it is there and waits for one on `release` before it goes on.
int g_insideWrite = -1;
int g_releaseRead = -1;

/// Says that this copy is inside its change and waits until the test lets it go on (a minute at most).
void HoldInsideChange() {
    const char byte = 'i';
    if (::write(g_insideWrite, &byte, 1) != 1 || !AwaitByte(g_releaseRead)) {
        ::_exit(3);
    }
}

/// A notice that records what a waiting copy says and goes on waiting (or gives up once `giveUp`).
class RecordedWait final : public CatalogueWaitNotice {
public:
    bool Waiting(const std::string& text) override {
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            texts_.push_back(text);
            waited_ = true;
        }
        changed_.notify_all();
        return !giveUp;
    }
    void WaitOver() override { over_ = true; }
    bool Waited() const { return waited_; }
    bool Over() const { return over_; }
    std::string First() {
        const std::lock_guard<std::mutex> guard(mutex_);
        return texts_.empty() ? std::string() : texts_.front();
    }
    /// Called by the waiting copy's thread once its change has ended.
    void ChangeEnded() {
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
    }
    /// Waits (a minute at most) until the copy says it waits or its change has ended; whether either came.
    bool AwaitWaitingOrEnded() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(kGateMilliseconds),
                                 [this] { return waited_.load() || ended_; });
    }
    std::atomic<bool> giveUp{false};

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> texts_;
    std::atomic<bool> waited_{false};
    std::atomic<bool> over_{false};
    bool ended_ = false;
};

/// Copy A, a child process, adds the style "FromA" and is held inside its change (after its edit, before
/// its write) until the test lets it go on; meanwhile copy B, this process, adds "FromB": B must wait for
/// A, saying so after a moment and naming A's process, and once A has gone on, both styles are in the
/// catalogue file. With `permissionChecks`, both copies are bound by the files' permission bits, also
/// when the tests run as root.
void ExpectTheSecondCopyWaits(Stilliste& copyB, bool permissionChecks) {
    int inside[2] = {-1, -1};
    int release[2] = {-1, -1};
    ASSERT_EQ(::pipe2(inside, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
    const std::string file = fs::path(copyB.GetNetworksFolder()) / Stilliste::kCatalogueFileName;
    const pid_t a = ::fork();
    if (a == 0) {
        ::close(inside[0]);
        ::close(release[1]);
        g_insideWrite = inside[1];
        g_releaseRead = release[0];
        const std::optional<testenv::ScopedPermissionChecks> checks =
            permissionChecks ? std::make_optional<testenv::ScopedPermissionChecks>() : std::nullopt;
        Stilliste copyA;
        copyA.LoadFromFile(file);
        SetCatalogueChangeHook(HoldInsideChange);
        StilEintrag style;
        style.name = "FromA";
        ::_exit(copyA.Change(AddingStyle(style)).Made() ? 0 : 1);
    }
    // The test keeps only its own ends: a copy A that ends early closes the pipe to the test.
    ::close(inside[1]);
    ::close(release[0]);
    ASSERT_GT(a, 0);
    const bool aInside = AwaitByte(inside[0]);
    ::close(inside[0]);
    if (!aInside) {
        ::close(release[1]);
        ::waitpid(a, nullptr, 0);
        FAIL() << "copy A never got inside its change";
    }
    RecordedWait notice;
    CatalogueWaitNotice* const before = SetCatalogueWaitNotice(&notice);
    std::atomic<bool> bDone{false};
    CatalogueChangeResult bResult;
    std::thread copyBThread([&] {
        const std::optional<testenv::ScopedPermissionChecks> checks =
            permissionChecks ? std::make_optional<testenv::ScopedPermissionChecks>() : std::nullopt;
        StilEintrag style;
        style.name = "FromB";
        bResult = copyB.Change(AddingStyle(style));
        bDone = true;
        notice.ChangeEnded();
    });
    EXPECT_TRUE(notice.AwaitWaitingOrEnded());
    EXPECT_FALSE(bDone.load()) << "copy B changed the catalogue while copy A was inside its change";
    EXPECT_TRUE(notice.Waited());
    EXPECT_NE(notice.First().find("process " + std::to_string(a)), std::string::npos) << notice.First();
    const char go = 'g';
    EXPECT_EQ(::write(release[1], &go, 1), 1);
    ::close(release[1]);
    copyBThread.join();
    SetCatalogueWaitNotice(before);
    int status = 0;
    ASSERT_EQ(::waitpid(a, &status, 0), a);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(bResult.Made()) << bResult.why;
    EXPECT_EQ(notice.Waited(), notice.Over());
    Stilliste listed;
    ASSERT_TRUE(listed.LoadFromFile(file));
    EXPECT_GE(listed.FindStil("FromA"), 0);
    EXPECT_GE(listed.FindStil("FromB"), 0);
}

// The lock keeps a second copy out of the catalogue while the first is inside its change, between its
// read of the file and its write: the second waits, says so after a moment naming the first's process,
// and then makes its change on what the first wrote. (With the lock let go before the file is read, the
// second copy's change goes through at once and the first one's write drops it.)
TEST_F(CatalogueCopiesTest, ASecondCopyWaitsWhileTheFirstIsInsideItsChange) {
    ASSERT_TRUE(catalogue_.Save());
    ExpectTheSecondCopyWaits(catalogue_, false);
}

// A lock file that may not be written (left by a run as another user, or as root) is opened for reading
// and locks all the same: the second copy waits, as with its own lock file.
TEST_F(CatalogueCopiesTest, ALockFileThatMayNotBeWrittenStillLocks) {
    ASSERT_TRUE(catalogue_.Save());
    const fs::path lock = LockFileOf(Networks());
    Write(lock, "");
    fs::permissions(lock, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ExpectTheSecondCopyWaits(catalogue_, true);
}

// A lock file that gives no descriptor to lock (a folder in its place, a symbolic link to nothing or to a
// file elsewhere, a file that may not be read, a networks folder where it cannot be made): every change
// of the catalogue is refused with a message that names the lock file and why (or the folder that cannot
// be written), and nothing in the
// folders changes (a file a link leads to neither); the start still reads the list, and says nothing
// while no import is left to settle.
TEST_F(CatalogueCopiesTest, ALockFileThatCannotBeOpenedRefusesEveryChangeAndTheListIsStillRead) {
    StilEintrag mine;
    mine.name = "Mine";
    catalogue_.AddStil(mine);
    ASSERT_TRUE(catalogue_.Save());
    const fs::path lock = LockFileOf(Networks());
    const fs::path elsewhere = temp_.Path() / "elsewhere.txt";
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string why; ///< what the message says after the file or folder it names
    } cases[] = {
        {"a folder", [&] { fs::create_directories(lock / "inside"); }, "cannot be opened (it is a folder)"},
        {"a link to nothing", [&] { fs::create_symlink(temp_.Path() / "nothing", lock); },
         "cannot be opened (it is a symbolic link)"},
        {"a link to a file elsewhere",
         [&] {
             Write(elsewhere, "the user's file");
             fs::create_symlink(elsewhere, lock);
         },
         "cannot be opened (it is a symbolic link)"},
        {"a file that may not be read",
         [&] {
             Write(lock, "");
             fs::permissions(lock, fs::perms::none);
         },
         "cannot be opened (Permission denied)"},
        {"missing in a folder that may not be written",
         [&] { fs::permissions(Networks(), fs::perms::owner_read | fs::perms::owner_exec); },
         "cannot be written (Permission denied)"},
    };
    const std::string style = StyleFile("SA");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(Networks(), fs::perms::owner_all);
        fs::remove_all(lock);
        fs::remove(elsewhere);
        c.prepare();
        const testenv::ScopedPermissionChecks checks;
        const Snapshot before = TakeSnapshot(temp_.Path());
        const std::string named = (c.why.starts_with("cannot be opened")
                                       ? "style list's lock file \"" + lock.string()
                                       : "networks folder \"" + fs::path(Networks()).parent_path().string()) +
                                  "\" " + c.why;
        StilEintrag added;
        added.name = "X";
        const CatalogueChangeResult change = catalogue_.Change(AddingStyle(added));
        EXPECT_FALSE(change.Made());
        EXPECT_NE(change.Message().value_or("").find(named), std::string::npos)
            << change.Message().value_or("");
        StilEintrag entry;
        ASSERT_EQ(catalogue_.ReadPackageStil(style, entry), 1);
        std::string problem;
        EXPECT_EQ(catalogue_.ImportPackage(entry, style, "SA", "", nullptr, &problem), 0);
        EXPECT_NE(problem.find(named), std::string::npos) << problem;
        const std::optional<std::string> claim = ClaimPatternTwins(Networks(), "New", true);
        EXPECT_NE(claim.value_or("").find(named), std::string::npos) << claim.value_or("");
        EXPECT_EQ(TakeSnapshot(temp_.Path()), before) << Differences(TakeSnapshot(temp_.Path()), before);
        std::string unsettled = "?";
        Stilliste started;
        EXPECT_TRUE(started.LoadCatalogue(&unsettled, ScoreFolder().string()));
        EXPECT_EQ(unsettled, "");
        EXPECT_GE(started.FindStil("Mine"), 0);
        EXPECT_EQ(catalogue_.FindStil("X"), -1);
    }
    fs::permissions(Networks(), fs::perms::owner_all);
}

// A start without the lock (a folder in the lock file's place) leaves every record of a change that ended
// part-way for later and says so only where one lies there, naming the kind and what settles it: a start
// or any change of the style list, which settles both kinds first.
TEST_F(CatalogueCopiesTest, AStartWithoutTheLockNamesTheKindOfChangeItLeavesForLater) {
    ASSERT_TRUE(catalogue_.Save());
    const fs::path lock = LockFileOf(Networks());
    fs::create_directories(lock);
    const std::string why = "can take the style list's lock: the style list's lock file \"" + lock.string() +
                            "\" cannot be opened (it is a folder)";
    const fs::path change = NetworksPath(".files.4194303.1.change");
    const fs::path import = NetworksPath(".files.4194303.2.import");
    const struct {
        std::vector<fs::path> records;
        std::string said; ///< what the start says, up to `why`
    } cases[] = {
        {{}, ""},
        {{change},
         "a rename or removal of a style that ended part-way is settled only once a start or a change of the "
         "style list "},
        {{import},
         "a style import that ended part-way is settled only once a start or a change of the style list "},
        {{change, import},
         "a style import and a rename or removal of a style that ended part-way are settled only once a "
         "start or a change of the style list "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        for (const fs::path& record : c.records) {
            Write(record, "varnel file set 1\n");
        }
        const Snapshot before = TakeSnapshot(Networks());
        std::string unsettled = "?";
        Stilliste started;
        EXPECT_TRUE(started.LoadCatalogue(&unsettled, ScoreFolder().string()));
        EXPECT_EQ(unsettled, c.said.empty() ? ""
                                            : c.said + why +
                                                  ", and without it another running copy of "
                                                  "the program could change the list at the "
                                                  "same time: nothing was changed; remove it, "
                                                  "and the program makes it anew");
        EXPECT_EQ(TakeSnapshot(Networks()), before) << "nothing is settled without the lock";
        for (const fs::path& record : c.records) {
            fs::remove(record);
        }
    }
}

// A start behind a copy that holds the lock and is stopped: after a moment it says that it waits, naming
// the process and that it is stopped, and after its longest wait it reads the list without settling the
// import that ended part-way there, saying so and why. Once the copy has gone on, the next start settles
// the import without a word.
TEST_F(CatalogueCopiesTest, AStartNeverWaitsForeverBehindAStoppedCopy) {
    StilEintrag mine;
    mine.name = "Mine";
    catalogue_.AddStil(mine);
    ASSERT_TRUE(catalogue_.Save());
    StyleFile("Killed");
    ASSERT_TRUE(RunCopies({{"import", "Killed", 0, 2}}).front().killed);
    ASSERT_TRUE(HoldsFileSetRecord(Networks()));
    std::optional<testenv::LockHolder> holder(std::in_place, testenv::LockHolder::Where::kOtherProcess,
                                              ".Stilliste", Networks());
    ASSERT_TRUE(holder->Holds());
    const int pid = holder->Pid();
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    // The holder is this process's child: waitpid returns once the stop has taken.
    int stopStatus = 0;
    ASSERT_EQ(::waitpid(pid, &stopStatus, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(stopStatus));
    ASSERT_TRUE(platform::ProcessStopped(pid));
    RecordedWait notice;
    CatalogueWaitNotice* const before = SetCatalogueWaitNotice(&notice);
    const std::chrono::milliseconds wait = SetCatalogueStartWait(std::chrono::milliseconds(1500));
    std::string unsettled;
    Stilliste started;
    EXPECT_TRUE(started.LoadCatalogue(&unsettled, ScoreFolder().string()));
    SetCatalogueStartWait(wait);
    SetCatalogueWaitNotice(before);
    EXPECT_GE(started.FindStil("Mine"), 0);
    EXPECT_TRUE(notice.Waited());
    EXPECT_TRUE(notice.Over());
    const std::string stopped =
        "process " + std::to_string(pid) + " (" + platform::ProcessName(pid) +
        ") holds the style list's lock \"" + LockFileOf(Networks()).string() +
        "\" while it changes the list; that process is stopped, and goes on only once "
        "it is continued";
    EXPECT_EQ(notice.First(), "Waiting for the style list: " + stopped + ".");
    EXPECT_EQ(unsettled, "a style import that ended part-way is settled only once a start or a change of the "
                         "style list can take the style list's lock: " +
                             stopped + ", and the wait for it was given up: nothing was changed");
    EXPECT_TRUE(HoldsFileSetRecord(Networks())) << "nothing is settled without the lock";
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    ASSERT_TRUE(holder->Release());
    holder.reset();
    EXPECT_TRUE(started.LoadCatalogue(&unsettled, ScoreFolder().string()));
    EXPECT_EQ(unsettled, "");
    EXPECT_FALSE(HoldsFileSetRecord(Networks()));
    EXPECT_EQ(Saved().find("Killed"), std::string::npos) << "the killed import was put back";
}

} // namespace
} // namespace trainingtest
