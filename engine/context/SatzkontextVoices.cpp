// Write-back of voices: the note grids of a working context become notes and rests of the score.
#include "document/CVarnelDoc.h"
#include "document/StaffSigns.h"
#include "engine/context/Satzkontext.h"
#include "engine/context/VoiceWriter.h"
#include "model/score/CNotePause.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace {

int Mod(int a, int b) {
    const int r = a % b;
    return r < 0 ? r + b : r;
}

/// The scale step (degree - 1 in the key) written on a staff line of voice v.
int StepOfLine(int line, int v, const Tonleiter& key) {
    return Mod(LetterOfLine(StaffOfVoice(v), line) - key.GetTonicStep(), 7);
}

/// A note of a voice as the score sounded before the write-back: onset, end and pitch.
struct SoundedNote {
    int onset;
    int end;
    int pitch;
};

/// One piece of an old element written again at a range edge.
struct EdgePiece {
    CNotePause source;
    int length = 0;
};

/// One run of `WriteVoicesToDocument`: the accidental memories, the write position, onset time and
/// triplet state of each voice. It observes the context and its document for the duration of the call.
class VoiceWriteBack {
public:
    /// With `changedOnly` a voice the grids leave as it is stays untouched, and a voice that ends before
    /// `to` with nothing but rests after its end in the grid is written up to its end only.
    VoiceWriteBack(Satzkontext& context, int from, int to, int keepVoice, const Tonleiter& key,
                   bool changedOnly)
        : ctx_(context), doc_(*context.dokument),
          writer_(doc_, std::vector<int>(context.notenwerte.begin(), context.notenwerte.end()),
                  context.taktart),
          key_(key), from_(from), to_(to), keep_(keepVoice), changedOnly_(changedOnly) {
        key_.GetStepAlterations(keyAlterations_);
        ResetMemories();
        end_.fill(to);
    }

    void Run() {
        if (writer_.GetBarLength() <= 0 || ctx_.schritt <= 0 || to_ <= from_) {
            return;
        }
        if (changedOnly_) {
            for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
                LimitToChange(v);
            }
        }
        KeepSoundBefore();
        FitBarLines();
        for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
            if (Writes(v)) {
                PrepareVoice(v);
            }
        }
        for (int u = from_; u < to_; ++u) {
            WriteUnit(u);
        }
        for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
            writer_.DissolveTriplet(v, triplets_[static_cast<std::size_t>(v)]);
        }
        KeepVoltas();
        ResetGridOnsets();
        SetBeams();
        // Leaves the pitches read from the signs written.
        WriteMeantSigns();
        TieOverTheEnd();
    }

