/*
 * Answers two sets of C entry points for a spelling engine out of plain text dictionary files, so
 * that callers can be tried against known words, suggestions and failures. The classic set takes
 * byte strings and the session set UTF-16, which is narrowed to code page 1251; both then run
 * through the same helpers on a Session. A caller starts a session, opens lexicons in it, passes
 * their handles to the check calls and ends the session, and the handle from the start call is
 * looked up again on each later call that uses it. Calls leave a line in a shared log, which with
 * the live sessions and the init failure switch is process-wide state that FakeEngineReset puts
 * back between runs. The table near the end pairs each entry's plain name with its function.
 */
#include "engines/speller/bridge/tests/fakes/fake_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "engines/speller/api/spellrecords.h"

namespace {

// Session-set words are converted to this code page and compared byte for byte with the dictionary
// lines, so dictionary files with non-ASCII words must be saved in it to match.
constexpr uint32_t kCp = 1251;
// The built-in lists are numbered from here: +0 is the change-once list, +1 the change-always list
// and +2 the ignore list.
constexpr uint64_t kBuiltinBase = 0x7100;
// The bases lie apart because CheckWord and Fake_SpellerCloseLex try a handle in both the main and
// the user map. Counting up from 0x5000, 4096 main lexicons fit in one session before the numbers
// reach kUserBase.
constexpr uint64_t kMainBase = 0x5000;
constexpr uint64_t kUserBase = 0x6000;
// Suggestions handed out per call. Kept small, so a word with four or more needs a SuggestMore
// call to get the rest.
constexpr size_t kPage = 3;

#ifdef VELT_FAKE_FAIL_INIT
// With this macro defined the failure is there from the start, and FakeEngineReset leaves the
// switch alone; only FakeEngineSetFailInit can change it.
bool failInit = true;
#else
bool failInit = false;
#endif

// Words count as correct, while the keys of suggestions do not: a misspelling that has suggestions
// is still unknown unless it is also listed as a word.
struct Dictionary {
    std::set<std::string> words;
    std::map<std::string, std::vector<std::string>> suggestions;
};

struct Session {
    std::map<uint64_t, Dictionary> mains;
    std::map<uint64_t, std::set<std::string>> users;
    std::set<std::string> ignore;
    // Indexed 0 and 1, matching both the kind argument of Fake_SpellerAddChangeUdr and a built-in
    // handle's distance from kBuiltinBase.
    std::map<std::string, std::string> change[2]; // once, always
    uint32_t options = 0;
    // The word that the last suggestion call was about, and below it how many of its suggestions
    // have been passed over. Together they let SuggestMore go on where the previous page stopped.
    std::string suggestWord;
    size_t cursor = 0;
    // Handles only count up, so one that was closed is not given out again within the session.
    // Each new session starts from the same bases, which keeps the handle numbers in the log
    // predictable.
    uint64_t nextMain = kMainBase;
    uint64_t nextUser = kUserBase;
};

// Registry of the live sessions, built on first use so that it does not depend on the order in
// which static objects are set up.
std::set<Session*>& Sessions() {
    static std::set<Session*> sessions;
    return sessions;
}

// The handle is the Session's address. It is compared with the registered addresses before
// anything reads through it, so zero or an ended session's handle gives null instead of a read of
// freed memory.
Session* Find(uint64_t handle) {
    auto* session = reinterpret_cast<Session*>(handle);
    return Sessions().count(session) ? session : nullptr;
}

std::string Narrow(const char16_t* text, size_t length) {
    // Leaves two bytes per UTF-16 unit and one for a terminator; the resize below then cuts the
    // string to what was converted.
    std::string out(length * 2 + 1, '\0');
    const int64_t n = UnicodeToAnsiN(out.data(), text, out.size(), length, kCp);
    // On a negative result the bytes written up to the first NUL are kept. The buffer starts out
    // zeroed, so strlen has an end to find.
    out.resize(n < 0 ? std::strlen(out.c_str()) : static_cast<size_t>(n));
    return out;
}

std::u16string Widen(const std::string& text) {
    std::u16string out(text.size() + 1, u'\0');
    const int64_t n = AnsiToUnicodeN(out.data(), text.data(), out.size(), text.size(), kCp);
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// Paths go through codepage::Ansi rather than kCp, since the result names a file and is not
// compared with dictionary words. A null path or a failed conversion gives an empty string, which
// ReadDictionary then fails to open.
std::string PathOfWide(const char16_t* path) {
    size_t length = 0;
    while (path && path[length])
        ++length;
    std::string out(length * 2 + 1, '\0');
    const int64_t n = UnicodeToAnsiN(out.data(), path, out.size(), length, codepage::Ansi);
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// Reads one entry per line. A line without a colon is a correct word; "teh:the,ten" gives the
// suggestions "the" and "ten" for "teh" without making "teh" correct. Returns false only when the
// file cannot be opened, so an empty file is a valid empty dictionary.
bool ReadDictionary(const std::string& path, Dictionary* dictionary) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        // Binary mode keeps the carriage return of CRLF files, and left in place it would become
        // part of the word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            dictionary->words.insert(line);
            continue;
        }
        // A second line for the same word adds to its list instead of replacing it.
        std::vector<std::string>& list = dictionary->suggestions[line.substr(0, colon)];
        size_t at = colon + 1;
        // After the last piece, end is line.size() and at becomes one more, which ends the loop.
        // Empty pieces, as in "teh:the,,ten" or "teh:", are skipped.
        while (at <= line.size()) {
            const size_t comma = line.find(',', at);
            const size_t end = comma == std::string::npos ? line.size() : comma;
            if (end > at) list.push_back(line.substr(at, end - at));
            at = end + 1;
        }
    }
    return true;
}

