// The desktop tests never unload a shared library. The GL driver and the session bus library
// keep a few allocations for the life of the process; once unloaded, the leak checker cannot
// name them (it reports an unknown module), so they could not be told apart from our own.
// Kept loaded, what they hold stays reachable or is named, and tests/lsan.supp lists the one
// library whose start-up allocation is never freed.
extern "C" int dlclose(void*) { return 0; }
