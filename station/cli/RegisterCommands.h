#pragma once

class CliCall;

// Read-only commands on the local register and history, for scripts: "patients list",
// "patients show", "history list" (aligned text, or JSON with --json: one object per record,
// English field names, ISO 8601 dates) and "export" (CSV and the archives, see RegisterExport).
int runPatientsListCommand(CliCall& call);
int runPatientsShowCommand(CliCall& call);
int runHistoryListCommand(CliCall& call);
int runExportCommand(CliCall& call);
