// What the windowless layouter keeps of the last pass over a document, so that the next pass redoes
// only the systems an edit can have moved.
#pragma once

#include "view/layout/PassCheckpoint.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CVarnelDoc;

/// The document's values, other than its rows, that a windowless pass reads. A pass with other values
/// starts from scratch.
struct PassInputs {
    int staffDistance = 0;
    int systemDistance = 0;
    int keyAccidentals = 0;
    std::string keyName;
    int numerator = 0;
    int denominator = 0;
    int barLength = 0;
    int displayMode = 0;
    bool operator==(const PassInputs&) const = default;
};

PassInputs ReadPassInputs(const CVarnelDoc& doc);

/// An element a pass in parts has to lay out: element `index` of voice `voice`.
struct PassTarget {
    int voice = 0;
    int index = 0;
};

/// The last windowless pass over one document: its state at every system start, the rows' sizes it
/// left, and the results it wrote (modcount, maxline, page size). Keyed by the document's serial,
/// never by its address, and valid only while the document's change marks say what changed since.
///
/// A pass asks Plan() where to start. It then reports every system start to AtSystemStart, which
/// records the fresh state and says when the rest is known: at a later system start whose state equals
/// the one kept for the same system, with every row from there on untouched and shifted by exactly what
/// the edit inserted or erased. The rest of the pass then writes what it wrote before; the positions
/// are already in the document, since the entries carry them. Finish() keeps the pass for the next.
///
/// A pass in parts stops at a system start once its target is laid out (StopBefore): the memory then
/// knows the systems before that one only, and the states up to its start. The next pass resumes at
/// the earlier of that system and the one before the first change, and never takes over a rest, which
/// the memory does not know; a pass that runs to the end makes the memory whole again.
class LayoutMemory {
public:
    struct Plan {
        bool skip = false;    ///< nothing changed: the document holds this pass's results already
        int resumeSystem = 0; ///< the system to start at (0: from the beginning)
    };

    /// Where a pass over `doc` starts, or that it is not needed; with a target, a pass is not needed
    /// either when nothing changed and the systems known reach past the target.
    Plan PlanPass(const CVarnelDoc& doc, const PassTarget* target = nullptr);
    /// The state kept for system `system` (which PlanPass returned).
    const PassCheckpoint& At(int system) const { return starts_[static_cast<std::size_t>(system)]; }

    /// Records the fresh state at the start of system `system`; true when the rest of the pass is
    /// known, in which case the pass stops and calls FinishKnown.
    bool AtSystemStart(const CVarnelDoc& doc, int system, const PassCheckpoint& fresh);

    /// The pass stops at the start of `system` (just reported to AtSystemStart): the systems from it on
    /// are not laid out.
    void StopBefore(int system);

    /// Per voice, the first element the systems known do not hold: the index kept for the start of the
    /// system a pass in parts stopped at, the voice's count when the memory is whole.
    std::array<int, 4> LaidOutUpTo(const CVarnelDoc& doc) const;

    /// The systems the last pass laid out itself (0 when it was not needed).
    int SystemsLaidOut() const { return systemsLaidOut_; }

    /// What the rest of a stopped pass would have left (valid after AtSystemStart returned true).
    int LastSystem() const { return lastSystem_; }
    int LastColumnSystem() const { return lastColumnSystem_; }
    int FinalModCount() const { return finalModCount_; }

    /// Keeps the pass just finished (run to the end, or stopped) for the next one. `keep` false forgets
    /// everything: the pass changed the rows afterwards or read positions of an earlier pass.
    void Finish(CVarnelDoc& doc, bool keep, int lastSystem, int lastColumnSystem);

    /// Writes what the last pass left in the document (modcount, maxline, page size) again: for a
    /// pass that is not needed, since others may have set them in between. Nothing after a pass in
    /// parts, which did not find them.
    void RestoreResults(CVarnelDoc& doc) const;

    /// The serial of the document kept (0: none).
    std::uint64_t Serial() const { return valid_ ? serial_ : 0; }

    /// Forgets everything: the next pass starts from scratch.
    void Forget();

private:
    /// The rows' changes allow resuming at a kept state: every row's index lies before its first
    /// change.
    bool BeforeChanges(const CVarnelDoc& doc, const PassCheckpoint& kept) const;
    /// The rest of the score from `fresh` on is the rest from `kept` on, shifted.
    bool SameRest(const CVarnelDoc& doc, const PassCheckpoint& kept, const PassCheckpoint& fresh) const;
    /// The kept states from `system` on are taken over, shifted to the rows as they are now.
    void AdoptRest(int system, const PassCheckpoint& fresh);

    bool valid_ = false;
    bool comparing_ = false; ///< the pass in progress may stop at a kept state
    bool stopped_ = false;   ///< the pass in progress took over the kept rest
    int stopSystem_ = -1;    ///< the pass in progress stopped at the start of this system (-1: it did not)
    bool partial_ = false;   ///< the kept pass stopped at the start of starts_.back()'s system
    int resumeSystem_ = 0;
    int systemsLaidOut_ = 0;
    std::uint64_t serial_ = 0;
    std::uint64_t generation_ = 0;
    PassInputs inputs_;
    std::array<int, PassCheckpoint::kRows> rowCounts_{};
    std::vector<PassCheckpoint> starts_;
    int lastSystem_ = 0;
    int lastColumnSystem_ = 0;
    int finalModCount_ = 0;
    int pageWidth_ = 0;
    int pageHeight_ = 0;
};
