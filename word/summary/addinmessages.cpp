// The add-in's failure messages (addinmessages.h). The texts are code page 1251 bytes, each
// beside its Russian text.
#include "word/summary/addinmessages.h"

#include <cstdio>

namespace summarymessages {

namespace {

// "Ошибка программы аннотирования."
constexpr char kProgramErrorText[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC"
                                     "\xFB \xE0\xED\xED\xEE\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xFF.";
// "Не хватает памяти."
constexpr char kNoMemoryText[] = "\xCD\xE5 \xF5\xE2\xE0\xF2\xE0\xE5\xF2 \xEF\xE0\xEC\xFF\xF2\xE8.";
// "Испорчен основной словарь"
constexpr char kMainBrokenText[] = "\xC8\xF1\xEF\xEE\xF0\xF7\xE5\xED \xEE\xF1\xED\xEE\xE2\xED\xEE"
                                   "\xE9 \xF1\xEB\xEE\xE2\xE0\xF0\xFC";
// "Испорчен словарь пользователя"
constexpr char kUserBrokenText[] = "\xC8\xF1\xEF\xEE\xF0\xF7\xE5\xED \xF1\xEB\xEE\xE2\xE0\xF0\xFC "
                                   "\xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFF";
// "Не найден основной словарь"
constexpr char kMainMissingText[] = "\xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED \xEE\xF1\xED\xEE\xE2\xED"
                                    "\xEE\xE9 \xF1\xEB\xEE\xE2\xE0\xF0\xFC";
// "Ошибка защиты документа"
constexpr char kProtectedText[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xE7\xE0\xF9\xE8\xF2\xFB "
                                  "\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
// "Активно окно макрокоманды."
constexpr char kMacroWindowText[] = "\xC0\xEA\xF2\xE8\xE2\xED\xEE \xEE\xEA\xED\xEE "
                                    "\xEC\xE0\xEA\xF0\xEE\xEA\xEE\xEC\xE0\xED\xE4\xFB.";
// "Документ в режиме аннотирования."
constexpr char kSummaryModeText[] = "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2 \xE2 \xF0\xE5\xE6\xE8\xEC"
                                    "\xE5 \xE0\xED\xED\xEE\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xFF.";
// "Аннотируется слишком много документов."
constexpr char kTooManyText[] = "\xC0\xED\xED\xEE\xF2\xE8\xF0\xF3\xE5\xF2\xF1\xFF \xF1\xEB\xE8"
                                "\xF8\xEA\xEE\xEC \xEC\xED\xEE\xE3\xEE "
                                "\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xEE\xE2.";
// "Программа прервана пользователем."
constexpr char kInterruptedText[] = "\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xEF\xF0\xE5\xF0\xE2"
                                    "\xE0\xED\xE0 \xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB"
                                    "\xE5\xEC.";
// "Ошибка Word Basic'а %d."
constexpr char kWordBasicText[] = "\xCE\xF8\xE8\xE1\xEA\xE0 Word Basic'\xE0 %d.";

// A text of the Word error, or none for one the add-in has no text of.
const char* WordErrorText(int16_t wordError) {
    // The returned pointers refer to constant arrays, so the caller frees nothing. These codes are
    // matched as Word errors only: the add-in errors are numbered separately and go through
    // DictionaryText.
    switch (wordError) {
    case kDocumentProtected:
        return kProtectedText;
    case kMacroWindowActive:
        return kMacroWindowText;
    case kInSummaryMode:
        return kSummaryModeText;
    case kTooManyDocuments:
        return kTooManyText;
    case kInterrupted:
        return kInterruptedText;
    // Null sends SummaryErrorText on to the numbered text, so a Word error such as 5 is still
    // reported by its number.
    default:
        return nullptr;
    }
}

// These three texts carry no full stop because SummaryErrorText appends the quoted path and the
// stop. A code added here needs a case in PathForError too, or the caller is told that no path is
// needed and the message shows empty quotes.
const char* DictionaryText(int32_t addInError) {
    switch (addInError) {
    case kMainDictionaryBroken:
        return kMainBrokenText;
    case kUserDictionaryBroken:
        return kUserBrokenText;
    case kMainDictionaryMissing:
        return kMainMissingText;
    default:
        return nullptr;
    }
}

std::string Limited(std::string text) {
    // The limit counts the terminator: 359 bytes pass unchanged, while 360 or more are cut to 359.
    // The cut takes the end of the text, so an overlong path also loses its closing quote and full
    // stop. Code page 1251 has one byte per character, so no letter is split.
    if (text.size() >= kMessageSize) text.resize(kMessageSize - 1);
    return text;
}

} // namespace

// "ВЕЛТ Аннотация"
const char kCaption[] = "\xC2\xC5\xCB\xD2 \xC0\xED\xED\xEE\xF2\xE0\xF6\xE8\xFF";

PathNeeded PathForError(int32_t addInError, int16_t wordError) {
    // Same precedence as in SummaryErrorText: with a Word error set, the dictionary text is not
    // used, so no path has to be read even if the add-in error is 7.
    if (wordError != 0) return PathNeeded::None;
    if (addInError == kMainDictionaryBroken || addInError == kMainDictionaryMissing)
        return PathNeeded::MainDictionary;
    if (addInError == kUserDictionaryBroken) return PathNeeded::UserDictionary;
    return PathNeeded::None;
}

std::string SummaryErrorText(int32_t addInError, int16_t wordError, const std::string& path) {
    if (addInError == 0 && wordError == 0) return {};
    if (wordError == 0) {
        if (addInError == kProgramError) return kProgramErrorText;
        if (addInError == kNoMemory) return kNoMemoryText;
        // For error 8 this gives the user dictionary text, a line break, then the path in quotes
        // and a full stop. Only this branch needs Limited, since the path is the one part of
        // unbounded length.
        if (const char* text = DictionaryText(addInError))
            return Limited(std::string(text) + "\r\n\"" + path + "\".");
    } else if (const char* text = WordErrorText(wordError)) {
        return text;
    }
    char text[64];
    // The fixed part takes 21 bytes and an int16_t at most 6 ("-32768"), so 28 with the terminator
    // fit in the 64.
    std::snprintf(text, sizeof(text), kWordBasicText, static_cast<int>(wordError));
    return text;
}

} // namespace summarymessages
