#pragma once

class CliCall;

// "report (--history ID | --archive FILE) --pdf OUT.pdf": the PDF of a stored test.
int runReportCommand(CliCall& call);
