// A view for tests that counts what the document asks of its views.
#pragma once

#include "document/DocumentView.h"

/// Counts the repaint requests the document sends.
class CountingView : public DocumentView {
public:
    int GetCursorIndex() const override { return 0; }
    void SetCursorIndex(int /*index*/) override {}
    void CloseFugenSchemaGrafik() override {}
    void DelTool(TooltipKind /*kind*/, int /*toolId*/) override {}
    void OnDocumentUpdate() override { ++updates; }
    void Invalidate() override { ++invalidations; }
    int updates = 0;
    int invalidations = 0;
};