private:
    int BarPosition(int t) const { return Mod(t - ctx_.auftakt, writer_.GetBarLength()); }

    /// Whether voice v is written at all.
    bool Writes(int v) const { return end_[static_cast<std::size_t>(v)] > from_; }

    /// The end up to which voice v (not the kept voice) is written: nothing when the document's voice
    /// already sounds as its grid over the range; its own end when it ends inside the range and the grid
    /// holds only rests after that, so that a voice set in part is neither rewritten nor lengthened by
    /// a command that does not set it there.
    void LimitToChange(int v) {
        if (v == keep_) {
            return;
        }
        int& end = end_[static_cast<std::size_t>(v)];
        const Notenliste written = ctx_.ReadGrid(v, from_, to_);
        bool same = true;
        for (int u = from_; u < to_ && same; ++u) {
            const Note grid = Grid(v, u - ctx_.start);
            const Note& document = written[u - from_];
            same = grid.IsRest() ? document.IsRest()
                                 : !document.IsRest() && grid == document && grid.held == document.held;
        }
        if (same) {
            end = from_;
            return;
        }
        const int voiceEnd = doc_.GetVoiceLength(v);
        if (voiceEnd >= to_) {
            return;
        }
        for (int u = std::max(voiceEnd, from_); u < to_; ++u) {
            if (!Grid(v, u - ctx_.start).IsRest()) {
                return;
            }
        }
        end = std::max(voiceEnd, from_);
    }

    void ResetMemories() {
        for (auto& memory : memories_) {
            std::copy(std::begin(keyAlterations_), std::end(keyAlterations_), memory.begin());
        }
    }

    Note Grid(int v, int g) const {
        const Notenliste& grid = ctx_.stimmen[static_cast<std::size_t>(v)];
        if (g < 0 || g >= grid.GetSize()) {
            Note rest;
            rest.held = 0;
            return rest;
        }
        return grid[g];
    }

    /// Plain bar lines exactly where the metre puts them up to the range's end; other types stay.
    void FitBarLines() {
        const int barLength = writer_.GetBarLength();
        // Bar lines in ascending time (as the document keeps them) are met by a cursor that moves with
        // t; the fitting keeps them ascending. Any other order is searched at every time as before.
        const bool ascending = BarLinesAscending();
        int next = 0;
        for (int t = 1; t <= to_; ++t) {
            const auto time = static_cast<unsigned int>(t);
            int index = -1;
            if (ascending) {
                while (next < doc_.GetTaktstrichCount() && doc_.GetTaktstrichTime(next) < time) {
                    ++next;
                }
                index = next < doc_.GetTaktstrichCount() && doc_.GetTaktstrichTime(next) == time ? next : -1;
            } else {
                index = doc_.FindTaktstrichAt(time);
            }
            if (Mod(t - ctx_.auftakt, barLength) == 0) {
                if (index < 0) {
                    doc_.InsertTaktstrich(static_cast<unsigned int>(t), 0, false);
                }
            } else if (index >= 0 && doc_.GetTaktstrichType(index) == 0) {
                doc_.DeleteTaktstrich(index);
            }
        }
        doc_.RefreshAccidentalsAndTies();
    }

    bool BarLinesAscending() const {
        for (int i = 1; i < doc_.GetTaktstrichCount(); ++i) {
            if (doc_.GetTaktstrichTime(i - 1) > doc_.GetTaktstrichTime(i)) {
                return false;
            }
        }
        return true;
    }

    /// The onsets of voice v's elements (placeholders take no time); one more entry, the voice's end.
    std::vector<int> Onsets(int v) const {
        std::vector<int> onsets;
        int t = 0;
        for (int i = 0; i < doc_.GetNotePauseCount(v); ++i) {
            onsets.push_back(t);
            t += std::max(doc_.GetNotePause(v, i).length, 0);
        }
        onsets.push_back(t);
        return onsets;
    }

    int FindSounding(int v, const std::vector<int>& onsets, int t, int fromIndex) const {
        for (int i = std::max(fromIndex, 0); i < doc_.GetNotePauseCount(v); ++i) {
            const int length = doc_.GetNotePause(v, i).length;
            if (length > 0 && onsets[static_cast<std::size_t>(i)] <= t &&
                t < onsets[static_cast<std::size_t>(i)] + length) {
                return i;
            }
        }
        return -1;
    }

    /// The written accidentals of the bar that holds the range's start, before the start.
    void EnterBarAccidentals(int v, const std::vector<int>& onsets) {
        const int barStart = from_ - BarPosition(from_);
        for (int i = 0; i < doc_.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc_.GetNotePause(v, i);
            const int t = onsets[static_cast<std::size_t>(i)];
            if (e.length > 0 && !e.IsRest() && e.accidental != 0 && t >= barStart && t < from_) {
                EnterAccidental(v, e);
            }
        }
    }

    /// The written accidental of note e of voice v comes into force on its staff for the rest of the bar.
    void EnterAccidental(int v, const CNotePause& e) {
        memories_[static_cast<std::size_t>(StaffOfVoice(v))]
                 [static_cast<std::size_t>(StepOfLine(e.line, v, key_))] = AlterationOfSign(e.accidental);
    }

    void PrepareVoice(int v) {
        const std::vector<int> onsets = Onsets(v);
        EnterBarAccidentals(v, onsets);
        const std::size_t sv = static_cast<std::size_t>(v);
        const int s = FindSounding(v, onsets, from_, 0);
        if (s < 0) {
            pos_[sv] = doc_.GetNotePauseCount(v);
            const int voiceEnd = onsets.back();
            if (v != keep_ && voiceEnd < from_) {
                WriteRest(v, pos_[sv], voiceEnd, from_ - voiceEnd, triplets_[sv]);
            }
            keepTime_[sv] = from_;
            return;
        }
        if (v == keep_) {
            pos_[sv] = s;
            keepTime_[sv] = onsets[static_cast<std::size_t>(s)];
            return;
        }
        CollectFermatas(v, onsets);
        CutAndReplace(v, onsets, s);
    }

    /// The ends of the elements of voice v that carry a fermata and end inside the range. A fermata
    /// holds the sound it stands on up to that end: whatever notes the voice gets there, the note or rest
    /// that ends there carries it, so the chord it stands over and the phrase end it marks stay where
    /// they were; where the voice now holds a sound over that end, it has no fermata there (one on the
    /// held sound would stand past the phrase end). An element that reaches past the range keeps its own
    /// fermata on the part written again after the range.
    void CollectFermatas(int v, const std::vector<int>& onsets) {
        std::vector<int>& times = fermatas_[static_cast<std::size_t>(v)];
        for (int i = 0; i < doc_.GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc_.GetNotePause(v, i);
            const int end = onsets[static_cast<std::size_t>(i)] + e.length;
            if (e.fermata != 0 && e.length > 0 && end > from_ && end <= end_[static_cast<std::size_t>(v)]) {
                times.push_back(end);
            }
        }
    }

    /// Gives the last piece written for the run of voice v over [t, t + length), elements `first` up to
    /// the write position, the fermata of an old element that ended where the run ends.
    void KeepFermata(int v, int first, int t, int length) {
        const std::size_t sv = static_cast<std::size_t>(v);
        // CollectFermatas gives the ends in time order.
        const std::vector<int>& times = fermatas_[sv];
        const int last = pos_[sv] - 1;
        if (last >= first && std::binary_search(times.begin(), times.end(), t + length)) {
            SetFermata(v, last);
        }
    }

    /// A volta begins where it began: each one of an element written again goes to the element that
    /// sounds at its time now (the one that begins there, where the voice is written as before), unless
    /// that element already begins one.
    void KeepVoltas() {
        for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
            // Collected in time order, as the elements are walked.
            const std::vector<Volta>& voltas = voltas_[static_cast<std::size_t>(v)];
            std::size_t next = 0;
            int t = 0;
            for (int i = 0; i < doc_.GetNotePauseCount(v) && next < voltas.size(); ++i) {
                const int length = doc_.GetNotePause(v, i).length;
                for (; length > 0 && next < voltas.size() && voltas[next].time < t + length; ++next) {
                    if (voltas[next].time >= t && doc_.GetNotePause(v, i).volta == 0) {
                        doc_.SetNoteVolta(v, i, voltas[next].number);
                    }
                }
                t += std::max(length, 0);
            }
        }
    }

    /// Puts a fermata on element i of voice v, which keeps its tie.
    void SetFermata(int v, int i) {
        if (i < 0 || i >= doc_.GetNotePauseCount(v)) {
            return;
        }
        const CNotePause e = doc_.GetNotePause(v, i);
        if (e.IsRest()) {
            doc_.ChangeToRest(v, i, e.length, true);
        } else {
            const bool tied = doc_.GetTie(v, i);
            doc_.ChangeNote(v, i, e.pitch, e.accidental, e.line, e.length, true);
            doc_.SetTie(v, i, tied);
        }
    }

    /// Pieces of old elements written again at one edge of the range: the elements `first`..`last`
    /// they replace, and whether they are the remains of a cut triplet group.
    struct Edge {
        std::vector<EdgePiece> pieces;
        int first = 0;
        int last = -1;
        bool regroup = false;
    };

    /// The part of voice v before the range that is written again; s is the start element.
    Edge CollectHead(int v, const std::vector<int>& onsets, int s) const {
        Edge head;
        head.first = s;
        const int offset = from_ - onsets[static_cast<std::size_t>(s)];
        if (offset >= 2) {
            CNotePause part = doc_.GetNotePause(v, s);
            part.fermata = 0;
            head.pieces.push_back({part, offset});
        } else if (offset == 1) {
            // A single unit cannot be written: it joins the element before.
            const int previous = doc_.PrevSoundingIndex(v, s);
            if (previous >= 0) {
                head.first = previous;
                head.pieces.push_back(
                    {doc_.GetNotePause(v, previous), doc_.GetNotePause(v, previous).length + 1});
            } else {
                head.pieces.push_back({doc_.GetNotePause(v, s), 1});
            }
        }
        head.regroup = doc_.IsInTriplet(v, s) && offset > 0;
        // A triplet group cut at the start: its earlier members are regrouped with the head.
        int groupStart = head.first;
        while (groupStart > 0 && doc_.IsInTriplet(v, groupStart) && !doc_.IsTripletStart(v, groupStart)) {
            --groupStart;
        }
        if (groupStart < head.first && doc_.IsInTriplet(v, groupStart)) {
            std::vector<EdgePiece> members;
            for (int i = groupStart; i < head.first; ++i) {
                if (doc_.GetNotePause(v, i).length > 0) {
                    members.push_back({doc_.GetNotePause(v, i), doc_.GetNotePause(v, i).length});
                }
            }
            head.pieces.insert(head.pieces.begin(), members.begin(), members.end());
            head.first = groupStart;
            head.regroup = true;
        }
        return head;
    }

    /// The part of voice v after the range that is written again (none reaching the end: everything
    /// after the start element s goes).
    Edge CollectTail(int v, const std::vector<int>& onsets, int s) const {
        const int count = doc_.GetNotePauseCount(v);
        Edge tail;
        tail.last = count - 1;
        const int to = end_[static_cast<std::size_t>(v)];
        const int e = FindSounding(v, onsets, to, s);
        if (e < 0) {
            return tail;
        }
        const CNotePause& end = doc_.GetNotePause(v, e);
        const int onset = onsets[static_cast<std::size_t>(e)];
        const int after = onset + end.length - to;
        if (onset == to) {
            tail.last = e - 1;
        } else if (after >= 2) {
            tail.pieces.push_back({end, after});
            tail.last = e;
        } else {
            // A single unit cannot be written: it joins the element after, which also takes the
            // element's fermata (the unit that ended under it sounds on in that element).
            const int next = doc_.NextSoundingIndex(v, e + 1);
            tail.last = next < count ? next : e;
            EdgePiece piece =
                next < count ? EdgePiece{doc_.GetNotePause(v, next), doc_.GetNotePause(v, next).length + 1}
                             : EdgePiece{end, 1};
            piece.source.fermata |= end.fermata;
            tail.pieces.push_back(piece);
        }
        // A triplet group cut at the end: its later members are regrouped with the tail.
        const auto continuesGroup = [&](int i) {
            return i < count && doc_.IsInTriplet(v, i) && !doc_.IsTripletStart(v, i);
        };
        tail.regroup =
            (!tail.pieces.empty() && doc_.IsInTriplet(v, tail.last)) || continuesGroup(tail.last + 1);
        while (tail.regroup && continuesGroup(tail.last + 1)) {
            ++tail.last;
            tail.pieces.push_back({doc_.GetNotePause(v, tail.last), doc_.GetNotePause(v, tail.last).length});
        }
        return tail;
    }

    /// A note that sounded on over the range's end, or was tied over it, and that the range now ends on
    /// again stays one note there: the last note written is tied to what follows, which is not struck
    /// anew (a tie joins equal pitches only, so the pitches are known first).
    void TieOverTheEnd() {
        bool tied = false;
        for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
            const std::size_t sv = static_cast<std::size_t>(v);
            if (heldOver_[sv] && pos_[sv] >= 1 && pos_[sv] < doc_.GetNotePauseCount(v) &&
                doc_.GetNotePause(v, pos_[sv]).pitch >= 0) {
                doc_.SetTie(v, pos_[sv] - 1, true);
                tied = true;
            }
        }
        if (tied) {
            doc_.RefreshAccidentalsAndTies();
        }
    }

    /// Whether element e of voice v, the one in which the range's end falls, is a note held over the end:
    /// begun before it and written again after it as it is, or begun there with a tie into it.
    bool HeldOverTheEnd(int v, const std::vector<int>& onsets, int e) const {
        const int to = end_[static_cast<std::size_t>(v)];
        if (e < 0 || to != to_ || doc_.GetNotePause(v, e).pitch < 0) {
            return false;
        }
        const int onset = onsets[static_cast<std::size_t>(e)];
        if (onset < to) {
            return onset + doc_.GetNotePause(v, e).length - to >= 2;
        }
        const int previous = doc_.PrevSoundingIndex(v, e);
        return previous >= 0 && doc_.GetTie(v, previous);
    }

    void CutAndReplace(int v, const std::vector<int>& onsets, int s) {
        const std::size_t sv = static_cast<std::size_t>(v);
        const Edge head = CollectHead(v, onsets, s);
        const Edge tail = CollectTail(v, onsets, s);
        heldOver_[sv] = HeldOverTheEnd(v, onsets, FindSounding(v, onsets, end_[sv], s));
        for (int k = head.first; k <= tail.last; ++k) {
            const CNotePause& e = doc_.GetNotePause(v, k);
            if (e.length > 0 && e.volta != 0) {
                voltas_[sv].push_back({onsets[static_cast<std::size_t>(k)], e.volta});
            }
        }
        for (int k = head.first; k <= tail.last; ++k) {
            doc_.DeleteNote(v, head.first, false);
        }
        pos_[sv] = head.first;
        WriteEdge(v, pos_[sv], head.pieces, onsets[static_cast<std::size_t>(head.first)], head.regroup,
                  triplets_[sv]);
        // The range's notes go between head and tail, so the write position stays before the tail.
        int tailPos = pos_[sv];
        VoiceWriter::TripletState tailTriplet;
        WriteEdge(v, tailPos, tail.pieces, end_[sv], tail.regroup, tailTriplet);
        writer_.DissolveTriplet(v, tailTriplet);
    }

    void WriteEdge(int v, int& pos, const std::vector<EdgePiece>& pieces, int time, bool regroup,
                   VoiceWriter::TripletState& triplet) {
        if (regroup) {
            std::vector<CNotePause> sources;
            std::vector<int> lengths;
            for (const EdgePiece& piece : pieces) {
                sources.push_back(piece.source);
                lengths.push_back(piece.length);
            }
            writer_.WriteRegrouped(v, pos, sources, lengths, triplet);
            return;
        }
        for (const EdgePiece& piece : pieces) {
            const CNotePause& e = piece.source;
            if (piece.length == 1) {
                // No writable value is this short; the unit is kept so that the voice keeps its time.
                const int before = doc_.GetNotePauseCount(v);
                if (e.IsRest()) {
                    doc_.InsertRest(v, pos, 1);
                } else {
                    doc_.InsertNote(v, pos, e.pitch, e.accidental, e.line, 1, false, 0);
                }
                if (doc_.GetNotePauseCount(v) > before) {
                    if (e.fermata != 0) {
                        SetFermata(v, pos);
                    }
                    ++pos;
                }
            } else if (e.IsRest()) {
                const int first = pos;
                WriteRest(v, pos, time, piece.length, triplet);
                if (e.fermata != 0 && pos > first) {
                    SetFermata(v, pos - 1);
                }
            } else {
                writer_.InsertSplitNote(v, pos, e.pitch, e.accidental, e.line, piece.length, e.fermata != 0,
                                        BarPosition(time), triplet);
            }
            time += piece.length;
        }
    }

    /// A rest of `length` units from time t at `pos` of voice v. The note writer ends rests at the
    /// metre's bar lines; a bar line of another kind may stand inside a bar (a repeat sign where the
    /// repeated music begins), and the layout draws a rest once, at its start, so a rest written over
    /// it would leave the stretch after it empty: the rest is cut there too.
    void WriteRest(int v, int& pos, int t, int length, VoiceWriter::TripletState& triplet) {
        const int end = t + length;
        while (t < end) {
            const int cut = NextRestCut(t, end);
            writer_.InsertSplitRest(v, pos, cut - t, BarPosition(t), triplet);
            t = cut;
        }
    }

    /// The first bar line after t at which a rest ending at `end` is cut, or `end`. No cut leaves a
    /// piece shorter than a writable value.
    int NextRestCut(int t, int end) const {
        constexpr int kShortestValue = 2;
        for (int i = doc_.FindLastTaktstrichBefore(static_cast<unsigned int>(t)) + 1;
             i < doc_.GetTaktstrichCount(); ++i) {
            const int barLine = static_cast<int>(doc_.GetTaktstrichTime(i));
            if (barLine > end - kShortestValue) {
                break;
            }
            if (barLine >= t + kShortestValue) {
                return barLine;
            }
        }
        return end;
    }

    void WriteUnit(int u) {
        const int g = u - ctx_.start;
        if (BarPosition(u) == 0) {
            ResetMemories();
            for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
                if (u != from_ && u < end_[static_cast<std::size_t>(v)] && Grid(v, g).held != 0) {
                    EnterHeldOverAccidental(v, u);
                }
            }
        }
        for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
            if (u >= end_[static_cast<std::size_t>(v)] || (u != from_ && Grid(v, g).held != 0)) {
                continue;
            }
            const std::size_t sv = static_cast<std::size_t>(v);
            while (pos_[sv] < doc_.GetNotePauseCount(v) && doc_.GetNotePause(v, pos_[sv]).IsPlaceholder()) {
                ++pos_[sv];
            }
            if (v == keep_) {
                RespellKept(v, u, g);
            } else {
                WriteRun(v, u, g);
            }
        }
    }

    /// A note held over the bar line at u, already written: the document's accidental pass starts the
    /// new bar from the key and lets a tie carry only the tied note's own pitch, so the note's
    /// alteration stays in force in the new bar only when a piece of it starts on the bar line with a
    /// written accidental (the note writer repeats the sign on every piece).
    void EnterHeldOverAccidental(int v, int u) {
        const int written = std::min(pos_[static_cast<std::size_t>(v)], doc_.GetNotePauseCount(v));
        int t = 0;
        for (int i = 0; i < written && t <= u; ++i) {
            const CNotePause& e = doc_.GetNotePause(v, i);
            if (t == u && e.length > 0) {
                if (!e.IsRest() && e.accidental != 0) {
                    EnterAccidental(v, e);
                }
                return;
            }
            t += std::max(e.length, 0);
        }
    }

    void WriteRun(int v, int u, int g) {
        const std::size_t sv = static_cast<std::size_t>(v);
        int length = 1;
        while (u + length < end_[sv] && Grid(v, g + length).held != 0) {
            ++length;
        }
        const Note note = Grid(v, g);
        const bool beforeSection = g < 0 && !(keep_ == -1 && v == Satzkontext::GetMelodyVoice());
        const int first = pos_[sv];
        if (note.IsRest() || beforeSection) {
            WriteRest(v, pos_[sv], u, length, triplets_[sv]);
        } else {
            int accidental = 0;
            int line = 0;
            note.GetStaffPosition(key_, keyAlterations_,
                                  memories_[static_cast<std::size_t>(StaffOfVoice(v))].data(), v, accidental,
                                  line);
            writer_.InsertSplitNote(v, pos_[sv], 0, accidental, line, length, false, BarPosition(u),
                                    triplets_[sv]);
        }
        KeepFermata(v, first, u, length);
    }

    /// A kept note keeps pitch, length and fermata; only its spelling may change, and it is split
    /// again at its own bar position, with the notes tied to it.
    void RespellKept(int v, int u, int g) {
        const std::size_t sv = static_cast<std::size_t>(v);
        if (pos_[sv] >= doc_.GetNotePauseCount(v) || keepTime_[sv] > u || keepTime_[sv] >= to_) {
            return;
        }
        CNotePause element = doc_.GetNotePause(v, pos_[sv]);
        if (element.IsRest()) {
            keepTime_[sv] += element.length;
            ++pos_[sv];
            return;
        }
        int accidental = element.accidental;
        int line = element.line;
        const Note note = Grid(v, g);
        if (!note.IsRest()) {
            auto& memory = memories_[static_cast<std::size_t>(StaffOfVoice(v))];
            const int8_t inForce = memory[static_cast<std::size_t>(note.degree - 1)];
            int newAccidental = 0;
            int newLine = 0;
            note.GetStaffPosition(key_, keyAlterations_, memory.data(), v, newAccidental, newLine);
            if (element.accidental == 0 && inForce != note.alteration + keyAlterations_[note.degree - 1]) {
                accidental = newAccidental;
                line = newLine;
            }
        }
        const int guard = doc_.GetNotePauseCount(v);
        for (int step = 0; step <= guard; ++step) {
            const bool tied = doc_.GetTie(v, pos_[sv]);
            const int length = element.length;
            const int onset = keepTime_[sv];
            writer_.RewriteSplitNote(v, pos_[sv], element.pitch, accidental, line, length,
                                     element.fermata != 0, BarPosition(onset));
            keepTime_[sv] += length;
            if (!tied || pos_[sv] >= doc_.GetNotePauseCount(v) || keepTime_[sv] >= to_) {
                break;
            }
            element = doc_.GetNotePause(v, pos_[sv]);
            if (element.IsRest() || element.length <= 0) {
                break;
            }
        }
    }

    /// What every note sounds before anything is written: the sound the notes outside the range keep.
    void KeepSoundBefore() {
        // Pitches follow from the writing; the refresh is skipped when nothing changed since the last.
        doc_.RefreshAccidentalsAndTies();
        for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
            std::vector<SoundedNote>& notes = before_[static_cast<std::size_t>(v)];
            notes.clear();
            int t = 0;
            for (int i = 0; i < doc_.GetNotePauseCount(v); ++i) {
                const CNotePause& e = doc_.GetNotePause(v, i);
                const int length = std::max(e.length, 0);
                if (length > 0 && !e.IsRest()) {
                    notes.push_back({t, t + length, e.pitch});
                }
                t += length;
            }
        }
    }

    /// The pitch voice v sounded at time t before the write-back; nothing where it rested.
    std::optional<int> PitchBefore(int v, int t) const {
        const std::vector<SoundedNote>& notes = before_[static_cast<std::size_t>(v)];
        const auto after =
            std::upper_bound(notes.begin(), notes.end(), t,
                             [](int time, const SoundedNote& note) { return time < note.onset; });
        if (after == notes.begin() || std::prev(after)->end <= t) {
            return std::nullopt;
        }
        return std::prev(after)->pitch;
    }

    /// A written sign holds for both voices of its staff up to the bar line, bar lines may have been
    /// fitted to the metre, and the memories of the writing know only the voices written: a note
    /// written or removed in one voice may change what a sign means for a note of the other voice after
    /// it, before the range or after it. Every note gets the sign it needs to sound what it is meant
    /// to, as the document reads the signs: inside the range what the grids hold, outside it what it
    /// sounded before. A sign that is not needed is left as written.
    void WriteMeantSigns() {
        doc_.WriteSigns([this](const SignedNote& note) -> std::optional<MeantPitch> {
            std::optional<int> meant;
            if (note.onset >= from_ && note.onset < to_) {
                const Note grid = Grid(note.voice, note.onset - ctx_.start);
                if (!grid.IsRest()) {
                    meant = PitchOf(grid, note.voice);
                }
            } else {
                meant = PitchBefore(note.voice, note.onset);
            }
            // The document keeps no pitch of 0 or less: such a note is left as written.
            if (!meant || *meant <= 0) {
                return std::nullopt;
            }
            return MeantPitch{*meant, SignRule::kAdd};
        });
    }

    /// The document's pitch of a staff line without an alteration.
    int NaturalPitch(int staff, int line) const {
        const int8_t natural[7] = {};
        return doc_.PitchFromLine(staff, line, natural);
    }

    /// The document's pitch of a grid note of voice v.
    int PitchOf(const Note& note, int v) const {
        int8_t unused[7] = {};
        int accidental = 0;
        int line = 0;
        note.GetStaffPosition(key_, keyAlterations_, unused, v, accidental, line);
        return NaturalPitch(StaffOfVoice(v), line) + note.alteration + keyAlterations_[note.degree - 1];
    }

    /// Every element onset of voices 1-3 inside the section starts a note in the grid again.
    void ResetGridOnsets() {
        for (int v = 1; v < Satzkontext::kVoiceCount; ++v) {
            Notenliste& grid = ctx_.stimmen[static_cast<std::size_t>(v)];
            int t = 0;
            for (int i = 0; i < doc_.GetNotePauseCount(v); ++i) {
                const int length = doc_.GetNotePause(v, i).length;
                if (length > 0 && t >= ctx_.start && t < ctx_.ende && t - ctx_.start < grid.GetSize()) {
                    grid[t - ctx_.start].held = 0;
                }
                t += std::max(length, 0);
            }
        }
    }

    /// Beams join the notes that end before the next harmonic-rhythm step, in every voice.
    void SetBeams() {
        for (int v = 0; v < Satzkontext::kVoiceCount; ++v) {
            int t = 0;
            for (int i = 0; i + 1 < doc_.GetNotePauseCount(v); ++i) {
                const int length = doc_.GetNotePause(v, i).length;
                if (length > 0 && t >= from_ && t < end_[static_cast<std::size_t>(v)] &&
                    Mod(t + ctx_.rasterphase, ctx_.schritt) + length < ctx_.schritt) {
                    doc_.SetBeam(v, i, true);
                }
                t += std::max(length, 0);
            }
        }
    }

    Satzkontext& ctx_;
    CVarnelDoc& doc_;
    VoiceWriter writer_;
    Tonleiter key_;
    int from_;
    int to_;
    int keep_;
    bool changedOnly_;
    /// Per voice: the end up to which it is written; the range's start or less: not written.
    std::array<int, Satzkontext::kVoiceCount> end_{};
    int8_t keyAlterations_[7] = {};
    std::array<std::array<int8_t, 7>, 2> memories_{};
    std::array<int, Satzkontext::kVoiceCount> pos_{};
    std::array<int, Satzkontext::kVoiceCount> keepTime_{};
    std::array<VoiceWriter::TripletState, Satzkontext::kVoiceCount> triplets_{};
    /// Per voice: the times of the fermatas the range rewrites (`CollectFermatas`).
    std::array<std::vector<int>, Satzkontext::kVoiceCount> fermatas_{};
    /// Per voice: the start times and numbers of the voltas of the elements written again (`KeepVoltas`).
    struct Volta {
        int time;
        int number;
    };
    std::array<std::vector<Volta>, Satzkontext::kVoiceCount> voltas_{};
    /// Per voice: a note was held over the range's end (`HeldOverTheEnd`).
    std::array<bool, Satzkontext::kVoiceCount> heldOver_{};
    /// Per voice: its notes as they sounded before the write-back, in time order (`KeepSoundBefore`).
    std::array<std::vector<SoundedNote>, Satzkontext::kVoiceCount> before_{};
};

} // namespace

namespace {

void WriteBack(Satzkontext& context, int from, int to, signed char keepVoice, const Tonleiter& key,
               bool changedOnly) {
    if (context.dokument == nullptr || context.schritt <= 0) {
        return;
    }
    from += Mod(context.start, context.schritt);
    VoiceWriteBack run(context, from, to, keepVoice, key, changedOnly);
    run.Run();
}

signed char KeptVoice(int melodyVoice) {
    const bool keep = melodyVoice >= 0 && melodyVoice < Satzkontext::kVoiceCount;
    return static_cast<signed char>(keep ? melodyVoice : -1);
}

} // namespace

void Satzkontext::WriteVoicesToDocument(int from, int to, signed char keepVoice, Tonleiter key) {
    WriteBack(*this, from, to, keepVoice, key, false);
}

void Satzkontext::WriteVoices(int from, int to, int melodyVoice) {
    WriteBack(*this, from, to, KeptVoice(melodyVoice), tonleiter, false);
}

void Satzkontext::WriteChangedVoices(int from, int to, int melodyVoice) {
    WriteBack(*this, from, to, KeptVoice(melodyVoice), tonleiter, true);
}
