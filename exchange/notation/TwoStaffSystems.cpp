// The systems of the two-staff notation layout: voices cut at bar lines and system ends, with their
// texts, voltas, bar lines and harmony symbols.
#include "document/CVarnelDoc.h"
#include "exchange/notation/NotationElements.h"
#include "exchange/notation/NotationObjects.h"
#include "exchange/notation/NotationWriter.h"
#include "exchange/notation/SymbolAnchorMap.h"
#include "exchange/notation/SymbolText.h"
#include "exchange/notation/SystemBreaks.h"
#include "exchange/notation/WrittenPieces.h"
#include "model/score/NotePieces.h"
#include "model/xml/XMLNode.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kNoTime = INT_MAX;
constexpr int kVoices = CVarnelDoc::kVoiceCount;

/// Writes the systems one after the other. The systems start at the breaks of NotationSystemBreaks,
/// on bar lines (inside a bar only when it is longer than the metre's bar and wider than a line of the
/// layout); a note is cut at every bar line it crosses (a triplet note only into pieces a file can
/// write), one that crosses the system's end is cut there too and its rest is carried to the next
/// system. Observes the laid-out document for one Write.
class TwoStaffWriter {
public:
    TwoStaffWriter(const CVarnelDoc& doc, bool symbols)
        : doc_(doc), symbols_(symbols), timeText_(MakeNotationTimeText(doc)),
          barLength_(doc.GetBarLength48()), breaks_(NotationSystemBreaks(doc)) {
        for (VoiceState& voice : voices_) {
            voice.check = WrittenVoiceCheck(barLength_);
        }
    }

    /// Writes the systems; what a reader would not take back at its time, in a few words ("bar 3,
    /// soprano: ..."), or nothing.
    std::string Write(XMLNode& systems) {
        if (symbols_) {
            CollectAnchors();
            keyNames_ = SymbolKeyNames(doc_, true);
        }
        for (std::size_t n = 0; !IsUsedUp(); ++n) {
            XMLNode* staves = AddNotationSystem(doc_, systems, n == 0);
            cutsAllowed_ = n < breaks_.size();
            systemEnd_ = cutsAllowed_ ? breaks_[n] : kNoTime;
            XMLNode* voicesOfStaff = nullptr;
            for (int v = 0; v < kVoices; ++v) {
                if (v % 2 == 0) {
                    voicesOfStaff = AddNotationStaff(*staves, v / 2 + 1, timeText_);
                }
                WriteVoice(v, n == 0, *voicesOfStaff);
            }
        }
        static constexpr const char* kVoiceNames[kVoices] = {"soprano", "alto", "tenor", "bass"};
        for (int v = 0; v < kVoices; ++v) {
            WrittenVoiceCheck& check = State(v).check;
            check.End();
            if (const std::optional<WrittenProblem>& problem = check.Problem()) {
                return "bar " +
                       std::to_string(doc_.GetBarNumberAt(static_cast<unsigned int>(problem->time))) + ", " +
                       kVoiceNames[v] + ": " + problem->what;
            }
        }
        return {};
    }

private:
    /// Where one voice stands between systems.
    struct VoiceState {
        int next = 0;                    ///< first element not written yet
        int time = 0;                    ///< running time
        std::optional<CNotePause> carry; ///< the piece still to write, cut off at the last system's end
        bool tiedOnward = false;         ///< whether the last piece written is tied to the next
        int nextBar = 0;                 ///< first bar line not written yet
        int lastBarTime = 0;
        TupletBracketState tuplet;
        /// Whether a reader takes every piece written back at its time.
        WrittenVoiceCheck check{0};
    };

    VoiceState& State(int v) { return voices_[static_cast<std::size_t>(v)]; }

    bool IsUsedUp() const {
        for (int v = 0; v < kVoices; ++v) {
            const VoiceState& voice = voices_[static_cast<std::size_t>(v)];
            if (voice.carry || voice.next < doc_.GetNotePauseCount(v)) {
                return false;
            }
        }
        return true;
    }

    /// Anchors each symbol to the element nearest to it on its system: the nearest of the four voices
    /// (the upper one on a tie), voice 0 when none lies on that system. Symbols that share an element
    /// (the two symbols of a modulation) are all kept, in their order.
    void CollectAnchors() {
        for (int s = 0; s < doc_.GetFunktionCount(); ++s) {
            int line = 0;
            int x = 0;
            int level = 0;
            doc_.GetFunktionLayout(s, line, x, level);
            int best = -1;
            int bestIndex = doc_.FindNoteAtLayout(0, line, x, 1);
            int bestDistance = INT_MAX;
            for (int v = 0; v < kVoices; ++v) {
                const int i = doc_.FindNoteAtLayout(v, line, x, 1);
                if (i < 0 || i >= doc_.GetNotePauseCount(v) || doc_.GetNotePause(v, i).systemLine != line) {
                    continue;
                }
                const int distance = std::abs(doc_.GetNotePause(v, i).x - x);
                if (distance < bestDistance) {
                    best = v;
                    bestIndex = i;
                    bestDistance = distance;
                }
            }
            anchors_[AnchorKey(bestIndex, best < 0 ? 0 : best)].push_back(s);
        }
    }

