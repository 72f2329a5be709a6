// Keeps a floor library valid while it has no sources of its own.
