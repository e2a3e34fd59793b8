// Tests of the playback-library binding: entry names, loading, unbound entries and the start and end calls.
#include "model/sound/Brvtune.h"
#include "tests/support/RecordingTune.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

/// Every argument an operation may receive, filled with recognisable bytes.
struct Arguments {
    TuneRequest request;
    TuneVoiceSettings settings;
    // Through a bound library NoteOn writes the note's id back, as the two-entry test shows, so
    // this record starts with kNoNote and a stray write on the unbound path would change its
    // bytes.
    TuneNote note{3, 7, 2, 0, TuneNote::kNoNote};
    std::int32_t first = 11;
    std::int32_t second = 22;
    BrvtuneRect button{1, 2, 3, 4};

    // The settings get their names before they are assigned to the request, so the nested settings
    // carry the same device and sound as the separate ones.
    Arguments() {
        settings.Init();
        settings.SetDeviceName("device");
        settings.SetSoundName("sound");
        request.settings = settings;
        request.volume = 90;
    }
    // Joins the raw memory of the six members, padding included. Padding has no defined value, so
    // compare two results taken from the same object, not from two separately built ones. Pointer
    // members would be compared by address, not by what they point to.
    std::string Bytes() const {
        std::string bytes;
        bytes.append(reinterpret_cast<const char*>(&request), sizeof(request));
        bytes.append(reinterpret_cast<const char*>(&settings), sizeof(settings));
        bytes.append(reinterpret_cast<const char*>(&note), sizeof(note));
        bytes.append(reinterpret_cast<const char*>(&first), sizeof(first));
        bytes.append(reinterpret_cast<const char*>(&second), sizeof(second));
        bytes.append(reinterpret_cast<const char*>(&button), sizeof(button));
        return bytes;
    }
};

// One row for each operation under test: how to call it, the index of the library entry behind it,
// and the fallback answer. The answers are widened to long long, so 0xFFFF stays 65535 and cannot
// be mistaken for -1, and a false from a chooser becomes 0.
struct Operation {
    const char* name;
    int entry;
    std::function<long long(const Brvtune&, Arguments&)> call;
    long long unbound; // the answer without the entry
};

// The table is built on the first call and then shared, so the returned reference stays valid for
// the whole run. A new operation of the binding needs a row here to be covered by the unbound
// checks.
const std::vector<Operation>& Operations() {
    static const std::vector<Operation> operations = {
        {"GetVersion", 0, [](const Brvtune& b, Arguments& a) { return b.GetVersion(&a.first, &a.second); },
         -1},
        {"NotifyShutdown", 4, [](const Brvtune& b, Arguments&) { return b.NotifyShutdown(); }, -1},
        {"OpenVoice", 14, [](const Brvtune& b, Arguments& a) { return b.OpenVoice(a.request); }, 0xFFFF},
        {"CloseVoice", 15, [](const Brvtune& b, Arguments&) { return b.CloseVoice(3); }, -1},
        {"SetTuneRequest", 17, [](const Brvtune& b, Arguments& a) { return b.SetTuneRequest(-1, a.request); },
         -1},
        {"GetTuneRequest", 18, [](const Brvtune& b, Arguments& a) { return b.GetTuneRequest(-1, a.request); },
         -1},
        {"NoteOn", 20, [](const Brvtune& b, Arguments& a) { return b.NoteOn(a.note); }, 0xFFFF},
        {"StopNote", 22, [](const Brvtune& b, Arguments&) { return b.StopNote(9); }, -1},
        {"Reset", 25, [](const Brvtune& b, Arguments&) { return b.Reset(); }, -1},
        {"OpenMidiIn", 57, [](const Brvtune& b, Arguments& a) { return b.OpenMidiIn(nullptr, &a, 0x30000); },
         -1},
        {"CloseMidiIn", 58, [](const Brvtune& b, Arguments&) { return b.CloseMidiIn(); }, -1},
        {"FilterMessage", 64, [](const Brvtune& b, Arguments& a) { return b.FilterMessage(&a); }, -1},
        {"MainDlgOpen", 85, [](const Brvtune& b, Arguments&) { return b.MainDlgOpen(nullptr, 1, 5963779); },
         -1},
        {"Start", 105, [](const Brvtune& b, Arguments&) { return b.Start(); }, -1},
        {"Shutdown", 106, [](const Brvtune& b, Arguments&) { return b.Shutdown(); }, -1},
        {"ChooseDevice", 107,
         [](const Brvtune& b, Arguments& a) {
             // The chooser's answer is a truth value, so without the entry it reads as 0, the same
             // as a cancelled choice, instead of the -1 of the status calls.
             return b.ChooseDevice(nullptr, a.button, 0x10000, a.settings);
         },
         0},
        {"ChooseSound", 108,
         [](const Brvtune& b, Arguments& a) { return b.ChooseSound(nullptr, a.button, 0x10000, a.settings); },
         0},
        {"CompleteVoiceSettings", 109,
         [](const Brvtune& b, Arguments& a) { return b.CompleteVoiceSettings(0, 0, a.settings); }, -1},
        {"GetOpenStatus", 111, [](const Brvtune& b, Arguments&) { return b.GetOpenStatus(); }, -1},
        {"SetStartParameter", 112, [](const Brvtune& b, Arguments&) { return b.SetStartParameter(10); }, -1},
        {"SetHelpFile", 116,
         [](const Brvtune& b, Arguments&) { return b.SetHelpFile("help", "varnel-en.html"); }, -1},
    };
    return operations;
}