void Log(const std::string& line) {
    FakeEngineAppendLog(line);
}

// 0 correct, 1 unknown, 2/3 a change list's replacement.
uint32_t CheckWord(Session* session, const std::string& word, const uint64_t* lexicons,
                   size_t count, std::string* replacement) {
    // The change lists come before the ignore list and the lexicons, so a word with a replacement
    // is reported even when a dictionary holds it. If both change lists have the word, the once
    // list wins.
    for (int list = 0; list < 2; ++list) {
        auto found = session->change[list].find(word);
        if (found != session->change[list].end()) {
            *replacement = found->second;
            return list == 0 ? checkstatus::ChangeOnce : checkstatus::ChangeAlways;
        }
    }
    if (session->ignore.count(word)) return 0;
    // Only the lexicons the caller passes are searched, not all those open in the session. A
    // handle found in neither map is passed over without an error.
    for (size_t i = 0; i < count; ++i) {
        auto main = session->mains.find(lexicons[i]);
        if (main != session->mains.end() && main->second.words.count(word)) return 0;
        auto user = session->users.find(lexicons[i]);
        if (user != session->users.end() && user->second.count(word)) return 0;
    }
    return checkstatus::Unknown;
}

// The next page of suggestions for the word.
std::vector<std::string> NextPage(Session* session, const std::string& word, bool first,
                                  const uint64_t* lexicons, size_t count) {
    // A Suggest call starts over even for the same word, and SuggestMore for a different word acts
    // like a first call, so the cursor never carries over from one word to another.
    if (first || session->suggestWord != word) {
        session->suggestWord = word;
        session->cursor = 0;
    }
    // The full list is gathered again on each call and the cursor indexes into it, so successive
    // pages line up only if the caller passes the same lexicons in the same order.
    std::vector<std::string> all;
    for (size_t i = 0; i < count; ++i) {
        auto main = session->mains.find(lexicons[i]);
        if (main == session->mains.end()) continue;
        auto found = main->second.suggestions.find(word);
        if (found != main->second.suggestions.end()) {
            all.insert(all.end(), found->second.begin(), found->second.end());
        }
    }
    std::vector<std::string> page;
    // With seven suggestions the calls give three, three and one; the next finds the cursor at the
    // end and returns an empty page, which the check entries report as NoMore.
    while (session->cursor < all.size() && page.size() < kPage)
        page.push_back(all[session->cursor++]);
    return page;
}

