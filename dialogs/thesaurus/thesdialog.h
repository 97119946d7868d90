// The thesaurus dialog of programs outside Office: dialog 101 of the module's resources shows
// the meanings of a word with their synonyms (or antonyms or related words), a replacement
// field, a history of the words looked up and a way back, over synonymer bound through the
// product registry or the thesaurus module's key. Replace hands the replacement to the host.
#pragma once

#include <cstdint>

using ThesaurusReplaceCallback = void (*)(wchar_t* word);

// 0 the dialog ran and was closed; 1 no module handle, the dialog could not be shown, or its
// thesaurus could not be connected (the dialog then closes before it shows); 3 no callback.
// The word (or none) is cut to 259 characters.
uint32_t RunThesaurusDialog(void* owner, const wchar_t* word, ThesaurusReplaceCallback callback);

// Test seam: false runs the ANSI dialog (code page 1251 texts) that a system outside the NT
// family would get; true is the default.
void SetThesaurusWideDialogs(bool wide);
