// The cadence database: building the cadences from the file's rows and finding those that fit a melody.
#include "engine/cadences/Kadenzliste.h"

#include "engine/cadences/KadenzTxt.h"
#include "model/options/StyleNames.h"
#include "platform/Folders.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace {

// Longest cadence accepted, in sixteenths; keeps the melody patterns small.
constexpr int kMaxCadenceLength = 16384;

// One entry of the function table: the spelling in the cadence file and the two numbers stored in
// `Harmonie` for it.
struct FunctionCode {
    const char* text;
    uint8_t function_type;
    uint8_t parallel;
};

// The spellings are case-sensitive: "Tp" gives function type 1 with parallel 2, while "tP" gives
// type 4 with parallel 1. `MakeHarmony` searches by text, so the order of the entries has no
// effect.
constexpr std::array<FunctionCode, 20> kFunctions{{
    {"T", 1, 0},  {"S", 2, 0},  {"D", 3, 0},  {"Tp", 1, 2}, {"Sp", 2, 2}, {"Dp", 3, 2}, {"Tg", 1, 4},
    {"Sg", 2, 4}, {"Dg", 3, 4}, {"t", 4, 0},  {"s", 5, 0},  {"d", 6, 0},  {"tP", 4, 1}, {"sP", 5, 1},
    {"dP", 6, 1}, {"tG", 4, 3}, {"sG", 5, 3}, {"dG", 6, 3}, {"DD", 8, 0}, {"SS", 7, 0},
}};

constexpr std::array<const char*, 5> kInterFunctions{"S", "D", "Tp", "Sp", "Dp"};
constexpr std::array<const char*, 7> kDegrees{"I", "II", "III", "IV", "V", "VI", "VII"};

// One-based, so "V" gives 5; 0 is kept for a text that is no degree, including an empty one, and
// `MakeHarmony` relies on that.
int8_t DegreeOf(const std::string& text) {
    for (std::size_t k = 0; k < kDegrees.size(); ++k) {
        if (text == kDegrees[k]) {
            return static_cast<int8_t>(k + 1);
        }
    }
    return 0;
}

int8_t ShiftOf(const std::string& text) {
    return text == "b" ? -1 : text == "#" ? 1 : 0;
}

// The stored value is unsigned with its neutral point at 1, unlike the signed shift of a degree:
// ">" gives 0, "<" gives 2, and an empty or unknown text gives 1.
uint8_t AlterationOf(const std::string& text) {
    return text == ">" ? 0 : text == "<" ? 2 : 1;
}

// The result is the place in `kInterFunctions` counted from 1, so "Tp" gives 3 and reordering that
// table would change the stored values; 0 means none of them.
uint8_t InterOf(const std::string& text) {
    for (std::size_t k = 0; k < kInterFunctions.size(); ++k) {
        if (text == kInterFunctions[k]) {
            return static_cast<uint8_t>(k + 1);
        }
    }
    return 0;
}

// The harmony of one row. Every row starts from a cleared record, so no field carries over from the
// row before (a roman-degree row would otherwise keep an earlier row's function).
KadenzHarmonie MakeHarmony(const KadenzEintrag& row) {
    KadenzHarmonie kh;
    kh.number = row.harmony_number;
    kh.duration = row.duration;
    kh.melody = Note{static_cast<int8_t>(row.melody_step), 5, static_cast<int8_t>(row.melody_alteration), 0};
    Harmonie& h = kh.harmonie;
    h.ist_jazz = row.kind;
    h.tonartindex = -1;
    if (row.kind != 0) {
        h.jazz_base = DegreeOf(row.degree);
        // A row without a readable degree leaves the other jazz fields at their defaults but still
        // returns its number, duration and melody tone, so the harmony keeps its place in the
        // cadence.
        if (h.jazz_base != 0) {
            h.jazz_base_shift = ShiftOf(row.degree_shift);
            h.jazz_info1 = row.jazz_info1;
            h.jazz_info2 = row.jazz_info2;
            h.jazz_bass = DegreeOf(row.bass_degree);
            h.jazz_bass_shift = ShiftOf(row.bass_shift);
        }
        return kh;
    }
    if (row.function.empty()) {
        return kh;
    }
    const auto code = std::find_if(kFunctions.begin(), kFunctions.end(),
                                   [&row](const FunctionCode& c) { return row.function == c.text; });
    // An unknown function text leaves type and parallel at their defaults; the fields below are
    // filled either way.
    if (code != kFunctions.end()) {
        h.function_type = code->function_type;
        h.parallel = code->parallel;
    }
    h.inter = InterOf(row.inter);
    h.bass = static_cast<uint8_t>(row.bass);
    h.z1 = static_cast<uint8_t>(row.z1);
    h.alt1 = AlterationOf(row.alt1);
    h.z2 = static_cast<uint8_t>(row.z2);
    h.alt2 = AlterationOf(row.alt2);
    h.shortened = static_cast<uint8_t>(row.shortened);
    return kh;
}