// The ignore list answers to two handles, the classic set's constant and the session set's
// built-in number. Any other handle must be that of an open user lexicon, or the result is null.
std::set<std::string>* ListOf(Session* session, uint64_t handle) {
    if (handle == kUdrIgnoreAlways || handle == kBuiltinBase + 2) return &session->ignore;
    auto user = session->users.find(handle);
    return user == session->users.end() ? nullptr : &user->second;
}

// A list's words from the first on.
std::vector<std::string> WordsFrom(const std::set<std::string>& list, size_t first) {
    std::vector<std::string> words;
    size_t index = 0;
    for (const std::string& word : list) {
        if (index++ >= first) words.push_back(word);
    }
    return words;
}

// Texts into a result's NUL-separated buffer with the closing empty text, as many as fit (and,
// with a room limit, no more than that); the count written and the units used, closing one
// included.
template <class Ch>
void FillStrings(Ch* strings, uint32_t size, const std::vector<std::basic_string<Ch>>& texts,
                 uint32_t room, uint32_t* count, uint32_t* used) {
    *count = 0;
    uint32_t at = 0;
    for (const std::basic_string<Ch>& text : texts) {
        // The 2 is for the text's own terminator and the closing empty text. With size 8, "cat"
        // needs 5 units and fits, moving at to 4; "dog" would then need 4 + 5 = 9, so the loop
        // stops with one text and used is 5.
        if (at + text.size() + 2 > size || *count >= room) break;
        std::memcpy(strings + at, text.c_str(), (text.size() + 1) * sizeof(Ch));
        at += static_cast<uint32_t>(text.size() + 1);
        ++*count;
    }
    // Each text accepted above left a unit free for this one, so the test fails only for a buffer
    // of size zero.
    if (size > at) strings[at] = 0;
    *used = at + 1;
}

std::vector<std::u16string> WidenAll(const std::vector<std::string>& texts) {
    std::vector<std::u16string> wide;
    for (const std::string& text : texts)
        wide.push_back(Widen(text));
    return wide;
}

// What both sets' entries do alike; each answers true on success.
bool StartSession(uint64_t* handle) {
    // The handle is cleared before the failure switch is looked at, so a caller whose start fails
    // is left with zero, which Find does not accept.
    if (!handle) return false;
    *handle = 0;
    if (failInit) return false;
    auto* session = new Session;
    Sessions().insert(session);
    *handle = reinterpret_cast<uint64_t>(session);
    return true;
}

bool EndSession(uint64_t handle) {
    Session* session = Find(handle);
    if (!session) return false;
    // Taken out of the registry before it is freed, so a second end call with the same handle
    // fails in Find.
    Sessions().erase(session);
    delete session;
    return true;
}

bool SetOptions(uint64_t handle, uint32_t bits) {
    Session* session = Find(handle);
    if (!session) return false;
    session->options = bits;
    return true;
}

// Adds (or with add false deletes) the word in the list the handle names.
bool ListWord(uint64_t handle, uint64_t list, const std::string& word, bool add) {
    Session* session = Find(handle);
    std::set<std::string>* words = session ? ListOf(session, list) : nullptr;
    if (!words) return false;
    if (add) {
        // Adding a word that is already there still succeeds, whereas deleting one that is absent
        // is reported as a failure below.
        words->insert(word);
        return true;
    }
    return words->erase(word) != 0;
}

bool ListSize(uint64_t handle, uint64_t list, uint32_t* count) {
    Session* session = Find(handle);
    std::set<std::string>* words = session ? ListOf(session, list) : nullptr;
    if (!words || !count) return false;
    *count = static_cast<uint32_t>(words->size());
    return true;
}

std::string NarrowText(const char16_t* text) {
    size_t length = 0;
    // A null text counts as empty here, which lets the entries log the call first and refuse the
    // null afterwards.
    while (text && text[length])
        ++length;
    return Narrow(text, length);
}

} // namespace

// ---- the classic set ----

extern "C" uint16_t Fake_SpellVer(uint16_t* version, uint16_t* engineId, uint16_t* type) {
    Log("SpellVer");
    if (version) *version = 286;
    if (engineId) *engineId = 99;
    if (type) *type = 0;
    return 0;
}

