#pragma once

class CliCall;

// "archives unreferenced": the archives of arh/ that no test of the history names, one per line.
int runArchivesUnreferencedCommand(CliCall& call);