Kadenz MakeCadence(const KadenzEintrag& row) {
    Kadenz k;
    k.composer = row.composer;
    k.work = row.work;
    k.text_line = row.text_line;
    k.chorale_line = row.chorale_line;
    k.category = row.category;
    k.key.tonic = static_cast<int8_t>(row.tonic);
    // Only "D" counts as major; every other text, even an empty one, makes the key minor.
    k.key.minor = row.mode != "D" ? 1 : 0;
    k.key.ComputeSignature();
    k.cadence_type = row.cadence_type;
    k.idiom = row.idiom;
    k.antepenultimate = row.antepenultimate;
    k.penultimate = row.penultimate;
    k.editor = row.editor;
    k.stilname = Kadenzliste::StyleLabelOf(row.composer);
    return k;
}

// Only these transpositions keep a cadence in the piece's key: tonic, subdominant and dominant of the
// same mode, or the corresponding keys of the other mode.
bool TranspositionAllowed(int pieceMinor, int cadenceMinor, int x) {
    if ((pieceMinor != 0) == (cadenceMinor != 0)) {
        return x == 0 || x == 5 || x == 7;
    }
    // Counted from a piece's tonic C, a major piece takes minor cadences on A, D and E (9, 2, 4),
    // and a minor piece takes major ones on E flat, A flat and B flat (3, 8, 10).
    if (pieceMinor == 0) {
        return x == 9 || x == 2 || x == 4;
    }
    return x == 3 || x == 8 || x == 10;
}

} // namespace

std::string Kadenzliste::StyleLabelOf(const std::string& composer) {
    if (composer == ChoraleComposerKey) {
        return std::string(ChoraleStyleName);
    }
    if (composer == ComposerStyleKey) {
        return std::string(ComposerStyleName);
    }
    if (composer == "Jazz") {
        return std::string(kJazzStyleName);
    }
    if (composer == "Pop") {
        return std::string(kPopStyleName);
    }
    return {};
}

bool Kadenzliste::Load() {
    return Load(platform::ProgramDataFolder() / "cadences" / "Kadenz.txt");
}

bool Kadenzliste::Load(const std::filesystem::path& file, std::string* error) {
    return LoadWith([&file, error](KadenzTxt& rows) { return rows.Read(file, error); }, error);
}

bool Kadenzliste::LoadFromText(std::string_view text, std::string* error) {
    return LoadWith([text, error](KadenzTxt& rows) { return rows.Parse(text, error); }, error);
}

// Once `geladen` is set, `read` is not called again and a different file or text is ignored; a
// further call only rebuilds the patterns, which is how a changed `raster` takes effect. After a
// failure `geladen` stays 0, so loading can be tried again.
bool Kadenzliste::LoadWith(const std::function<bool(KadenzTxt&)>& read, std::string* error) {
    if (geladen == 0) {
        KadenzTxt rows;
        if (!read(rows) || !Build(rows, error)) {
            return false;
        }
    }
    RebuildPatterns();
    return true;
}

