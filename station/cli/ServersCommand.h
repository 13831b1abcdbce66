#pragma once

class CliCall;

// "servers set" and "servers list": the enciphered server list of a program folder.
int runServersSetCommand(CliCall& call);
int runServersListCommand(CliCall& call);
