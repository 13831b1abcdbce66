#pragma once

class CliCall;

// "backup [--to DIR]" and "restore --from FILE [--wait SECONDS]": the station's own data kept and brought back.
int runBackupCommand(CliCall& call);
int runRestoreCommand(CliCall& call);
