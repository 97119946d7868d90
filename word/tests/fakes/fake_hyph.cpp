// A fake hyphenator library for the proxy and second-engine tests: the classic set, the session
// set, both or neither (chosen when built), each call written to a log the test reads through
// FakeHyphLog. Its marks are not the rules': every character but the last may be broken after.
#include <cstdint>
#include <cstring>
#include <string>

#include "word/api/hyphenator_iface.h"

namespace {

// Entries end with a semicolon and pile up until FakeHyphClearLog, so a test that compares the
// whole log empties it first.
std::string g_log;

// Each variant uses a part of these helpers.
[[maybe_unused]] void Log(const std::string& line) {
    g_log += line;
    g_log += ';';
}

// Null and empty get different words, so the log shows which of the two a proxy passed on.
[[maybe_unused]] std::string Text(const char* text) {
    return text ? (text[0] ? text : "(empty)") : "(none)";
}

// Works on UTF-16 units: each one from 0x80 up gives a question mark, so a character outside the
// basic plane gives two.
[[maybe_unused]] std::string Text(const char16_t* text) {
    if (!text) return "(none)";
    std::string out;
    for (; *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out.empty() ? "(empty)" : out;
}

} // namespace

extern "C" {

// Points into g_log, so the text has to be copied before the next logged call or FakeHyphClearLog
// changes it.
const char* FakeHyphLog() {
    return g_log.c_str();
}

void FakeHyphClearLog() {
    g_log.clear();
}

#if FAKE_CLASSIC
// Not logged, and neither is HyphenatorVersion: a version query leaves no entry among the calls a
// test compares.
uint16_t HyphVer(uint16_t* major, uint16_t* minor, uint16_t* build) {
    *major = 7;
    *minor = 3;
    *build = 1;
    return 0;
}

// Gives 77 where HyphVeltInit gives 78. Later entries carry the handle and so show which of the
// two started the session.
uint16_t HyphInit(uint32_t* handle) {
    Log("HyphInit");
    *handle = 77;
    return 0;
}

uint16_t HyphVeltInit(uint32_t* handle, uint16_t langId, uint16_t uiLangId,
                      const tagHyphInitInfo* info) {
    // Reads through info without a check, so this entry needs a record; HyphInit is the one for
    // callers without it.
    Log("HyphVeltInit " + std::to_string(langId) + " " + std::to_string(uiLangId) + " " +
        std::to_string(info->size) + " " + std::to_string(info->flags) + " " +
        std::to_string(info->breakMode));
    *handle = 78;
    return 0;
}

uint16_t HyphTerminate(uint32_t handle) {
    Log("HyphTerminate " + std::to_string(handle));
    return 0;
}

uint16_t HyphOpenLang(uint32_t handle, uint16_t langId, uint32_t, const char* path) {
    Log("HyphOpenLang " + std::to_string(handle) + " " + std::to_string(langId) + " " + Text(path));
    return 0;
}

uint16_t HyphCloseLang(uint32_t handle, uint16_t langId) {
    Log("HyphCloseLang " + std::to_string(handle) + " " + std::to_string(langId));
    return 0;
}

#if !FAKE_NO_CHECK
uint16_t HyphCheck(uint32_t handle, const char* word, tagHyphResult* result) {
    Log("HyphCheck " + std::to_string(handle) + " " + Text(word));
    std::memset(result, 0, sizeof *result);
    size_t n = std::strlen(word);
    // 39 letters are the longest word taken. The result is already cleared, so a refused word
    // leaves no marks.
    if (n >= 40) return 4;
    // Written as i + 1 < n because n - 1 would wrap for an empty word. For "word" the marks are 1,
    // 1, 1, 0.
    for (size_t i = 0; i + 1 < n; ++i)
        result->breaks[i] = 1;
    result->caseClass = 3;
    return 0;
}
#endif
#endif

#if FAKE_SESSION
uint32_t HyphenatorVersion(HyphenatorInfo* info) {
    info->apiVersion = kHyphApiVersion3;
    // The main version sits in the upper 16 bits, so a classic caller behind the adapter reads 9,
    // with 4 from engineNumber.
    info->engineVersion = 9u << 16;
    info->engineNumber = 4;
    return 0;
}

uint32_t HyphenatorInit(uint64_t* instance, const HyphenatorParams* params) {
    // The top byte of apiVersion is the main version: kHyphApiVersion3 is logged as 3.
    Log("HyphenatorInit " + std::to_string(params->apiVersion >> 24));
    *instance = 0x1234;
    return 0;
}

uint32_t HyphenatorTerminate(uint64_t instance, uint32_t force) {
    Log("HyphenatorTerminate " + std::to_string(instance) + " " + std::to_string(force));
    return 0;
}

uint32_t HyphenatorSetOptions(uint64_t, uint32_t id, uint32_t value) {
    Log("HyphenatorSetOptions " + std::to_string(id) + " " + std::to_string(value));
    return 0;
}

uint32_t HyphenatorGetOptions(uint64_t, uint32_t, uint32_t* value) {
    *value = 0;
    return 0;
}

uint32_t HyphenatorOpenLex(uint64_t instance, const HyphenatorLexIn* lexicon,
                           HyphenatorLexOut* out) {
    Log("HyphenatorOpenLex " + std::to_string(instance) + " " + Text(lexicon->path) + " " +
        std::to_string(lexicon->type) + " " + std::to_string(lexicon->langId));
    // Shows up in the log in decimal, as 85; the instance 0x1234 shows up as 4660.
    out->lexicon = 0x55;
    out->langId = lexicon->langId;
    return 0;
}

uint32_t HyphenatorCloseLex(uint64_t instance, uint64_t lexicon, uint32_t force) {
    Log("HyphenatorCloseLex " + std::to_string(instance) + " " + std::to_string(lexicon) + " " +
        std::to_string(force));
    return 0;
}

uint32_t HyphenatorCheck(uint64_t instance, const HyphenatorCheckIn* in, HyphenatorCheckOut* out) {
    Log("HyphenatorCheck " + std::to_string(instance) + " " + Text(in->word) + " " +
        std::to_string(in->lexiconCount ? in->lexicons[0] : 0));
    size_t n = 0;
    while (in->word[n])
        ++n;
    // The capacity must be larger than the word: four letters need room for five marks.
    if (n >= out->capacity) return 143;
    // Fills the whole capacity and not just the word, so the marks behind the last letter are
    // zeros and never old content.
    for (size_t i = 0; i < out->capacity; ++i)
        out->marks[i] = i + 1 < n ? 1 : 0;
    if (out->text) out->text[0] = 0;
    out->caseClass = 3;
    return 0;
}
#endif

} // extern "C"
