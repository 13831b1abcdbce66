#pragma once

class CliCall;

// "probe": listens to a probe for a while, as the measurement page does, and prints one line per
// reading (point, row, raw value, station value, contact quality) for installers checking a
// probe. The readings walk the grid's order and are stored nowhere. With a recorded stream
// (base/probe.log) instead of a port it prints one line per contact of the recording (raw value,
// contact quality), to set the limits of a doubtful contact from real streams.
int runProbeCommand(CliCall& call);
