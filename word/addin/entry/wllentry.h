// The entries of a Word add-in library, which each add-in's library target compiles itself (with
// its own .def exporting `wdAutoOpen` and `wdAutoRemove` by name): the library entry point's work
// and Word's two add-in entries, each over the add-in's `GetAddInApp`.
#pragma once

#include <cstdint>

// The reasons of the library entry point, with Windows' values.
namespace wllreason {
inline constexpr uint32_t ProcessDetach = 0;
inline constexpr uint32_t ProcessAttach = 1;
inline constexpr uint32_t ThreadAttach = 2;
inline constexpr uint32_t ThreadDetach = 3;
} // namespace wllreason

// What the entry point does for a reason: on process attach it stores the instance in the
// application object and answers its OnProcessAttach, on process detach its OnProcessDetach;
// thread events answer 1 and touch nothing. 0 without an application object. Under the loader
// lock: it runs no Word command and loads nothing.
int32_t WllEntryPoint(void* instance, uint32_t reason);

extern "C" {
// Word's entries, plain C functions bound by name. 0 without an application object.
int32_t wdAutoOpen(uint16_t addInId);
int32_t wdAutoRemove();
}
