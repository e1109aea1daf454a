#pragma once
// sonvar-download --list-ports: the serial ports present, as COM port setup
// lists them, one line per port; with --json one object per line
// {"path", "stable", "description", "manufacturer", "serial", "vid", "pid"};
// with --watch, then one line per port plugged in or pulled out
// ({"event": "added"|"removed", ...} with --json) until interrupted.

struct PortListing {
    bool json = false;
    bool watch = false;
};

// Prints the list (and, watching, runs the event loop); the exit status.
int ListPorts(const PortListing &listing);
