// The printer setup of the run: the page the user chose, which every print of a score starts from.
#pragma once

class QPrinter;
class QWidget;

/// Gives the printer the page size, orientation and margins chosen with the printer setup (nothing
/// when none was chosen in this run).
void ApplyPrinterSetup(QPrinter& printer);
/// The page setup dialog on the current choice; OK keeps what it shows for the rest of the run.
bool RunPrinterSetup(QWidget* parent);
