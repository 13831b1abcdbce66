#pragma once

class CliCall;

// "run": a whole test without a window, through the code the station's windows run: the login
// of the login dialog, the register, the measurement table, the engine, the pages, the history
// record and the archive. Prints the archive (relative to the folder), the history id and the
// patient id, one per line.
int runRunCommand(CliCall& call);
