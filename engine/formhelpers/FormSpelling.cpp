// Spelling of the notes that the score helpers of canon, fugue and accompaniment write.
#include "engine/formhelpers/FormSpelling.h"

#include "document/CVarnelDoc.h"
#include "model/score/CNotePause.h"
#include "model/values/Tonleiter.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>

namespace {

constexpr int kMaxAlteration = 2;

int StaffOfVoice(int v) {
    return v <= 1 ? 0 : 1;
}

} // namespace

int PositiveMod(int a, int b) {
    const int r = a % b;
    return r < 0 ? r + b : r;
}

int ExplicitAccidental(int absoluteAlteration) {
    return absoluteAlteration == 0 ? CNotePause::kNaturalSign : absoluteAlteration;
}

void SpellNote(const Note& note, const Tonleiter& key, int voice, int& line, int& accidental) {
    Note written = note;
    int8_t keyAlterations[7];
    key.GetStepAlterations(keyAlterations);
    const auto absoluteOf = [&keyAlterations](const Note& n) {
        return n.alteration + keyAlterations[static_cast<std::size_t>((n.degree + 6) % 7)];
    };
    if (std::abs(absoluteOf(written)) > kMaxAlteration) {
        written.SetFromSemitone(note.GetSemitone(key) - key.tonic, key.minor, note.held);
    }
    // A fresh bar memory per note: the accidental is written in every case, so what the bar holds
    // before decides nothing but whether the sign would be needed.
    int8_t bar[7];
    std::copy(std::begin(keyAlterations), std::end(keyAlterations), std::begin(bar));
    int printed = 0;
    written.GetStaffPosition(key, keyAlterations, bar, voice, printed, line);
    accidental = ExplicitAccidental(absoluteOf(written));
}

void RespellOnOwnLine(CVarnelDoc& doc, int v, int i) {
    if (v < 0 || v >= CVarnelDoc::kVoiceCount || i < 0 || i >= doc.GetNotePauseCount(v)) {
        return;
    }
    const CNotePause e = doc.GetNotePause(v, i);
    if (e.IsRest() || e.IsPlaceholder() || e.length <= 0) {
        return;
    }
    const int8_t naturals[7] = {0, 0, 0, 0, 0, 0, 0};
    const int alteration = e.pitch - doc.PitchFromLine(StaffOfVoice(v), e.line, naturals);
    if (std::abs(alteration) > kMaxAlteration) {
        return;
    }
    doc.ChangeNote(v, i, e.pitch, ExplicitAccidental(alteration), e.line, e.length, e.fermata != 0);
}

bool SetFermataOnLastNote(CVarnelDoc& doc, int v) {
    if (v < 0 || v >= CVarnelDoc::kVoiceCount) {
        return false;
    }
    for (int i = doc.GetNotePauseCount(v) - 1; i >= 0; --i) {
        const CNotePause e = doc.GetNotePause(v, i);
        if (!e.IsRest() && !e.IsPlaceholder()) {
            doc.ChangeNote(v, i, e.pitch, e.accidental, e.line, e.length, true);
            return true;
        }
    }
    return false;
}
