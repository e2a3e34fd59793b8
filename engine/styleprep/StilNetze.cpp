// The process-wide style networks of both modes and the loading of a style's files into them.
#include "engine/styleprep/StilNetze.h"

#include "engine/encoder/Musterkodierer.h"
#include "engine/statistics/ChordprobModel.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/app/StringTable.h"
#include "platform/Assert.h"
#include "styles/Stilliste.h"
#include "styles/StyleFiles.h"

#include <array>
#include <string>

namespace {

// Keeps four networks for each mode in one process-wide table and fills one mode's row from a
// style's files. LoadStilNetze empties the mode's networks and chord statistics, reads either the
// four network files or the one statistics file, and stamps the style's catalogue index on what it
// loaded only when no load failed; GetLoadedStilIndex reads that stamp back. A network that loads
// is still measured by StyleNetMismatch against the widths the encoder needs for the style's chord
// schema. NetworkFileProblem puts a single file through the same test in a local network, so the
// shared table stays untouched.
bool IsMode(int mode) {
    return mode == 0 || mode == 1;
}

// The function-local static is built on first use, and the references handed out stay valid until
// the process ends.
std::array<std::array<Netz, kStilNetzCount>, 2>& AllStilNetze() {
    static std::array<std::array<Netz, kStilNetzCount>, 2> nets;
    return nets;
}

/// The figuration vectors of a melody in one voice: training writes them so.
constexpr int kMelodyVoice = 0;

// The range is tested before the name table is read, so a schema of -1 appears in the message as:
// number -1.
std::string SchemaName(int schema) {
    if (schema < 0 || schema >= kChordSchemaCount) {
        return "number " + std::to_string(schema);
    }
    return "\"" + std::string(ChordSchemaNameText(schema)) + "\"";
}

std::string Count(int count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Only names that stay inside the networks folder are opened.
bool IsLoadableName(const std::string& name) {
    return !name.empty() && IsSafeStyleFileName(name);
}

/// Notes the first file of a style that failed to load, and why, in `problem`.
void NoteFailure(std::string* problem, const StilEintrag& entry, const std::string& name,
                 const std::string& why) {
    // A text already in `problem` blocks later ones, so the caller must pass in an empty string to
    // learn of this load's first failure.
    if (problem != nullptr && problem->empty()) {
        *problem = (name.empty() ? std::string("a file") : "\"" + name + "\"") + " of style \"" + entry.name +
                   "\": " + why;
    }
}

// Returns the number of failed loads, 0 or 1, so that LoadStilNetze can treat it like
// LoadNetworks.
int LoadStatistics(const std::string& folder, const StilEintrag& entry, int mode, std::string* problem) {
    const std::string& name = entry.files[static_cast<std::size_t>(StilEintrag::MarkovSlot(mode))];
    if (!IsLoadableName(name)) {
        NoteFailure(problem, entry, name, name.empty() ? "not named" : "no plain file name");
        return 1;
    }
    if (!GetChordprobModel(mode).LoadChordStatistics(folder + name).Ok()) {
        NoteFailure(problem, entry, name, "it cannot be read");
        return 1;
    }
    return 0;
}

// Goes on after a failure, so the result runs from 0 to 4. Networks that did load stay in the
// table, but LoadStilNetze then returns before it stamps an index on them.
int LoadNetworks(const std::string& folder, const StilEintrag& entry, int mode, std::string* problem) {
    int failures = 0;
    for (int net = 0; net < kStilNetzCount; ++net) {
        const std::string& name = entry.NetzFile(mode, net);
        // Failures are counted, not added: results of mixed signs must never sum to success.
        std::string why;
        if (!IsLoadableName(name)) {
            NoteFailure(problem, entry, name, name.empty() ? "not named" : "no plain file name");
            ++failures;
        } else if (GetStilNetz(mode, net).Load(folder + name, &why) != Netz::kOk) {
            // Load may refuse a file without giving a reason; the general words keep the message
            // from ending at its colon.
            NoteFailure(problem, entry, name, why.empty() ? "it is no network" : why);
            ++failures;
        } else if (std::optional<std::string> mismatch =
                       StyleNetMismatch(GetStilNetz(mode, net), mode, net, entry.akkordschema)) {
            // The encoder would never run it: the style cannot compose with it.
            GetStilNetz(mode, net).Init();
            NoteFailure(problem, entry, name, *mismatch);
            ++failures;
        }
    }
    return failures;
}

} // namespace

Netz& GetStilNetz(int mode, int net) {
    if (!VARNEL_ASSERT(IsMode(mode) && net >= 0 && net < kStilNetzCount)) {
        return AllStilNetze()[0][0];
    }
    return AllStilNetze()[static_cast<std::size_t>(mode)][static_cast<std::size_t>(net)];
}

int LoadStilNetze(Stilliste& stilliste, const StilEintrag& entry, int mode, std::string* problem) {
    if (!VARNEL_ASSERT(IsMode(mode))) {
        return 1;
    }
    // Emptying comes before reading, so a failed load cannot leave the former style's data mixed
    // with the new. It also means that the former style of this mode is gone after a failure.
    GetChordprobModel(mode).Reset();
    // The networks are emptied for a statistics style too, because GetLoadedStilIndex asks them
    // first and a leftover index there would hide the statistics' own.
    for (int net = 0; net < kStilNetzCount; ++net) {
        GetStilNetz(mode, net).Init();
    }
    const std::string folder = stilliste.GetNetworksFolder();
    const bool networks = entry.IsNetworkStyle();
    const int failures =
        networks ? LoadNetworks(folder, entry, mode, problem) : LoadStatistics(folder, entry, mode, problem);
    if (failures != 0) {
        return failures;
    }
    // The entry is looked up by name since `entry` need not be the catalogue's own object; a
    // negative index means the name was not found, and then no reload mark is touched.
    const int index = stilliste.FindStil(entry.name);
    if (networks) {
        for (int net = 0; net < kStilNetzCount; ++net) {
            GetStilNetz(mode, net).SetStilIndex(index);
        }
    } else {
        GetChordprobModel(mode).SetStilIndex(index);
    }
    // The mark belongs to the entry, not to one mode: loading either mode clears it, so a caller
    // that consults it for both must do so before the first load.
    if (index >= 0) {
        stilliste.ElementAt(index).networksChanged = false;
    }
    return 0;
}

int GetLoadedStilIndex(int mode) {
    if (!VARNEL_ASSERT(IsMode(mode))) {
        return -1;
    }
    // The four networks of a mode get the same index, so the first answers for all of them.
    const int index = GetStilNetz(mode, 0).GetStilIndex();
    return index != -1 ? index : GetChordprobModel(mode).GetStilIndex();
}

std::optional<std::string> StyleNetMismatch(const Netz& loaded, int mode, int net, int schema) {
    static constexpr std::array<const char*, kStilNetzCount> kNetNames = {"function", "inversion",
                                                                          "dissonance", "figuration"};
    if (!VARNEL_ASSERT(IsMode(mode) && net >= 0 && net < kStilNetzCount)) {
        return "it has no place in a style";
    }
    Akkordschema chords;
    // The chord count handed to the width checks depends on schema and mode, so the chord table is
    // built for exactly this pair.
    chords.SetSchema(schema).Build(mode);
    // The cast relies on the encoder's kinds standing in the same order as networks 0 to 3, the
    // order kNetNames follows too.
    const auto art = static_cast<Musterkodierer::Netzart>(net);
    const Musterkodierer::NetzPruefung check =
        Musterkodierer::CheckNetz(loaded, art, schema, chords.GetCount(), kMelodyVoice);
    if (check == Musterkodierer::NetzPruefung::kOk) {
        return std::nullopt;
    }
    // Answered before the widths are worked out, because the expected input width is asked for by
    // layout and there is none for an unknown one.
    if (check == Musterkodierer::NetzPruefung::kUnknownLayout) {
        return "it reads the input layout " + std::to_string(loaded.GetInputLayout()) +
               ", which this version cannot build";
    }
    // The expected input width is that of the layout the network itself names; the output width is
    // asked for without a layout.
    const int inputs = Musterkodierer::GetBreite(Musterkodierer::GetEingabeRolle(art), schema,
                                                 chords.GetCount(), kMelodyVoice, loaded.GetInputLayout());
    const int outputs = Musterkodierer::GetBreite(Musterkodierer::GetAusgabeRolle(art), schema,
                                                  chords.GetCount(), kMelodyVoice);
    return "it reads " + Count(loaded.GetInputCount(), "input") + " and gives " +
           Count(loaded.GetOutputCount(), "output") + ", where the " + (mode == 0 ? "major " : "minor ") +
           kNetNames[static_cast<std::size_t>(net)] + " network of the chord schema " + SchemaName(schema) +
           " reads " + std::to_string(inputs) + " and gives " + std::to_string(outputs);
}

std::optional<std::string> NetworkFileProblem(const std::filesystem::path& path, const StyleNetPlace& place) {
    Netz net;
    std::string why;
    if (net.Load(path, &why) != Netz::kOk) {
        return "is no network (" + (why.empty() ? std::string("it cannot be read") : why) + ")";
    }
    if (std::optional<std::string> mismatch = StyleNetMismatch(net, place.mode, place.net, place.schema)) {
        return "does not fit the style (" + *mismatch + ")";
    }
    return std::nullopt;
}
