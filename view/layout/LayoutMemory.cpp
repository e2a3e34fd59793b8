// Resuming a windowless layout pass where an edit begins and stopping it where the score is as before.
#include "view/layout/LayoutMemory.h"

#include "document/CVarnelDoc.h"

#include <algorithm>

PassInputs ReadPassInputs(const CVarnelDoc& doc) {
    PassInputs inputs;
    inputs.staffDistance = doc.GetStaffDistance();
    inputs.systemDistance = doc.GetSystemDistance();
    inputs.keyAccidentals = doc.GetKeyAccidentals();
    inputs.keyName = doc.GetKeyName();
    int numerator = 0;
    int denominator = 0;
    doc.GetTaktart(numerator, denominator);
    inputs.numerator = numerator;
    inputs.denominator = denominator;
    inputs.barLength = doc.GetBarLength48();
    inputs.displayMode = doc.GetFunktionDisplayMode();
    return inputs;
}

LayoutMemory::Plan LayoutMemory::PlanPass(const CVarnelDoc& doc, const PassTarget* target) {
    comparing_ = false;
    stopped_ = false;
    stopSystem_ = -1;
    resumeSystem_ = 0;
    systemsLaidOut_ = 0;
    if (!valid_ || serial_ != doc.GetSerial() || starts_.empty() || inputs_ != ReadPassInputs(doc)) {
        valid_ = false;
        partial_ = false;
        starts_.clear();
        return {};
    }
    if (generation_ == doc.GetChangeGeneration()) {
        if (!partial_ || (target != nullptr && target->voice >= 0 && target->voice < 4 &&
                          starts_.back().index[static_cast<std::size_t>(target->voice)] > target->index)) {
            return {true, 0};
        }
        // Nothing changed, but the systems known end before the target: the pass goes on from there.
        resumeSystem_ = static_cast<int>(starts_.size()) - 1;
        return {false, resumeSystem_};
    }
    // The kept states are in system order and every row index grows with the system, so the states
    // before every row's first change form a prefix.
    const auto firstAfter = std::partition_point(
        starts_.begin(), starts_.end(), [&](const PassCheckpoint& kept) { return BeforeChanges(doc, kept); });
    resumeSystem_ = std::max(0, static_cast<int>(firstAfter - starts_.begin()) - 1);
    // After a pass in parts the rest of the score is unknown: nothing is taken over.
    comparing_ = !partial_;
    return {false, resumeSystem_};
}

bool LayoutMemory::BeforeChanges(const CVarnelDoc& doc, const PassCheckpoint& kept) const {
    for (int r = 0; r < PassCheckpoint::kRows; ++r) {
        // Strictly before: a note split at the system start continues the entry at the index.
        if (kept.index[static_cast<std::size_t>(r)] >= doc.GetRowChange(r).first) {
            return false;
        }
    }
    return true;
}

bool LayoutMemory::SameRest(const CVarnelDoc& doc, const PassCheckpoint& kept,
                            const PassCheckpoint& fresh) const {
    if (!kept.SameCarriedState(fresh)) {
        return false;
    }
    for (int r = 0; r < PassCheckpoint::kRows; ++r) {
        const auto s = static_cast<std::size_t>(r);
        const long long count = doc.GetRowCount(r);
        // The rest of the row is the old rest when it lies wholly in the untouched tail and the edit
        // inserted or erased exactly as many entries before it as the indices differ by.
        if (fresh.index[s] - kept.index[s] != count - rowCounts_[s]) {
            return false;
        }
        const RowChange& change = doc.GetRowChange(r);
        if (!change.Untouched() && count - fresh.index[s] > change.untouchedTail) {
            return false;
        }
    }
    return true;
}

bool LayoutMemory::AtSystemStart(const CVarnelDoc& doc, int system, const PassCheckpoint& fresh) {
    const auto s = static_cast<std::size_t>(system);
    if (comparing_ && system > resumeSystem_ && s < starts_.size() && SameRest(doc, starts_[s], fresh)) {
        AdoptRest(system, fresh);
        return true;
    }
    ++systemsLaidOut_;
    if (s < starts_.size()) {
        starts_[s] = fresh;
    } else {
        starts_.push_back(fresh);
    }
    return false;
}

std::array<int, 4> LayoutMemory::LaidOutUpTo(const CVarnelDoc& doc) const {
    std::array<int, 4> upTo{};
    for (int v = 0; v < 4; ++v) {
        const auto s = static_cast<std::size_t>(v);
        upTo[s] = valid_ && partial_ ? starts_.back().index[s] : doc.GetNotePauseCount(v);
    }
    return upTo;
}

void LayoutMemory::StopBefore(int system) {
    stopSystem_ = system;
    // AtSystemStart counted the system whose start it recorded.
    --systemsLaidOut_;
}

void LayoutMemory::AdoptRest(int system, const PassCheckpoint& fresh) {
    const PassCheckpoint kept = starts_[static_cast<std::size_t>(system)];
    const int modShift = fresh.modCount - kept.modCount;
    for (auto t = static_cast<std::size_t>(system); t < starts_.size(); ++t) {
        PassCheckpoint& state = starts_[t];
        for (std::size_t r = 0; r < state.index.size(); ++r) {
            state.index[r] += fresh.index[r] - kept.index[r];
        }
        state.modCount += modShift;
        // A last column before the system was the old pass's; the fresh pass's stands for it.
        if (state.lastColumnSystem < system) {
            state.lastColumnSystem = fresh.lastColumnSystem;
        }
    }
    finalModCount_ += modShift;
    if (lastColumnSystem_ < system) {
        lastColumnSystem_ = fresh.lastColumnSystem;
    }
    stopped_ = true;
}

void LayoutMemory::Finish(CVarnelDoc& doc, bool keep, int lastSystem, int lastColumnSystem) {
    if (stopSystem_ >= 0) {
        // The states up to the start of the system the pass stopped at; those after were made before
        // the changes this pass saw.
        starts_.resize(static_cast<std::size_t>(stopSystem_) + 1);
        partial_ = true;
    } else if (!stopped_) {
        starts_.resize(static_cast<std::size_t>(lastSystem) + 1);
        lastSystem_ = lastSystem;
        lastColumnSystem_ = lastColumnSystem;
        finalModCount_ = doc.GetModCount();
        partial_ = false;
    }
    stopSystem_ = -1;
    comparing_ = false;
    stopped_ = false;
    pageWidth_ = doc.GetPageWidth();
    pageHeight_ = doc.GetPageHeight();
    for (int r = 0; r < PassCheckpoint::kRows; ++r) {
        rowCounts_[static_cast<std::size_t>(r)] = doc.GetRowCount(r);
    }
    serial_ = doc.GetSerial();
    inputs_ = ReadPassInputs(doc);
    doc.ClearRowChanges();
    generation_ = doc.GetChangeGeneration();
    valid_ = keep;
    if (!keep) {
        starts_.clear();
    }
}

void LayoutMemory::RestoreResults(CVarnelDoc& doc) const {
    if (partial_) {
        return;
    }
    doc.SetModCount(finalModCount_);
    doc.SetMaxLine(lastSystem_);
    doc.SetPageSize(pageWidth_, pageHeight_);
}

void LayoutMemory::Forget() {
    valid_ = false;
    partial_ = false;
    starts_.clear();
}