// Runs the whole table against a binding that should have no entries. The label tells which state
// of the binding failed, because several tests and loop turns share this helper.
void ExpectEveryOperationUnbound(const Brvtune& binding, const std::string& label) {
    for (const Operation& op : Operations()) {
        // Fresh arguments for each row, so a write by one operation cannot hide or cause a failure
        // in the next.
        Arguments arguments;
        const std::string before = arguments.Bytes();
        EXPECT_EQ(op.call(binding, arguments), op.unbound) << label << ": " << op.name;
        // The answer alone would miss an operation that clears its output before it notices the
        // missing entry, for example GetVersion turning first from 11 into 0.
        EXPECT_EQ(arguments.Bytes(), before) << label << ": " << op.name << " touched its arguments";
    }
}

// Index 5 is padded to C05 while 100 keeps its three digits as C100. The last name is C186; 187
// and -1 lie outside the range and give an empty name instead of an error.
TEST(BrvtuneTest, EntryNamesHaveAtLeastTwoDigits) {
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "C00"},    {5, "C05"},    {57, "C57"}, {99, "C99"},
                 {100, "C100"}, {186, "C186"}, {187, ""},   {-1, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Brvtune::EntryName(c.index), c.name) << c.index;
    }
}

TEST(BrvtuneTest, WithoutALibraryEveryOperationAnswersMinusOneAndTouchesNothing) {
    Brvtune binding;
    ExpectEveryOperationUnbound(binding, "never loaded");

    // Three different ways to fail: no such file, a name without a folder, and a file that exists
    // but cannot be loaded, for which this source file serves. One binding goes through all of
    // them, so anything left over from an earlier attempt would show.
    const struct {
        const char* label;
        const char* path;
    } failures[] = {{"missing file", "/nonexistent/folder/libbrvtune.so"},
                    {"relative path", "libbrvtune.so"},
                    {"not a library", VARNEL_TEST_DATA_DIR "/brvtune_test.cpp"}};
    for (const auto& failure : failures) {
        EXPECT_EQ(binding.Load(failure.path, 10), -1) << failure.label;
        EXPECT_FALSE(binding.IsLoaded()) << failure.label;
        EXPECT_FALSE(binding.GetLoadError().empty())
            << failure.label << ": the reason is kept for the message";
        ExpectEveryOperationUnbound(binding, failure.label);
    }
    binding.Unload(); // nothing to end
}

TEST(BrvtuneTest, ALibraryWithTwoExportsBindsExactlyThose) {
    Brvtune binding;
    // The library exports neither C112 nor C105, yet the load succeeds: missing start entries are
    // not an error.
    ASSERT_EQ(binding.Load(VARNEL_TWO_ENTRY_TUNE_LIBRARY, 10), 0) << binding.GetLoadError();
    EXPECT_TRUE(binding.GetLoadError().empty());
    for (int i = 0; i < Brvtune::kEntryCount; ++i) {
        // Every index is checked, so a function bound to the wrong slot fails here even if the two
        // expected ones work.
        EXPECT_EQ(binding.IsEntryBound(i), i == 0 || i == 20) << Brvtune::EntryName(i);
    }
    std::int32_t version = 0;
    std::int32_t build = 0;
    // Both outputs start at 0, so 0x02000001 and 77 can only have come from C00 of the small
    // library.
    EXPECT_EQ(binding.GetVersion(&version, &build), 0);
    EXPECT_EQ(version, 0x02000001);
    EXPECT_EQ(build, 77);
    TuneNote note{TuneNote::kDefaultPort, 0, 2, 0, TuneNote::kNoNote};
    // C20 returns the id and also stores it in the note, which shows that the caller's own record
    // is passed on and not a temporary copy.
    EXPECT_EQ(binding.NoteOn(note), 4242);
    EXPECT_EQ(note.noteId, 4242);
    for (const Operation& op : Operations()) {
        // Entries 0 and 20 now reach the library and would answer 0 and 4242. The others must
        // still give their fallback, so the decision is made per entry, not per library.
        if (op.entry != 0 && op.entry != 20) {
            Arguments arguments;
            EXPECT_EQ(op.call(binding, arguments), op.unbound) << op.name;
        }
    }
}

