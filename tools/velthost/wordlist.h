// The user dictionary the host is given: a word list in the "#LID" text form the suite's word
// lists read (a first line "#LID <decimal LANGID>", then a word a line). The host reads it first,
// so that a damaged or foreign list is refused with its line before the speller sees it, and it
// accepts what a person is likely to have written: UTF-8 as well as the store's own forms (code
// page 1251, or UTF-16LE with its mark).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/velthost/textdecode.h"

namespace velthost {

inline constexpr uint16_t kLangRussian = 0x0419;
// The longest word a word list holds, as in the store.
inline constexpr size_t kMaxListWord = 63;

struct WordList {
    uint16_t langId = 0; // from its first line, "#LID 1049"
    std::vector<std::u16string> words;
    TextEncoding encoding = TextEncoding::Auto;
    // Whether the store reads the file as it stands (code page 1251 or UTF-16LE with its mark);
    // a UTF-8 list is handed over as a UTF-16 copy (EncodeWordListUtf16).
    bool storeReadable = false;
};

struct WordListError {
    std::string message; // names the line
};

// language: the one the list must be for (a sublanguage of it will do).
bool ParseWordList(std::string_view bytes, uint16_t language, WordList* out, WordListError* error);

// The list in the store's UTF-16LE form: mark, "#LID <id>", one word a line, CR LF line ends.
std::string EncodeWordListUtf16(const WordList& list);

} // namespace velthost
