// The analysis of a style's example scores: the patterns of one score written into its pattern files.
#include "compose/training/PatternFiles.h"
#include "compose/training/StilTraining.h"
#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/encoder/Musterkodierer.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "styles/StyleFiles.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr int kNoHarmoniesId = 32983;
constexpr int kCannotOpenPatternFileId = 32950;
constexpr int kNuKind = 3;
constexpr const char* kLineEnd = "\r\n";

enum class Kind { kHF, kHU, kHD };

// The input and target vector of a harmony net for record i of `p`.
bool BuildHarmonyPattern(Kind kind, const Satzkontext& c, const Parameterliste& p, int i, Musterkodierer& in,
                         Musterkodierer& out) {
    switch (kind) {
    case Kind::kHF:
        return in.BuildEingabemusterHF(p, i, c.tonleiter, c.akkordschema) &&
               out.BuildAusgabemusterHF(p, i, c.tonleiter, c.akkordschema);
    case Kind::kHU:
        return in.BuildEingabemusterHU(p, i, c.tonleiter, c.akkordschema) && out.BuildAusgabemusterHU(p, i);
    case Kind::kHD:
        return in.BuildEingabemusterHD(p, i, c.tonleiter, c.akkordschema) && out.BuildAusgabemusterHD(p, i);
    }
    return false;
}

// The records with `history` as their harmonies; empty when the history does not fit them.
Parameterliste WithHistory(const Parameterliste& analysed, const std::vector<Harmonie>& history) {
    Parameterliste records;
    if (history.size() != static_cast<std::size_t>(analysed.GetSize())) {
        return records;
    }
    records = analysed;
    for (int i = 0; i < records.GetSize(); ++i) {
        records.GetAt(i).Harmonie = history[static_cast<std::size_t>(i)];
    }
    return records;
}

} // namespace

bool StilTraining::WritePatterns(StilEintrag& entry, bool minor, std::int32_t& count, bool training) {
    const Satzkontext& c = *context_;
    const int base = c.zeitpunkte.FindIndex(c.start, 1);
    const int first = c.zeitpunkte.FindIndex(start_, 1);
    const int last = c.zeitpunkte.FindIndex(end_, -1);
    const int s = first - base;
    int e = last - base;
    if (base < 0 || first < 0 || last < 0 || s >= e || c.harmonien.GetCount() == 0) {
        protocol_.AppendProtocol(LoadStringText(kNoHarmoniesId));
        return false;
    }
    for (int kind = 0; kind < patternfiles::kKinds; ++kind) {
        if (!WriteKind(entry, kind, minor, !training, count, s, e)) {
            return false;
        }
    }
    ++count;
    return true;
}

bool StilTraining::WriteKind(StilEintrag& entry, int kind, bool minor, bool test, std::int32_t scoresWritten,
                             int s, int& e) {
    const std::string name = patternfiles::PatternFileName(kind, minor, entry.name, test);
    entry.files[static_cast<std::size_t>(StilEintrag::PatternSlot(minor ? 1 : 0, test ? 1 : 0, kind))] = name;
    const std::filesystem::path path = folder_ + name + patternfiles::kTemporarySuffix;
    std::error_code error;
    // The first score of a mode and list starts the file afresh; later ones append to it.
    const bool create = scoresWritten == 0 || !std::filesystem::exists(path, error);
    std::ofstream file;
    // Its twin is claimed since the analysis began (AnalyseScores), until the analysis's result is taken
    // or rejected, so that another program's start leaves it; a twin left by a killed analysis is claimed
    // by a process that has ended, and goes.
    if (IsSafeStyleFileName(name)) {
        file.open(path, std::ios::binary | (create ? std::ios::trunc : std::ios::app));
        written_.insert(name);
    }
    if (!file) {
        ShowMessageBoxId(kCannotOpenPatternFileId, kMbOk | kMbIconExclamation, 0);
        return false;
    }
    if (create) {
        file << patternfiles::PatternFileHeader(std::time(nullptr));
    }
    file << patternfiles::ScoreCommentLines(doc_->GetScoreTitle());
    Satzkontext& c = *context_;
    Musterkodierer in;
    Musterkodierer out;
    long long patterns = 0;
    if (kind != kNuKind) {
        Parameterliste other = WithHistory(c.parameter, history_);
        for (int i = s; i < e && c.parameter.GetSize() > 0; ++i) {
            const Harmonie& analysed = c.parameter.GetAt(i).Harmonie;
            if (analysed.schemaeintrag == -1 ||
                !BuildHarmonyPattern(static_cast<Kind>(kind), c, c.parameter, i, in, out)) {
                continue;
            }
            in.WritePattern(file, kLineEnd);
            out.WritePattern(file, kLineEnd);
            ++patterns;
            if (other.IsEmpty()) {
                continue;
            }
            // The same step after the other history: its own harmony and target stay the analysed ones.
            Harmonie& own = other.GetAt(i).Harmonie;
            const Harmonie chosen = own;
            own = analysed;
            if (BuildHarmonyPattern(static_cast<Kind>(kind), c, other, i, in, out)) {
                in.WritePattern(file, kLineEnd);
                out.WritePattern(file, kLineEnd);
                ++patterns;
            }
            own = chosen;
        }
    } else {
        c.BuildParameters(start_);
        c.ComputeMotionFeatures(start_);
        if (c.parameter.GetSize() == 0) {
            e = s;
        }
        for (int i = s; i < e; ++i) {
            in.BuildEingabemusterU(c.parameter, i, c.akkordschema);
            out.BuildAusgabemusterU(c.parameter, i, c.akkordschema);
            in.WritePattern(file, kLineEnd);
            out.WritePattern(file, kLineEnd);
        }
        patterns = e - s;
    }
    file.close();
    if (!file || !patternfiles::PatchHeader(path, patterns, in.GetAnzahl(), out.GetAnzahl())) {
        ShowMessageBoxId(kCannotOpenPatternFileId, kMbOk | kMbIconExclamation, 0);
        return false;
    }
    return true;
}
