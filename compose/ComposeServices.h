// The long-lived objects of the application that the compose commands use.
#pragma once

class Kadenzliste;
class Stilliste;

/// The style catalogue, the cadence database and the memories of the compose commands in the running
/// program. The shell owns the catalogue and the database for the program's life (the core application
/// object sits below the engine and cannot hold them); the commands only observe them. The memories
/// live for the run of the program, shared by every document, and are never saved: the phrasing no-ask
/// flag (off at start, set from the phrasing question's check box) and the last confirmed settings of
/// the voice-leading examination (both -1 until the first examination derives them from its document),
/// and the three "Adapt" switches of the accompaniment dialog as last confirmed (off at start).
struct ComposeServices {
    Stilliste& stilliste;
    Kadenzliste& kadenzliste;
    bool fermataWarningOff = false;
    int examinationSchema = -1;    ///< chord schema 0-3 of the examination's analysis
    int examinationReanalyse = -1; ///< 1 analyse the harmonies again, 0 keep the symbols
    bool adaptRhythm = false;      ///< take the pattern's harmonisation rhythm
    bool adaptTempo = false;       ///< take the pattern's tempo
    bool adaptInstruments = false; ///< give the accompanying voices the pattern's instrument
};
