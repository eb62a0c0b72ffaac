#pragma once
// For the targets whose every input opens SQLite databases: AddressSanitizer holds freed memory
// back (256 MB by default) to catch late uses, and each input frees a few hundred kilobytes of
// SQLite's, so until that much is held every input runs on fresh pages, and faulting them in was
// most of its time. 16 MB still holds what dozens of inputs freed. Included by one source of
// the target only; ASAN_OPTIONS in the environment still wins.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