extern "C" uint16_t Fake_SpellInit(uint64_t* speller, const SpellSpecialChars*) {
    Log("SpellInit");
    return StartSession(speller) ? 0 : 2;
}

extern "C" uint16_t Fake_SpellOptions(uint64_t speller, uint32_t bits) {
    Log("SpellOptions:" + std::to_string(bits));
    return SetOptions(speller, bits) ? 0 : 0x8100;
}

// The text is taken whole as one word, with no splitting, so an error spans the full input length
// from position 0. Calls with a bad handle or null arguments return before the log line is
// written.
extern "C" uint16_t Fake_SpellCheck(uint64_t speller, uint16_t command,
                                    const SpellCheckInput* input, SpellCheckResult* result) {
    Session* session = Find(speller);
    if (!session || !input || !result) return 0x8100;
    const std::string word(input->text, input->textLength);
    Log("SpellCheck:" + std::to_string(command) + ":" + std::to_string(input->mainCount) + ":" +
        std::to_string(input->userCount) + ":" + std::to_string(input->state) + ":" + word);
    // Main lexicons go first so that the suggestion branch can pass the same array with mainCount
    // and look at those alone, while verifying looks at both kinds.
    std::vector<uint64_t> lexicons(input->mainList, input->mainList + input->mainCount);
    lexicons.insert(lexicons.end(), input->userList, input->userList + input->userCount);
    result->count = 0;
    result->used = 0;
    std::vector<std::string> texts;
    if (command == spellcmd::VerifyBuffer) {
        std::string replacement;
        result->status = static_cast<uint16_t>(
            CheckWord(session, word, lexicons.data(), lexicons.size(), &replacement));
        result->errorPosition = 0;
        result->errorLength = result->status ? input->textLength : 0;
        // A change entry with an empty replacement still sets the status but adds no text, so the
        // count stays 0.
        if (!replacement.empty()) texts.push_back(replacement);
    } else if (command == spellcmd::Suggest || command == spellcmd::SuggestMore) {
        texts = NextPage(session, word, command == spellcmd::Suggest, lexicons.data(),
                         input->mainCount);
        result->status = texts.empty() ? checkstatus::NoMore : 0;
    } else {
        return 0x8500;
    }
    uint32_t count = 0;
    uint32_t used = 0;
    // The room limit of 0xFFFF keeps the count within the 16-bit field it is cast to.
    FillStrings(result->strings, result->size, texts, 0xFFFF, &count, &used);
    result->count = static_cast<uint16_t>(count);
    // FillStrings counts the closing unit even when there are no texts, so used is set back to 0
    // here. The list entries below keep that count and report 1 for an empty list.
    result->used = count ? static_cast<uint16_t>(used) : 0;
    return 0;
}

extern "C" uint16_t Fake_SpellTerminate(uint64_t speller, int32_t force) {
    Log("SpellTerminate:" + std::to_string(force));
    return EndSession(speller) ? 0 : 0x8100;
}

// The path is ignored and no file is opened, so the answer is the same for any path.
extern "C" uint16_t Fake_SpellVerifyMdr(const char*, uint16_t, uint16_t* language) {
    Log("SpellVerifyMdr");
    if (language) *language = 1049;
    return 0;
}

extern "C" uint16_t Fake_SpellOpenMdr(uint64_t speller, const char* path, const char*, int32_t,
                                      int32_t, uint16_t language, SpellMdrRecord* record) {
    Log(std::string("SpellOpenMdr:") + (path ? path : ""));
    Session* session = Find(speller);
    if (!session || !path || !record) return 0x8100;
    Dictionary dictionary;
    // The handle is taken only after the file has been read, so a failed open uses up no number
    // and leaves the record untouched.
    if (!ReadDictionary(path, &dictionary)) return 3;
    const uint64_t handle = session->nextMain++;
    session->mains[handle] = std::move(dictionary);
    record->handle = handle;
    record->language = language;
    record->exclusion = 0;
    return 0;
}

