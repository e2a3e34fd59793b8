// The settings a score file holds besides its notes: a command that changes one of them marks the score
// changed, and one that leaves them as they were does not.
#include "document/SettingsChange.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/FileContents.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using SettingsChangeTest = DocumentTest;

// Every setting the file holds, changed to a value drawn from a small range (so that it often stays
// what it was), alone or several at once: the score is marked changed exactly when its file would
// differ. The layout pass's own values change the file and mark nothing.
TEST_F(SettingsChangeTest, ScoreIsMarkedChangedExactlyWhenItsFileWouldDiffer) {
    AddNote(0, 0, 10, 12);
    AddNote(1, 0, 8, 12);
    std::mt19937 random(20240611);
    const auto pick = [&random](int low, int high) {
        return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    };
    const auto text = [&pick] { return std::string(1, static_cast<char>('a' + pick(0, 1))); };
    using Setting = std::function<void(CVarnelDoc&)>;
    const std::vector<Setting> settings = {
        [&](CVarnelDoc& d) { d.SetScoreTitle(text()); },
        [&](CVarnelDoc& d) { d.SetPageSize(d.GetPageWidth() + pick(0, 1), d.GetPageHeight()); },
        [&](CVarnelDoc& d) { d.SetTimeSignature(pick(3, 4), 4); },
        [&](CVarnelDoc& d) { d.SetKey(Tonart(pick(0, 1), pick(0, 1) != 0)); },
        [&](CVarnelDoc& d) { d.SetFunktionDisplayMode(pick(2, 3)); },
        [&](CVarnelDoc& d) { d.GetKompPar().style = text(); },
        [&](CVarnelDoc& d) { d.GetKompPar().distance = pick(4, 5); },
        [&](CVarnelDoc& d) { d.GetKompPar().ana_distance = pick(4, 5); },
        [&](CVarnelDoc& d) { d.GetKompPar().choice = pick(0, 1); },
        [&](CVarnelDoc& d) { d.GetKompPar().narrow = pick(0, 1); },
        [&](CVarnelDoc& d) { d.GetKompPar().cadence = pick(0, 1); },
        [&](CVarnelDoc& d) { d.GetKompPar().nr_of_voices = pick(3, 4); },
        [&](CVarnelDoc& d) { d.GetVarPar().style = text(); },
        [&](CVarnelDoc& d) { d.GetVarPar().distance = pick(4, 5); },
        [&](CVarnelDoc& d) { d.GetVarPar().choice = pick(0, 1); },
        [&](CVarnelDoc& d) { d.GetVarPar().voice = static_cast<int8_t>(pick(0, 1)); },
        [&](CVarnelDoc& d) { d.GetVarPar().is_var_voice[static_cast<std::size_t>(pick(0, 4))] = pick(0, 1); },
        [&](CVarnelDoc& d) { d.GetVarPar().alteration = pick(0, 1) != 0 ? text() : std::string(); },
        [&](CVarnelDoc& d) { d.GetVarPar().firt_motive_tone = pick(0, 1); },
        [&](CVarnelDoc& d) { d.GetVarPar().accomp_style = pick(0, 1) != 0 ? text() : std::string(); },
        [&](CVarnelDoc& d) { d.GetCanonPar().obbligati = pick(0, 1); },
        [&](CVarnelDoc& d) { d.GetCanonPar().nr_of_voices = pick(3, 4); },
        [&](CVarnelDoc& d) { d.GetCanonPar().voice_cue[static_cast<std::size_t>(pick(0, 3))] = pick(0, 3); },
        [&](CVarnelDoc& d) { d.GetCanonPar().theme[static_cast<std::size_t>(pick(0, 3))] = pick(0, 1); },
        [&](CVarnelDoc& d) { d.GetCanonPar().cue_intervall = pick(0, 1); },
        [&](CVarnelDoc& d) { d.GetCanonPar().max_time = pick(9998, 9999); },
        [&](CVarnelDoc& d) { d.GetFugenPar().pattern = pick(0, 1); },
        [&](CVarnelDoc& d) { d.GetFugenPar().obbligati = pick(0, 1); },
        [&](CVarnelDoc& d) {
            d.GetFugenPar().voice_assignment[static_cast<std::size_t>(pick(0, 3))] = pick(0, 3);
        },
        [&](CVarnelDoc& d) { d.GetFugenPar().overlap = pick(0, 1); },
        [&](CVarnelDoc& d) {
            d.GetTonsatzAmbitus().max_pitch[static_cast<std::size_t>(pick(0, 3))] += pick(0, 1);
        },
        [&](CVarnelDoc& d) {
            d.GetVariationsAmbitus().min_pitch[static_cast<std::size_t>(pick(0, 3))] -= pick(0, 1);
        },
        [&](CVarnelDoc& d) {
            d.GetKontrapunktAmbitus().max_pitch[static_cast<std::size_t>(pick(0, 3))] -= pick(0, 1);
        },
        [&](CVarnelDoc& d) { d.GetVoiceSettings(pick(0, 3)).program += pick(0, 1); },
        [&](CVarnelDoc& d) { d.GetVoiceSettings(pick(0, 3)).SetDeviceName(text()); },
        [&](CVarnelDoc& d) { d.GetVoiceSettings(pick(0, 3)).SetSoundName(text()); },
        [&](CVarnelDoc& d) {
            const int v = pick(0, 3);
            d.SetVolume(v, d.GetVolume(v) - pick(0, 1));
        },
        [&](CVarnelDoc& d) { d.SetTempo(d.GetTempo() + pick(0, 1)); },
    };
    int changed = 0;
    int unchanged = 0;
    for (int trial = 0; trial < 500; ++trial) {
        doc->SetModifiedFlag(false);
        const std::string before = FileContents(*doc);
        const SettingsChange change(*doc);
        std::vector<std::size_t> applied;
        for (int k = pick(1, 3); k > 0; --k) {
            applied.push_back(random() % settings.size());
            settings[applied.back()](*doc);
        }
        // The layout pass writes its own values whenever it lays the score out.
        doc->SetMaxLine(doc->GetMaxLine() + pick(0, 1));
        doc->SetModCount(doc->GetModCount() + pick(0, 1));
        // Some setters mark the score themselves (the title, the time signature): only the others count.
        const bool markedBySetter = doc->IsModified();
        doc->SetModifiedFlag(false);
        const bool differs = FileContents(*doc) != before;
        std::string names;
        for (const std::size_t i : applied) {
            names += std::to_string(i) + " ";
        }
        ASSERT_EQ(change.Mark(), differs)
            << "settings " << names << "(setter marked: " << markedBySetter << ")";
        ASSERT_EQ(doc->IsModified(), differs) << "settings " << names;
        (differs ? changed : unchanged) += 1;
    }
    EXPECT_GT(changed, 100);
    EXPECT_GT(unchanged, 50);
}

} // namespace
