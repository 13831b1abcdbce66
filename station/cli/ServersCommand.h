#pragma once

class CliCall;

// "servers set", "servers use" and "servers list": the enciphered server list of a program
// folder, its current row and which rows answer.
int runServersSetCommand(CliCall& call);
int runServersUseCommand(CliCall& call);
int runServersListCommand(CliCall& call);