extern "C" uint16_t Fake_SpellOpenUdr(uint64_t speller, const char* path, int32_t create, uint16_t,
                                      uint64_t* udr, uint32_t* readOnly) {
    Log(std::string("SpellOpenUdr:") + (path ? path : "") + ":" + std::to_string(create));
    Session* session = Find(speller);
    if (!session || !path || !udr) return 0x8100;
    Dictionary dictionary;
    // With create set, a missing file gives an empty list held in the session; nothing is written
    // to disk. Only the plain words are kept, and suggestion lines in a user file are dropped.
    if (!ReadDictionary(path, &dictionary) && !create) return 4;
    const uint64_t handle = session->nextUser++;
    session->users[handle] = dictionary.words;
    *udr = handle;
    // A file whose name says so stands for one the engine can only read.
    if (readOnly) *readOnly = std::string(path).find(".readonly") != std::string::npos ? 1 : 0;
    return 0;
}

extern "C" uint16_t Fake_SpellAddUdr(uint64_t speller, uint64_t udr, const char* word) {
    Log("SpellAddUdr:" + std::to_string(udr) + ":" + (word ? word : ""));
    return word && ListWord(speller, udr, word, true) ? 0 : 0x8400;
}

extern "C" uint16_t Fake_SpellAddChangeUdr(uint64_t speller, uint64_t udr, const char* word,
                                           const char* replacement) {
    Log("SpellAddChangeUdr:" + std::to_string(udr) + ":" + (word ? word : ""));
    Session* session = Find(speller);
    if (!session || !word || !replacement) return 0x8400;
    if (udr != kUdrChangeOnce && udr != kUdrChangeAlways) return 0x8400;
    // Adding a word again replaces its earlier replacement in that list.
    session->change[udr == kUdrChangeOnce ? 0 : 1][word] = replacement;
    return 0;
}

extern "C" uint16_t Fake_SpellDelUdr(uint64_t speller, uint64_t udr, const char* word) {
    Log("SpellDelUdr:" + std::to_string(udr) + ":" + (word ? word : ""));
    return word && ListWord(speller, udr, word, false) ? 0 : 0x8400;
}

extern "C" uint16_t Fake_SpellClearUdr(uint64_t speller, uint64_t udr) {
    Log("SpellClearUdr:" + std::to_string(udr));
    Session* session = Find(speller);
    std::set<std::string>* list = session ? ListOf(session, udr) : nullptr;
    if (!list) return 0x8400;
    list->clear();
    return 0;
}

extern "C" uint16_t Fake_SpellGetSizeUdr(uint64_t speller, uint64_t udr, uint32_t* count) {
    Log("SpellGetSizeUdr:" + std::to_string(udr));
    return ListSize(speller, udr, count) ? 0 : 0x8400;
}

extern "C" uint16_t Fake_SpellGetListUdr(uint64_t speller, uint64_t udr, uint16_t first,
                                         SpellCheckResult* result) {
    Log("SpellGetListUdr:" + std::to_string(udr));
    Session* session = Find(speller);
    std::set<std::string>* list = session ? ListOf(session, udr) : nullptr;
    if (!list || !result) return 0x8400;
    uint32_t count = 0;
    uint32_t used = 0;
    FillStrings(result->strings, result->size, WordsFrom(*list, first), 0xFFFF, &count, &used);
    result->count = static_cast<uint16_t>(count);
    result->used = static_cast<uint16_t>(used);
    result->status = 0;
    return 0;
}

extern "C" uint16_t Fake_SpellCloseMdr(uint64_t speller, const SpellMdrRecord* record) {
    Log("SpellCloseMdr");
    Session* session = Find(speller);
    // The erase count does the check: closing a handle that is not open, or closing one twice,
    // removes nothing and gives the error.
    if (!session || !record || !session->mains.erase(record->handle)) return 0x8300;
    return 0;
}

extern "C" uint16_t Fake_SpellCloseUdr(uint64_t speller, uint64_t udr, int32_t) {
    Log("SpellCloseUdr:" + std::to_string(udr));
    Session* session = Find(speller);
    if (!session || !session->users.erase(udr)) return 0x8400;
    return 0;
}

// ---- the session set ----

