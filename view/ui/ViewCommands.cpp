// The score view's commands on the command route: the ones it runs and their update rules.
#include "model/app/CommandIds.h"
#include "view/ui/CVarnelView.h"

bool CVarnelView::OnCommand(int id) {
    switch (id) {
    case cmd::kPrint:
        OnFilePrint();
        return true;
    case cmd::kPrintDirect:
        OnFilePrintDirect();
        return true;
    case cmd::kPrintPreview:
        OnFilePrintPreview();
        return true;
    default:
        return OnEditCommand(id) || OnContextCommand(id) || OnComposeCommand(id);
    }
}

bool CVarnelView::OnUpdateCommand(int id, CommandState& state) {
    // The print and compose commands are always enabled while the view is active.
    return id == cmd::kPrint || id == cmd::kPrintDirect || id == cmd::kPrintPreview || IsComposeCommand(id) ||
           OnUpdateEditCommand(id, state);
}
