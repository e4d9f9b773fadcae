// A library that opens but offers none of the plugin entries.
extern "C" __attribute__((visibility("default"))) int NotAPluginEntry() { return 0; }