    static long long AnchorKey(int index, int v) { return static_cast<long long>(index) * 10 + v; }

    /// Writes the voice's music of the current system: the carried piece, then every element that
    /// starts before the system's end (all that is left on the last system).
    void WriteVoice(int v, bool first, XMLNode& voices) {
        VoiceState& voice = State(v);
        XMLNode* noteObjects = AddNotationVoice(doc_, voices, v % 2 == 0, v < 2, timeText_, first);
        voice.lastBarTime = voice.time;
        if (voice.carry) {
            const CNotePause carried = *voice.carry;
            voice.carry.reset();
            WriteElement(v, carried, -1, *noteObjects);
        }
        const int count = doc_.GetNotePauseCount(v);
        while (voice.next < count && !voice.carry && voice.time < systemEnd_) {
            const int i = voice.next++;
            const CNotePause& element = doc_.GetNotePause(v, i);
            if (element.length > 0) {
                WriteElement(v, element, i, *noteObjects);
            }
        }
    }

    /// Cuts the element at every bar line inside it (BarCuts) and at the system's end (the last piece,
    /// carried to the next system), and writes the pieces before the system's end. Each piece is
    /// written in the values WrittenKindOf gives it: a triplet member's piece of an odd length, which
    /// no triplet value holds, at its sounding length in plain values.
    void WriteElement(int v, const CNotePause& note, int index, XMLNode& noteObjects) {
        VoiceState& voice = State(v);
        const int t0 = voice.time;
        const int t1 = t0 + note.length;
        const bool systemCut = cutsAllowed_ && systemEnd_ > t0 && systemEnd_ < t1;
        const int pieceEnd = systemCut ? systemEnd_ : t1;
        std::vector<int> bounds = BarCuts(v, note.IsTriplet(), t0, pieceEnd);
        bounds.push_back(pieceEnd);
        if (systemCut) {
            bounds.push_back(t1);
        }
        std::vector<CNotePause> pieces;
        for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
            pieces.push_back(Piece(note, bounds[k], bounds[k + 1]));
        }
        MarkPieces(note, pieces);
        const std::size_t written = systemCut ? pieces.size() - 1 : pieces.size();
        for (std::size_t k = 0; k < written; ++k) {
            WritePiece(v, pieces[k], k == 0 ? index : -1, noteObjects);
            WriteDueBarLines(v, noteObjects);
        }
        if (systemCut) {
            voice.carry = pieces.back();
        }
    }

    /// The element's start and the bar lines it is cut at, from `from` to `to` (its end, or the
    /// system's). A bar line cuts it where the pieces on both sides keep the values of what is left of
    /// it (WrittenKindOf). Where they do not, a bar line the reader rebuilds from the metre stays inside
    /// the piece, which is read at its times all the same; a bar line the file writes, which a reader
    /// puts where it reads it, cuts the element into pieces of other values where both have one (the
    /// voice's check says whether the triplet runs around them are still read back), and where one has
    /// none the score is refused.
    std::vector<int> BarCuts(int v, bool triplet, int from, int to) {
        VoiceState& voice = State(v);
        std::vector<int> bounds = {from};
        int lastBarTime = voice.lastBarTime;
        for (int bar = doc_.GetTaktIndexAt(static_cast<unsigned int>(from));
             bar >= 0 && bar < doc_.GetTaktstrichCount() &&
             doc_.GetTaktstrichTime(bar) < static_cast<unsigned int>(to);
             ++bar) {
            const CTaktstrich& barLine = doc_.GetTaktstrich(bar);
            const int cut = static_cast<int>(barLine.time);
            const bool written = IsNotationBarlineWritten(barLine, barLength_, lastBarTime);
            lastBarTime = cut;
            const WrittenKind rest = WrittenKindOf(triplet, to - bounds.back());
            const WrittenKind before = WrittenKindOf(triplet, cut - bounds.back());
            const WrittenKind after = WrittenKindOf(triplet, to - cut);
            if ((before == rest && after == rest && rest != WrittenKind::kNone) ||
                (written && before != WrittenKind::kNone && after != WrittenKind::kNone)) {
                bounds.push_back(cut);
            } else if (written) {
                voice.check.Refuse(cut, "a note crosses a bar line where no written value can cut it");
            }
        }
        return bounds;
    }

    static CNotePause Piece(const CNotePause& note, int from, int to) {
        CNotePause piece(note);
        piece.length = to - from;
        return piece;
    }

    /// Ties, fermata and triplet marks of the pieces of one note, as their places give them
    /// (MarkNotePiece: the fermata on the last piece only, where the note ends); a piece written in
    /// plain values has no triplet mark.
    static void MarkPieces(const CNotePause& note, std::vector<CNotePause>& pieces) {
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            MarkNotePiece(note, pieces[k], k == 0, k + 1 == pieces.size());
            if (pieces[k].IsTriplet() && WrittenKindOf(true, pieces[k].length) != WrittenKind::kTriplet) {
                pieces[k].triplet = CNotePause::kNoTriplet;
            }
        }
    }

    void WritePiece(int v, const CNotePause& piece, int index, XMLNode& noteObjects) {
        VoiceState& voice = State(v);
        voice.check.Add(WrittenKindOf(piece.IsTriplet(), piece.length), piece.length, voice.time,
                        piece.IsRest());
        const bool sounding = !piece.IsRest();
        const int tieType =
            (voice.tiedOnward ? kTiedFromPrevious : 0) | (sounding && piece.tie ? kTiedOnward : 0);
        std::vector<std::unique_ptr<XMLNode>> elements =
            MakeNotationElements(piece, doc_, v < 2, tieType, voice.time, barLength_);
        std::vector<XMLNode*> added;
        added.reserve(elements.size());
        for (std::unique_ptr<XMLNode>& element : elements) {
            added.push_back(noteObjects.AddChild(std::move(element)));
        }
        AddTupletBracket(piece, added, v % 2 == 0, voice.tuplet);
        voice.time += piece.length;
        voice.tiedOnward = sounding && piece.tie != 0;
        if (!added.empty()) {
            Decorate(v, piece, index, *added.front());
        }
    }

    /// The title and opening label on the first element of the piece, a pending bar label, the volta
    /// and the harmony symbol anchored to the element.
    void Decorate(int v, const CNotePause& piece, int index, XMLNode& first) {
        XMLNode& drawObjects = GetDrawObjects(first);
        if (v == 0 && !started_) {
            started_ = true;
            AddTextObject(drawObjects, doc_.GetScoreTitle(), 12, -0.5, -5.6, kNotationTextFace);
            const std::string& opening = doc_.GetTaktstrich(-1).label;
            if (!opening.empty()) {
                AddTextObject(drawObjects, opening, 5.4, 0, -4, kNotationTextFace);
            }
        }
        if (v == 0 && !pendingLabel_.empty()) {
            AddTextObject(drawObjects, pendingLabel_, 5.4, 0, -5, kNotationTextFace);
            pendingLabel_.clear();
        }
        if (piece.volta > 0) {
            AddVoltaObject(drawObjects, -0.5, 15.5, -5, piece.volta);
        }
        if (!symbols_ || index < 0) {
            return;
        }
        const auto anchored = anchors_.find(AnchorKey(index, v));
        if (anchored != anchors_.end()) {
            WriteSymbols(anchored->second, drawObjects, v / 2 + 1);
        }
    }

    /// The symbols anchored to one element; an empty symbol writes nothing (SymbolKeyNames says which
    /// one shows its key).
    void WriteSymbols(const std::vector<int>& symbols, XMLNode& drawObjects, int staff) {
        for (const int s : symbols) {
            if (!doc_.GetFunktion(s).IsEmpty()) {
                AddSymbolText(doc_, s, drawObjects, keyNames_[static_cast<std::size_t>(s)], staff);
            }
        }
    }

    /// Every bar line the voice has reached; its label becomes the pending one.
    void WriteDueBarLines(int v, XMLNode& noteObjects) {
        VoiceState& voice = State(v);
        while (voice.nextBar < doc_.GetTaktstrichCount() &&
               static_cast<long long>(doc_.GetTaktstrichTime(voice.nextBar)) <= voice.time) {
            const CTaktstrich& barLine = doc_.GetTaktstrich(voice.nextBar++);
            AddNotationBarline(barLine, noteObjects, barLength_, voice.lastBarTime);
            pendingLabel_ = barLine.label;
        }
    }

    const CVarnelDoc& doc_;
    const bool symbols_;
    const std::string timeText_;
    const int barLength_;
    const std::vector<int> breaks_;
    bool cutsAllowed_ = false;
    int systemEnd_ = kNoTime;
    std::array<VoiceState, kVoices> voices_{};
    bool started_ = false;
    std::string pendingLabel_;
    std::map<long long, std::vector<int>> anchors_;
    std::vector<bool> keyNames_;
};

} // namespace

std::string WriteTwoStaffSystems(const CVarnelDoc& doc, XMLNode& systems, bool symbols) {
    return TwoStaffWriter(doc, symbols).Write(systems);
}
