// The long-lived objects of the application that the compose commands use.
#pragma once

class Kadenzliste;
class Stilliste;

/// The style catalogue, the cadence database and the phrasing no-ask flag of the running program.
/// The shell owns the catalogue and the database for the program's life (the core application object
/// sits below the engine and cannot hold them); the commands only observe them. The flag starts off,
/// is set from the phrasing question's check box and lives for the run of the program, never saved.
struct ComposeServices {
    Stilliste& stilliste;
    Kadenzliste& kadenzliste;
    bool fermataWarningOff = false;
};