extern "C" uint32_t Fake_SpellerVersion(SpellerVersionInfo* info) {
    Log("SpellerVersion");
    if (info) info->interfaceVersion = kSpellerInterfaceVersion;
    return 0;
}

extern "C" uint32_t Fake_SpellerInit(uint64_t* session, const SpellerInitParams* params) {
    Log("SpellerInit:" + std::to_string(params ? params->version : 0));
    return StartSession(session) ? 0 : 2;
}

extern "C" uint32_t Fake_SpellerTerminate(uint64_t handle, int32_t force) {
    Log("SpellerTerminate:" + std::to_string(force));
    return EndSession(handle) ? 0 : 129;
}

// The id is only logged. There is one options value per session, and Fake_SpellerGetOptions
// returns the last one set whichever id it is asked for.
extern "C" uint32_t Fake_SpellerSetOptions(uint64_t handle, uint32_t id, uint32_t value) {
    Log("SpellerSetOptions:" + std::to_string(id) + ":" + std::to_string(value));
    return SetOptions(handle, value) ? 0 : 129;
}

extern "C" uint32_t Fake_SpellerGetOptions(uint64_t handle, uint32_t, uint32_t* value) {
    Session* session = Find(handle);
    if (!session || !value) return 129;
    *value = session->options;
    return 0;
}

// One entry opens both kinds: kLexMain needs a readable file, and every other type is opened as a
// user lexicon, which may start empty when create is set. The language is filled in only for a
// main lexicon.
extern "C" uint32_t Fake_SpellerOpenLex(uint64_t handle, const SpellerLexInfo* info,
                                        SpellerLexRecord* record) {
    Session* session = Find(handle);
    if (!session || !info || !record) return 129;
    const std::string path = PathOfWide(info->path);
    Log("SpellerOpenLex:" + std::to_string(info->type) + ":" + path + ":" +
        std::to_string(info->create));
    Dictionary dictionary;
    const bool read = ReadDictionary(path, &dictionary);
    if (info->type == kLexMain) {
        if (!read) return 3;
        record->handle = session->nextMain++;
        record->language = info->language;
        session->mains[record->handle] = std::move(dictionary);
        return 0;
    }
    if (!read && !info->create) return 4;
    record->handle = session->nextUser++;
    session->users[record->handle] = dictionary.words;
    return 0;
}

extern "C" uint32_t Fake_SpellerCloseLex(uint64_t handle, uint64_t lexicon, int32_t) {
    Log("SpellerCloseLex:" + std::to_string(lexicon));
    Session* session = Find(handle);
    if (!session) return 129;
    // The caller does not say which kind of lexicon it is closing, so the main map is tried first
    // and the user map only if nothing was removed there.
    if (!session->mains.erase(lexicon) && !session->users.erase(lexicon)) return 131;
    return 0;
}

extern "C" uint32_t Fake_SpellerCheck(uint64_t handle, uint32_t command,
                                      const SpellerCheckInput* input, SpellerCheckResult* result) {
    Session* session = Find(handle);
    if (!session || !input || !result) return 129;
    const std::string word = Narrow(input->text, input->textLength);
    Log("SpellerCheck:" + std::to_string(command) + ":" + std::to_string(input->lexiconCount) +
        ":" + std::to_string(input->state) + ":" + word);
    result->count = 0;
    result->used = 0;
    std::vector<std::string> texts;
    if (command == spellcmd::VerifyBuffer) {
        std::string replacement;
        result->status =
            CheckWord(session, word, input->lexicons, input->lexiconCount, &replacement);
        result->errorPosition = 0;
        result->errorLength = result->status ? static_cast<uint32_t>(input->textLength) : 0;
        if (!replacement.empty()) texts.push_back(replacement);
    } else if (command == spellcmd::Suggest || command == spellcmd::SuggestMore) {
        texts = NextPage(session, word, command == spellcmd::Suggest, input->lexicons,
                         input->lexiconCount);
        result->status = texts.empty() ? checkstatus::NoMore : 0;
    } else {
        return 133;
    }
    uint32_t used = 0;
    // The room limit is listSize, so the count never exceeds the records that the loop below fills
    // in.
    FillStrings(result->strings, result->size, WidenAll(texts), result->listSize, &result->count,
                &used);
    const char16_t* text = result->strings;
    // Each record points into the caller's strings buffer, so it is good only as long as that
    // buffer is. For "the" and "ten" the records point at units 0 and 4: the inner loop stops at
    // the terminator and the step after it moves to the next text.
    for (uint32_t i = 0; result->list && i < result->count; ++i) {
        result->list[i] = {text, 0, static_cast<uint32_t>(input->textLength), 70};
        while (*text)
            ++text;
        ++text;
    }
    result->used = result->count ? used : 0;
    return 0;
}

