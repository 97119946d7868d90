// What the engines that open a dictionary container share: whether it holds a section, and its
// main ("VOCW") and common ("COMM") vocabularies made through the language object's vocabulary
// factory.
#pragma once

#include <cstdint>

#include "base/errors.h"

class CVELT_IStorage;
class CVELT_IUnknown;
class CVELT_IVoc;

// Whether the container holds the section, as a file or as a nested container.
bool HasSection(CVELT_IStorage* storage, const char* name);

// The main and common vocabularies of the container, each made by a vocabulary factory that the
// language object hands out (component 16), opened with the flags: both into vocs, or none and
// the first error.
tagVELTErrorCode OpenDictionaryVocabularies(CVELT_IUnknown* language, CVELT_IStorage* storage,
                                            int32_t flags, CVELT_IVoc* vocs[2]);
