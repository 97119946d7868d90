// The user-dictionary manager's environment in the library, set at load and cleared at unload
// (pointers only: nothing that needs the heap happens under the loader lock).
#pragma once

void InstallVocMaster(void* module);
void RemoveVocMaster();