TEST(BrvtuneTest, StartCallsFollowTheLoadAndEndCallsPrecedeTheUnload) {
    ClearRecordedTuneCalls();
    Brvtune binding;
    EXPECT_EQ(binding.Load("/nonexistent/libbrvtune.so", 10), -1);
    // Taking the calls also empties the recording, so each expectation below lists just what
    // happened since the previous one.
    EXPECT_EQ(TakeRecordedTuneCalls(), Calls{}) << "nothing is called after a failed load";

    ASSERT_EQ(binding.Load(RecordingTuneLibraryPath(), 10), 0) << binding.GetLoadError();
    // The start parameter, the second argument of Load, has to arrive before the start call
    // itself.
    EXPECT_EQ(TakeRecordedTuneCalls(), (Calls{"C112 10", "C105"}));

    EXPECT_EQ(binding.NotifyShutdown(), 0);
    EXPECT_TRUE(binding.IsLoaded()) << "the exit notice keeps the library bound";
    binding.Unload();
    // C106 comes before the unload because its code lives in the library and cannot run once that
    // is gone.
    EXPECT_EQ(TakeRecordedTuneCalls(), (Calls{"C04", "C106", "unload"}));
    EXPECT_FALSE(binding.IsLoaded());
    ExpectEveryOperationUnbound(binding, "after the unload");
    binding.Unload();
    EXPECT_EQ(TakeRecordedTuneCalls(), Calls{}) << "a second unload calls nothing";

    {
        // The inner block ends the binding's life before the calls are read. The parameter 3
        // instead of 10 shows that the value is passed through and not fixed.
        Brvtune scoped;
        ASSERT_EQ(scoped.Load(RecordingTuneLibraryPath(), 3), 0);
    }
    EXPECT_EQ(TakeRecordedTuneCalls(), (Calls{"C112 3", "C105", "C106", "unload"}))
        << "the destructor unloads";
}

TEST(BrvtuneTest, RequestsAreAlwaysPointedAtTheirOwnBlock) {
    Brvtune binding;
    ASSERT_EQ(binding.Load(RecordingTuneLibraryPath(), 10), 0);
    // Drops the start calls made by Load, so that exactly three calls remain to be counted below.
    ClearRecordedTuneCalls();
    TuneRequest request;
    // A deliberately wrong reference, which the binding has to replace before the library sees the
    // request. It is spoiled again before each call, so no call can profit from the repair made by
    // an earlier one.
    request.blockReference = 0xDEADBEEF;
    EXPECT_EQ(binding.SetTuneRequest(-1, request), 0);
    request.blockReference = 0xDEADBEEF;
    EXPECT_EQ(binding.GetTuneRequest(-1, request), 0);
    request.blockReference = 0xDEADBEEF;
    EXPECT_EQ(binding.OpenVoice(request), 1);
    const Calls calls = TakeRecordedTuneCalls();
    ASSERT_EQ(calls.size(), 3u);
    // The voice -1 reaches the library as 65535, its unsigned 16-bit form.
    EXPECT_EQ(calls[0], "C17 65535 ref=11");
    EXPECT_EQ(calls[1], "C18 65535 ref=11");
    // The spaces on both sides keep a longer number such as ref=110 from matching.
    EXPECT_NE(calls[2].find(" ref=11 "), std::string::npos) << calls[2];
}

TEST(BrvtuneTest, ChoosersAnswerTrueOnlyForAChoice) {
    Brvtune binding;
    ASSERT_EQ(binding.Load(RecordingTuneLibraryPath(), 10), 0);
    TuneVoiceSettings record;
    record.Init();
    const BrvtuneRect button{10, 20, 110, 45};
    EXPECT_TRUE(binding.ChooseDevice(nullptr, button, 0x10000, record));
    EXPECT_EQ(record.GetDeviceName(), "Chosen device");
    // The entry is bound here, so this false comes from the user's cancel and not from the
    // fallback for a missing entry.
    EXPECT_FALSE(binding.ChooseSound(nullptr, button, 0x10000, record))
        << "the recording sound chooser cancels";
}

} // namespace