extern "C" uint32_t Fake_SpellerAddUdr(uint64_t handle, uint64_t lexicon, const char16_t* word) {
    const std::string narrow = NarrowText(word);
    Log("SpellerAddUdr:" + std::to_string(lexicon) + ":" + narrow);
    return word && ListWord(handle, lexicon, narrow, true) ? 0 : 132;
}

extern "C" uint32_t Fake_SpellerAddChangeUdr(uint64_t handle, uint32_t kind, const char16_t* word,
                                             const char16_t* replacement) {
    size_t length = 0;
    while (word && word[length])
        ++length;
    size_t replacementLength = 0;
    while (replacement && replacement[replacementLength])
        ++replacementLength;
    Log("SpellerAddChangeUdr:" + std::to_string(kind) + ":" + Narrow(word, length));
    Session* session = Find(handle);
    // The kind is checked before it is used as an index, since change has just two maps.
    if (!session || !word || !replacement || kind > 1) return 132;
    session->change[kind][Narrow(word, length)] = Narrow(replacement, replacementLength);
    return 0;
}

extern "C" uint64_t Fake_SpellerBuiltinUdr(uint64_t handle, uint32_t kind) {
    Log("SpellerBuiltinUdr:" + std::to_string(kind));
    // Kinds 0, 1 and 2 give 0x7100, 0x7101 and 0x7102; a bad session or a higher kind gives 0,
    // which is no list's number.
    return Find(handle) && kind < 3 ? kBuiltinBase + kind : 0;
}

extern "C" uint32_t Fake_SpellerClearUdr(uint64_t handle, uint64_t lexicon) {
    Log("SpellerClearUdr:" + std::to_string(lexicon));
    Session* session = Find(handle);
    if (!session) return 129;
    // ListOf hands out sets of words and the change lists are maps, so these two handles are dealt
    // with first. The subtraction gives the index, 0 for once and 1 for always.
    if (lexicon == kBuiltinBase || lexicon == kBuiltinBase + 1) {
        session->change[lexicon - kBuiltinBase].clear();
        return 0;
    }
    std::set<std::string>* list = ListOf(session, lexicon);
    if (!list) return 132;
    list->clear();
    return 0;
}

extern "C" uint32_t Fake_SpellerDelUdr(uint64_t handle, uint64_t lexicon, const char16_t* word) {
    const std::string narrow = NarrowText(word);
    Log("SpellerDelUdr:" + std::to_string(lexicon) + ":" + narrow);
    return word && ListWord(handle, lexicon, narrow, false) ? 0 : 132;
}

extern "C" uint32_t Fake_SpellerGetListUdr(uint64_t handle, uint64_t lexicon, uint32_t first,
                                           SpellerCheckResult* result) {
    Log("SpellerGetListUdr:" + std::to_string(lexicon));
    Session* session = Find(handle);
    std::set<std::string>* list = session ? ListOf(session, lexicon) : nullptr;
    if (!list || !result) return 132;
    FillStrings(result->strings, result->size, WidenAll(WordsFrom(*list, first)), 0xFFFFFFFF,
                &result->count, &result->used);
    result->status = 0;
    return 0;
}

extern "C" uint32_t Fake_SpellerGetSizeUdr(uint64_t handle, uint64_t lexicon, uint32_t* count) {
    Log("SpellerGetSizeUdr:" + std::to_string(lexicon));
    return ListSize(handle, lexicon, count) ? 0 : 132;
}