// Groups neighbouring rows by number: rows numbered 7, 7, 8, 7 give three cadences, since a number
// that returns later starts a new one. The cadence's own data comes from the first row of its
// group, and each row adds one harmony.
bool Kadenzliste::Build(const KadenzTxt& rows, std::string* error) {
    std::vector<Kadenz> built;
    const KadenzEintrag* previous = nullptr;
    for (const KadenzEintrag& row : rows.GetRows()) {
        if (previous == nullptr || row.number != previous->number) {
            built.push_back(MakeCadence(row));
        }
        previous = &row;
        // Taken anew for each row, because `push_back` may move the cadences and leave an older
        // reference dangling.
        Kadenz& current = built.back();
        current.harmonien.push_back(MakeHarmony(row));
        current.gesamtdauer += row.duration;
        // Exactly 16384 sixteenths still pass. Checking after each row stops the sum as soon as it
        // exceeds the limit.
        if (current.gesamtdauer > kMaxCadenceLength) {
            if (error != nullptr) {
                *error = "Cadence " + std::to_string(row.number) + " is longer than " +
                         std::to_string(kMaxCadenceLength) + " sixteenths.";
            }
            return false;
        }
    }
    // The members change only here, after every row has passed, so a refused file leaves no
    // partial list.
    kadenzen = std::move(built);
    geladen = 1;
    return true;
}

void Kadenzliste::RebuildPatterns() {
    maxlaenge = 0;
    for (Kadenz& kadenz : kadenzen) {
        kadenz.BuildPattern(raster);
        maxlaenge = std::max(maxlaenge, kadenz.gesamtdauer);
    }
}

// Under the jazz schema, style pop admits only pop cadences and any other style only jazz ones.
// Other schemas refuse both kinds, so style pop finds nothing there.
bool Kadenzliste::Suits(const Kadenz& kadenz, int schema, const std::string& style, bool lastPhrase) const {
    if (lastPhrase && kadenz.category == "B") {
        return false;
    }
    const bool jazzOrPop = kadenz.stilname == kJazzStyleName || kadenz.stilname == kPopStyleName;
    if (schema != kJazzSchema && jazzOrPop) {
        return false;
    }
    if (schema == kJazzSchema && style != kPopStyleName && kadenz.stilname != kJazzStyleName) {
        return false;
    }
    return !(style == kPopStyleName && kadenz.stilname != kPopStyleName);
}

// Counted in pattern steps, not sixteenths, so the result depends on the `raster` of the last
// rebuild; 0 for an empty database.
std::size_t Kadenzliste::LongestPattern() const {
    std::size_t longest = 0;
    for (const Kadenz& kadenz : kadenzen) {
        longest = std::max(longest, kadenz.muster.tones.size());
    }
    return longest;
}

bool Kadenzliste::FindMatches(const Tonmuster& melody, int mode, int schema, const std::string& style,
                              Kadmatchliste& matches, bool lastPhrase) const {
    // With alignment on, a melody without a fermata has no point where a cadence could end.
    // Entries already in `matches` stay, though the result is false.
    if (ausrichtung != 0 && melody.fermata == -1) {
        return false;
    }
    const int step = raster < 1 ? 2 : raster;
    for (std::size_t k = 0; k < kadenzen.size(); ++k) {
        const Kadenz& kadenz = kadenzen[k];
        if (!Suits(kadenz, schema, style, lastPhrase)) {
            continue;
        }
        int start = 0;
        int x = 0;
        if (!kadenz.Match(melody, step, ausrichtung != 0, minharmonien, start, x)) {
            continue;
        }
        // The composer style and the jazz schema accept every transposition `Match` reports;
        // otherwise a major cadence at x = 2 is dropped in a major piece.
        if (style != ComposerStyleName && schema != kJazzSchema &&
            !TranspositionAllowed(mode, kadenz.key.minor, x)) {
            continue;
        }
        // `Match` reports the start in pattern steps, so step 3 with a raster of 2 is stored as 6
        // sixteenths. The index refers to `kadenzen`, not to the number in the file.
        matches.matches.push_back(Kadmatch{static_cast<int>(k), start * step, x});
    }
    return !matches.matches.empty();
}
