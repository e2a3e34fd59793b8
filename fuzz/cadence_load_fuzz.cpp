// Fuzz entry point of the cadence database reader: any bytes load or are refused cleanly, and a loaded
// database matches a few melodies with patterns and matches inside their bounds.
#include "engine/cadences/Kadenzliste.h"
#include "model/options/StyleNames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fills `marks` with one zero per tone, so both lists have equal length, the same rule
// CheckPatterns enforces on loaded patterns.
Tonmuster Melody(std::vector<int> tones, int fermata) {
    Tonmuster m;
    m.tones = std::move(tones);
    m.marks.assign(m.tones.size(), 0);
    m.fermata = fermata;
    return m;
}

// Dump and GetInfoText run only to exercise them on whatever was loaded; their text is discarded.
void CheckPatterns(const Kadenzliste& db) {
    std::ostringstream dump;
    db.Dump(dump);
    for (const Kadenz& k : db.kadenzen) {
        // `fermata` may equal the tone count: a pattern of 8 tones passes with 0 to 8 and aborts
        // at 9.
        if (k.muster.tones.size() != k.muster.marks.size() || k.gesamtdauer > db.maxlaenge ||
            k.muster.fermata < 0 || k.muster.fermata > static_cast<int>(k.muster.tones.size())) {
            std::abort();
        }
        for (const int tone : k.muster.tones) {
            if (tone < -1 || tone > 11) {
                std::abort();
            }
        }
        (void)k.GetInfoText(1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Kadenzliste db;
    if (!db.LoadFromText(text)) {
        // A refused load must leave no partial state behind, neither patterns nor a set `geladen`.
        if (!db.kadenzen.empty() || db.geladen != 0) {
            std::abort();
        }
        return 0;
    }
    CheckPatterns(db);
    // In the first two melodies the fermata indexes the first of the last two tones (6 of 8, 10 of
    // 12); the third covers empty input with -1.
    const std::vector<Tonmuster> melodies = {
        Melody({4, 4, 5, 5, 2, 2, 0, 0}, 6),
        Melody({5, 5, -1, -1, 0, 0, 7, 7, 11, 11, 0, 0}, 10),
        Melody({}, -1),
    };
    for (const Tonmuster& melody : melodies) {
        for (const int schema : {0, 3}) {
            for (const std::string& style : {std::string(ChoraleStyleName), std::string(kPopStyleName),
                                             std::string(ComposerStyleName)}) {
                Kadmatchliste matches;
                // Alignment and the last argument follow the schema: 0 runs with 0 and true, 3
                // with 1 and false.
                db.ausrichtung = schema == 3 ? 1 : 0;
                db.FindMatches(melody, 0, schema, style, matches, schema == 0);
                for (const Kadmatch& m : matches.matches) {
                    // The order matters: `kadenz` is proved in range before it indexes `kadenzen`,
                    // and `start` is known non-negative before HarmonyAt gets it.
                    if (m.kadenz < 0 || m.kadenz >= static_cast<int>(db.kadenzen.size()) ||
                        m.transposition < 0 || m.transposition > 11 || m.start < 0 ||
                        db.kadenzen[static_cast<std::size_t>(m.kadenz)].HarmonyAt(m.start) == nullptr) {
                        std::abort();
                    }
                }
            }
        }
    }
    return 0;
}