namespace {

// Puts the name without its Fake_ prefix beside the function's address, so callers look up the
// plain entry name.
#define FAKE_EXPORT(name)                                                                          \
    { #name, reinterpret_cast < VeltProc>(&Fake_##name) }

// An entry is reachable through FakeEngineExports only if it has a row here. Casting to VeltProc
// drops the signature, so the caller must cast back to the exact type before calling.
const FakeEngineExport kExports[] = {
    FAKE_EXPORT(SpellVer),          FAKE_EXPORT(SpellInit),
    FAKE_EXPORT(SpellOptions),      FAKE_EXPORT(SpellCheck),
    FAKE_EXPORT(SpellTerminate),    FAKE_EXPORT(SpellVerifyMdr),
    FAKE_EXPORT(SpellOpenMdr),      FAKE_EXPORT(SpellOpenUdr),
    FAKE_EXPORT(SpellAddUdr),       FAKE_EXPORT(SpellAddChangeUdr),
    FAKE_EXPORT(SpellDelUdr),       FAKE_EXPORT(SpellClearUdr),
    FAKE_EXPORT(SpellGetSizeUdr),   FAKE_EXPORT(SpellGetListUdr),
    FAKE_EXPORT(SpellCloseMdr),     FAKE_EXPORT(SpellCloseUdr),
    FAKE_EXPORT(SpellerVersion),    FAKE_EXPORT(SpellerInit),
    FAKE_EXPORT(SpellerTerminate),  FAKE_EXPORT(SpellerSetOptions),
    FAKE_EXPORT(SpellerGetOptions), FAKE_EXPORT(SpellerOpenLex),
    FAKE_EXPORT(SpellerCloseLex),   FAKE_EXPORT(SpellerCheck),
    FAKE_EXPORT(SpellerAddUdr),     FAKE_EXPORT(SpellerAddChangeUdr),
    FAKE_EXPORT(SpellerDelUdr),     FAKE_EXPORT(SpellerClearUdr),
    FAKE_EXPORT(SpellerGetSizeUdr), FAKE_EXPORT(SpellerGetListUdr),
    FAKE_EXPORT(SpellerBuiltinUdr),
};

} // namespace

// The table is static, so the pointer stays good for the life of the program; count must not be
// null.
const FakeEngineExport* FakeEngineExports(size_t* count) {
    *count = sizeof kExports / sizeof kExports[0];
    return kExports;
}

std::string& FakeEngineLog() {
    static std::string log;
    return log;
}

// Asked again for each log line, so a changed environment variable takes effect from the next one.
// A null result means the log is kept in memory only.
const char* (*logPathSource)() = [] {
    return static_cast<const char*>(std::getenv("VELT_FAKE_ENGINE_LOG"));
};

// The source is called without a check, so it must not be null itself, though it may return null.
void FakeEngineSetLogPathSource(const char* (*source)()) {
    logPathSource = source;
}

void FakeEngineAppendLog(const std::string& line) {
    FakeEngineLog() += line + "\n";
    if (const char* path = logPathSource()) {
        // Opened for append and closed again for each line, so the file is up to date after each
        // call and lines from several processes can gather in it. A file that cannot be opened is
        // skipped, and the line in memory remains.
        if (std::FILE* file = std::fopen(path, "ab")) {
            std::fprintf(file, "%s\n", line.c_str());
            std::fclose(file);
        }
    }
}

// Frees sessions the caller left open and makes their handles unknown to Find. Only the log in
// memory is emptied; a log file keeps its lines, and the log path source stays as set.
void FakeEngineReset() {
    FakeEngineLog().clear();
    for (Session* session : Sessions())
        delete session;
    Sessions().clear();
#ifndef VELT_FAKE_FAIL_INIT
    failInit = false;
#endif
}

void FakeEngineSetFailInit(bool fail) {
    failInit = fail;
}

// Counts sessions started and not yet ended, so a value above zero after the caller has finished
// shows a missing terminate call. Read it before FakeEngineReset, which brings it to zero.
int FakeEngineLiveSessions() {
    return static_cast<int>(Sessions().size());
}
