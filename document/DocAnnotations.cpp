// Highlight colours and annotation texts of notes, and the refresh that clears them after every edit.
#include "document/CVarnelDoc.h"
#include "document/DocumentView.h"

#include <cstddef>
#include <utility>

namespace {

/// The tooltip identifier under which a view registers the annotation of element i of voice v.
int AnnotationToolId(int v, int i) {
    return v + CVarnelDoc::kVoiceCount * i + 1;
}

/// The annotation index that marks an element without annotation text.
constexpr int kNoAnnotation = -1;

} // namespace

void CVarnelDoc::SetNoteColour(int v, int i, int colour) {
    if (IsIndex(v, i)) {
        voices_.At(v, static_cast<std::size_t>(i)).colour = colour;
        coloursPresent_ = 1;
    }
}

int CVarnelDoc::GetNoteColour(int v, int i) const {
    return IsIndex(v, i) ? voices_[v][static_cast<std::size_t>(i)].colour : 0;
}

void CVarnelDoc::ClearNoteColours() {
    // Only a document that has had a colour is walked, so the edit after an edit stays cheap.
    if (coloursPresent_ == 0) {
        return;
    }
    // Only coloured elements are written: the others stay shared and unchanged for the layout pass.
    for (int v = 0; v < kVoiceCount; ++v) {
        const std::size_t count = std::as_const(voices_)[v].size();
        for (std::size_t i = 0; i < count; ++i) {
            if (std::as_const(voices_)[v][i].colour != 0) {
                voices_.At(v, i).colour = 0;
            }
        }
    }
    coloursPresent_ = 0;
}

void CVarnelDoc::SetNoteAnnotation(int v, int i, const std::string& text) {
    if (!IsIndex(v, i)) {
        return;
    }
    int position = 0;
    const auto found = annotationIndex_.find(text);
    if (found != annotationIndex_.end()) {
        position = found->second;
    } else {
        annotationTexts_.push_back(text);
        position = static_cast<int>(annotationTexts_.size()) - 1;
        annotationIndex_.emplace(text, position);
    }
    voices_.MarkAt(v, static_cast<std::size_t>(i)).annotation = position;
    noNoteAnnotations_ = 0;
    noteAnnotationsDrawn_ = 0;
}

std::string CVarnelDoc::GetNoteAnnotation(int v, int i) const {
    if (!IsIndex(v, i)) {
        return {};
    }
    return GetAnnotationText(voices_[v][static_cast<std::size_t>(i)].annotation);
}

std::string CVarnelDoc::GetAnnotationText(int n) const {
    if (n < 0 || n >= GetAnnotationTextCount()) {
        return {};
    }
    return annotationTexts_[static_cast<std::size_t>(n)];
}

void CVarnelDoc::ClearNoteAnnotations() {
    // The voices are walked only while some note may carry a text.
    if (noNoteAnnotations_ == 0) {
        for (int v = 0; v < kVoiceCount; ++v) {
            const int count = GetNotePauseCount(v);
            for (int i = 0; i < count; ++i) {
                if (std::as_const(voices_)[v][static_cast<std::size_t>(i)].annotation == kNoAnnotation) {
                    continue;
                }
                CNotePause& element = voices_.MarkAt(v, static_cast<std::size_t>(i));
                for (DocumentView* view : views_) {
                    view->DelTool(TooltipKind::kNote, AnnotationToolId(v, i));
                }
                element.annotation = kNoAnnotation;
            }
        }
        noNoteAnnotations_ = 1;
        noteAnnotationsDrawn_ = 0;
    }
    annotationIndex_.clear();
    annotationTexts_.clear();
}

void CVarnelDoc::UpdateAfterEdit() {
    ClearNoteAnnotations();
    ClearTaktLabels();
    ClearNoteColours();
    for (DocumentView* view : views_) {
        view->CloseFugenSchemaGrafik();
    }
    // Voice-leading remarks on the symbols (kind 2) speak about the notes, so a note edit makes them stale.
    if (funktionAnnotationKind_ == 2) {
        ClearFunktionAnnotations();
    }
}
