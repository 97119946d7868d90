// Throughput of spellbridge's check entries over the real engine, against the engine alone: the
// speller's portable code (its exports, linked in) stands behind the bridge as spellcore.dll does
// in Office, over ru.lex (VELT_RU_LEX, or build/data/ru.lex). Both sets check velthost --bench's
// generated text in the host's buffers, resuming after each reported word as the host does, so
// the ratio of the lines is the bridge's own cost; the flagged counts must agree. The text is
// real Russian in its own order, as a user's: the MyThes thesaurus of the Debian package
// mythes-ru that the build reads (VELT_BENCH_TEXT names another text), its first `words`
// running words.
//
//   bridge_bench [words] [rounds]    (default 100000 words, 5 rounds; the best round counts)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "engines/speller/api/exports.h"
#include "engines/locator/api/syslibrary.h"
#include "engines/speller/spellbridge/bridgeentries.h"
#include "tools/velthost/textdecode.h"
#include "tools/velthost/textscan.h"

namespace {

// This path is a key, not a file this program opens: ReadToolEngine hands it to the bridge and
// LoadLinked accepts exactly this string. Change it here and both sides follow; write it out
// anywhere else and the load is refused.
constexpr char kEnginePath[] = "C:\\velt\\spellcore.dll";

// A variable that is set but empty counts as unset. main and BenchConfig both take the path from
// here, so the engine alone and the bridge check against the same dictionary.
std::string DictionaryPath() {
    const char* path = std::getenv("VELT_RU_LEX");
    return path && path[0] ? path : VELT_RU_LEX;
}

// The engine "library": the speller's exports linked into this program, by name.
class LinkedEngine : public CSYS_ILibrary {
public:
    // No module is loaded, so the object's own address serves as the handle.
    VeltModule GetHandle() override { return this; }
    VeltProc GetProc(const char* name) override {
        // Built once, on the first call. The macro makes the key from the function's own name, so
        // key and address cannot drift apart, and `::` picks the global function. A new engine
        // export must be added here before it can be found by name.
        static const std::map<std::string, VeltProc> kExports = {
#define VELT_EXPORT_ENTRY(f) {#f, reinterpret_cast<VeltProc>(&::f)}
            VELT_EXPORT_ENTRY(SpellVer),          VELT_EXPORT_ENTRY(SpellInit),
            VELT_EXPORT_ENTRY(SpellOptions),      VELT_EXPORT_ENTRY(SpellCheck),
            VELT_EXPORT_ENTRY(SpellTerminate),    VELT_EXPORT_ENTRY(SpellVerifyMdr),
            VELT_EXPORT_ENTRY(SpellOpenMdr),      VELT_EXPORT_ENTRY(SpellOpenUdr),
            VELT_EXPORT_ENTRY(SpellAddUdr),       VELT_EXPORT_ENTRY(SpellAddChangeUdr),
            VELT_EXPORT_ENTRY(SpellDelUdr),       VELT_EXPORT_ENTRY(SpellClearUdr),
            VELT_EXPORT_ENTRY(SpellGetSizeUdr),   VELT_EXPORT_ENTRY(SpellGetListUdr),
            VELT_EXPORT_ENTRY(SpellCloseMdr),     VELT_EXPORT_ENTRY(SpellCloseUdr),
            VELT_EXPORT_ENTRY(SpellerVersion),    VELT_EXPORT_ENTRY(SpellerInit),
            VELT_EXPORT_ENTRY(SpellerTerminate),  VELT_EXPORT_ENTRY(SpellerSetOptions),
            VELT_EXPORT_ENTRY(SpellerGetOptions), VELT_EXPORT_ENTRY(SpellerOpenLex),
            VELT_EXPORT_ENTRY(SpellerCloseLex),   VELT_EXPORT_ENTRY(SpellerCheck),
            VELT_EXPORT_ENTRY(SpellerAddUdr),     VELT_EXPORT_ENTRY(SpellerAddChangeUdr),
            VELT_EXPORT_ENTRY(SpellerDelUdr),     VELT_EXPORT_ENTRY(SpellerClearUdr),
            VELT_EXPORT_ENTRY(SpellerGetSizeUdr), VELT_EXPORT_ENTRY(SpellerGetListUdr),
            VELT_EXPORT_ENTRY(SpellerBuiltinUdr),
#undef VELT_EXPORT_ENTRY
        };
        // The lookup builds a std::string from name, so name must not be null; a name outside the
        // table gives nullptr.
        const auto it = kExports.find(name);
        return it == kExports.end() ? nullptr : it->second;
    }

protected:
    // Protected, so code outside the class cannot delete a library directly or put one on the
    // stack; LoadLinked makes it through NewComponent.
    ~LinkedEngine() = default;
};

tagVELTErrorCode LoadLinked(CSYS_ILibrary** out, const char* path) {
    *out = nullptr;
    // An exact, case-sensitive comparison: any other path leaves *out null and answers
    // VELT_E_NOT_FOUND.
    if (std::string(path) != kEnginePath) return VELT_E_NOT_FOUND;
    LinkedEngine* library = nullptr;
    // library starts as null and is handed on together with the code, so a creation that fails
    // without setting it still leaves the caller a null pointer.
    const tagVELTErrorCode code = NewComponent(&library);
    *out = library;
    return code;
}

// Answers that there is no such directory and leaves the buffer untouched, so a caller must not
// read it after false.
bool NoStartupDir(char*, uint32_t) {
    return false;
}

const BridgeServices kServices = {LoadLinked, NoStartupDir};

// The registry's values for Russian: spellcore with ru.lex as the "Normal" engine, attached.
class BenchConfig : public CLangConfig {
public:
    uint32_t HostIdentity() override { return 0; }
    int OfficeMajorVersion() override { return 11; }
    uint32_t ReadAction(uint16_t, uint32_t*) override { return 2; }
    // The comma expression stores 1 first and then returns 0. The readers below that supply a
    // value use the same form, while those that return 2 leave their output untouched.
    uint32_t ReadAttached(uint16_t, uint32_t* v) override { return *v = 1, 0; }
    uint32_t ReadOriginalLid(uint16_t, uint32_t*) override { return 2; }
    bool ReadLearningFlag(uint16_t) override { return false; }
    // This name must match the one the next two readers compare with; with another name here they
    // would answer 2 and give neither engine nor dictionary.
    uint32_t ReadSupplementDictionaries(uint16_t, std::string* out) override {
        return *out = "Normal", 0;
    }
    uint32_t ReadToolEngine(uint16_t l, const char* name, std::string* out) override {
        if (l != 1049 || std::string(name) != "Normal") return 2;
        return *out = kEnginePath, 0;
    }
    // Answers for language 1049 and "Normal" together, as ReadToolEngine does. main passes
    // BridgeSpellOpenMdr a null path, so the dictionary's path is supplied here rather than by the
    // call.
    uint32_t ReadToolDictionary(uint16_t l, const char* name, std::string* out) override {
        if (l != 1049 || std::string(name) != "Normal") return 2;
        return *out = DictionaryPath(), 0;
    }
    uint32_t ReadActiveUserDictionary(uint16_t, std::string*) override { return 2; }
    uint32_t ReadUserDictionaryList(uint16_t, std::string*) override { return 2; }
    uint32_t ReadUserDictionaryPath(const char*, std::string*) override { return 2; }
    uint32_t ReadUserDictionaryEngine(const char*, std::string*) override { return 2; }
};

class BenchHost : public CBridgeHost {
public:
    CLangConfig* Config() override { return &config_; }
    const BridgeServices* Services() override { return &kServices; }
    uint32_t StartNotifyThread() override { return 0; }
    void StopNotifyThread() override {}
    uint32_t TakeConfigChanged() override { return 0; }
    void ReportManagerFailure() override {}
    bool IsHostFrontPage4() override { return false; }
    bool IsHostOutlookExpress() override { return false; }
    // Returned unchanged, so the 1049 that main opens with still passes BenchConfig's language
    // tests.
    uint16_t ResolveHostLanguage(uint16_t language) override { return language; }
    void ForceRussianUserLocale(uint16_t) override {}
    void RestoreUserLocale() override {}
    const char* Copyright() override { return ""; }

private:
    BenchConfig config_;
};

using SessionCheckFn = uint32_t (*)(uint64_t, uint32_t, const SpellerCheckInput*,
                                    SpellerCheckResult*);
using ClassicCheckFn = uint16_t (*)(uint64_t, uint16_t, const SpellCheckInput*, SpellCheckResult*);

// The host's loop over one buffer: verify from a place, resume after the reported word.
int64_t SessionBuffer(SessionCheckFn check, uint64_t session, const uint64_t* lexicon,
                      const std::u16string& buffer, uint32_t state) {
    // The sizes set in result below must match these two arrays: 256 UTF-16 units and one
    // suggestion.
    char16_t strings[256];
    SpellerSuggestion list[1];
    int64_t flagged = 0;
    size_t from = 0;
    while (from < buffer.size()) {
        // Each call gets the whole buffer and a range within it, so reported positions count from
        // the buffer's start. After a word at 40 of length 5 in a buffer of 1000, the next call
        // starts at 45 and covers 955 units.
        const SpellerCheckInput input{
            buffer.data(),       lexicon, buffer.size(), 1, state, static_cast<uint32_t>(from),
            buffer.size() - from};
        // Cleared on every pass, so no status or position from the previous report can be taken
        // for a new one.
        SpellerCheckResult result{};
        result.strings = strings;
        result.size = 256;
        result.list = list;
        result.listSize = 1;
        if (check(session, spellcmd::VerifyBuffer, &input, &result) != 0) return -1;
        if (result.status == 0) break;
        // A report of no length, or one before the range, could keep the loop from advancing for
        // good, so it counts as a failure.
        if (result.errorLength == 0 || result.errorPosition < from) return -1;
        ++flagged;
        from = result.errorPosition + result.errorLength;
        // The caller's state holds for the first call only; after a report the text goes on from
        // the middle.
        state = kStateContinues;
    }
    return flagged;
}

int64_t ClassicBuffer(ClassicCheckFn check, uint64_t speller, const uint64_t* mdr,
                      const std::string& buffer, uint16_t state) {
    char strings[256];
    int64_t flagged = 0;
    size_t pos = 0;
    while (pos < buffer.size()) {
        const size_t length = buffer.size() - pos;
        // Unlike the session loop, this passes the remaining text as if it were a buffer of its
        // own. The length field has 16 bits, so a buffer must not be longer than 65535 bytes.
        const SpellCheckInput input{static_cast<uint16_t>(length), 1,   0,      state,
                                    buffer.data() + pos,           mdr, nullptr};
        SpellCheckResult result{};
        result.strings = strings;
        result.size = sizeof strings;
        if (check(speller, spellcmd::VerifyBuffer, &input, &result) != 0) return -1;
        if (result.status == 0) break;
        // Relative to the piece just passed, not to the buffer: with pos 100 and a word at 20 of
        // length 6, next is 26 and pos becomes 126.
        const size_t next = static_cast<size_t>(result.errorPosition) + result.errorLength;
        // An empty report would repeat the same call forever, and one past the piece would move
        // pos beyond the buffer.
        if (result.errorLength == 0 || next > length) return -1;
        ++flagged;
        pos += next;
        state = kStateContinues;
    }
    return flagged;
}

// flagged is -1 once a check in the round has failed.
struct Round {
    double seconds = 0;
    int64_t flagged = 0;
};

template <class Buffers, class Check> Round Time(const Buffers& buffers, Check check) {
    Round round;
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < buffers.size(); ++i) {
        // Only the first buffer opens a sentence; the others continue the same running text.
        const int64_t found = check(buffers[i], i == 0 ? kStateSentenceStart : kStateContinues);
        // Failure sticks: buffers answering 3, -1 and 4 give 3, then -1, then -1, so later counts
        // cannot hide it.
        round.flagged = found < 0 || round.flagged < 0 ? -1 : round.flagged + found;
    }
    round.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return round;
}

void Line(const char* what, uint64_t words, const Round& best) {
    std::printf("%-34s %10.0f words/s  (%lld flagged, %.3f s)\n", what, words / best.seconds,
                static_cast<long long>(best.flagged), best.seconds);
}

// A whole decimal number from 1 to limit, else 0.
unsigned long CountArgument(const char* text, unsigned long limit) {
    // strtoul skips leading blanks, stops at the first non-digit and wraps a minus sign into a
    // large value. Hence the tests: "12x" fails on *end, an empty text on end, "-5" on its first
    // character, and an overflowing number on the limit.
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    return end != text && *end == 0 && text[0] != '-' && value >= 1 && value <= limit ? value : 0;
}

} // namespace

int main(int argc, char** argv) {
    const size_t words = argc > 1 ? CountArgument(argv[1], 10000000) : 100000;
    const int rounds = argc > 2 ? static_cast<int>(CountArgument(argv[2], 1000)) : 5;
    // CountArgument gives 0 only for a bad argument, so 0 can stand for the error here. Usage
    // errors return 2, later failures 1.
    if (argc > 3 || words == 0 || rounds == 0) {
        std::fprintf(stderr, "usage: bridge_bench [words 1-10000000] [rounds 1-1000]\n");
        return 2;
    }
    const char* textPath = std::getenv("VELT_BENCH_TEXT");
    if (!textPath || !textPath[0]) textPath = "/usr/share/mythes/th_ru_RU_v2.dat";
    std::ifstream in(textPath, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened yields no bytes, which the test below catches.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    velthost::DecodedText decoded;
    velthost::DecodeError decodeError;
    if (bytes.empty() ||
        !velthost::DecodeText(bytes, velthost::TextEncoding::Auto, &decoded, &decodeError)) {
        std::fprintf(stderr, "no text in %s (package mythes-ru, or VELT_BENCH_TEXT)\n", textPath);
        return 1;
    }
    // Its first `words` running words, and how many of them are distinct: the engine keeps its
    // verdicts, so repeated words are answered from memory.
    // MyThes separates its fields with "|", which the word scanners do not all take as a blank.
    std::u16string text = decoded.text;
    // One unit replaces one unit, so the text keeps its length.
    std::replace(text.begin(), text.end(), u'|', u' ');
    size_t running = 0, cut = text.size();
    std::set<std::u16string> distinct;
    // The first word beyond the wanted number sets the cut, and the size test keeps later words
    // from moving it. With words 3 and "a b c d e", d starts at 6 and the text becomes "a b c ". A
    // shorter text is kept whole.
    velthost::ForEachWord(text, [&](velthost::WordSpan span) {
        if (running == words) {
            if (cut == text.size()) cut = span.start;
            return;
        }
        ++running;
        distinct.insert(text.substr(span.start, span.length));
    });
    text.resize(cut);
    std::printf("%s: %zu running words, %zu distinct, in text order\n", textPath, running,
                distinct.size());
    std::vector<std::u16string> wide;
    std::vector<std::string> narrow;
    // wide and narrow get one entry per piece, in the same order, so both sets check the same text
    // cut at the same places.
    for (const velthost::TextPiece& piece :
         velthost::CutIntoBuffers(text, velthost::kHostBufferUnits)) {
        wide.emplace_back(text.substr(piece.start, piece.length));
        std::string bytes(piece.length * 2 + 1, '\0');
        const int64_t n =
            UnicodeToAnsiN(bytes.data(), wide.back().data(), bytes.size(), piece.length, 1251);
        // Trims the string to the bytes converted; a failed conversion leaves an empty buffer, for
        // which ClassicBuffer makes no call.
        bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
        narrow.push_back(bytes);
    }
    // Counted after the cut and used for all four result lines, so their speeds share one
    // numerator.
    const uint64_t counted = velthost::CountWords(text);
    const std::string dictionary = DictionaryPath();
    const std::u16string dictionaryW(dictionary.begin(), dictionary.end());

    // The engine alone, as velthost opens it.
    uint64_t session = 0;
    const SpellerInitParams params{0x03000000};
    SpellerLexRecord lexicon{};
    const SpellerLexInfo info{dictionaryW.c_str(), 0, kLexMain, 1049};
    uint64_t speller = 0;
    const SpellSpecialChars chars = {0,    '-',  0xAD,       0x1E,        0x97,
                                     0x96, 0x85, {' ', ' '}, {0x0D, 0x0A}};
    SpellMdrRecord mdr{};
    // The order matters, and || keeps it: a session or speller must exist before its options are
    // set or a dictionary is opened, and the first failure stops the rest.
    if (SpellerInit(&session, &params) != 0 || SpellerSetOptions(session, 0, 0x41) != 0 ||
        SpellerOpenLex(session, &info, &lexicon) != 0 || SpellInit(&speller, &chars) != 0 ||
        SpellOpenMdr(speller, dictionary.c_str(), "", 0, 0, 1049, &mdr) != 0) {
        std::fprintf(stderr, "the engine does not open %s\n", dictionary.c_str());
        return 1;
    }
    // The bridge over it.
    BenchHost host;
    // Installed before the first bridge call. host is a local of main, so it outlives every use
    // down to the terminate calls.
    SetBridgeHost(&host);
    uint64_t bridged = 0;
    SpellerLexRecord bridgedLexicon{};
    const SpellerLexInfo bridgedInfo{u"", 0, kLexMain, 1049};
    uint64_t bridgedSpeller = 0;
    SpellMdrRecord bridgedMdr{};
    // The same parameters, option value and special characters as for the engine alone; a
    // difference here could change which words are flagged and spoil the comparison.
    if (BridgeSpellerInit(&bridged, &params) != 0 ||
        BridgeSpellerSetOptions(bridged, 0, 0x41) != 0 ||
        BridgeSpellerOpenLex(bridged, &bridgedInfo, &bridgedLexicon) != 0 ||
        BridgeSpellInit(&bridgedSpeller, &chars) != 0 ||
        BridgeSpellOpenMdr(bridgedSpeller, nullptr, nullptr, 0, 0, 1049, &bridgedMdr) != 0) {
        std::fprintf(stderr, "the bridge does not open spellcore with %s\n", dictionary.c_str());
        return 1;
    }

    // Index 0 is the session set on the engine, 1 the same through the bridge, 2 and 3 the classic
    // set likewise. The result lines, the ratios and the final comparison rely on this order, and
    // the braced list below runs its four measurements in it.
    Round best[4];
    for (int r = 0; r < rounds; ++r) {
        // Alternating, so that a change of load strikes both alike.
        const Round round[4] = {
            Time(wide,
                 [&](const std::u16string& b, uint32_t s) {
                     return SessionBuffer(&SpellerCheck, session, &lexicon.handle, b, s);
                 }),
            Time(wide,
                 [&](const std::u16string& b, uint32_t s) {
                     return SessionBuffer(&BridgeSpellerCheck, bridged, &bridgedLexicon.handle, b,
                                          s);
                 }),
            Time(narrow,
                 [&](const std::string& b, uint16_t s) {
                     return ClassicBuffer(&SpellCheck, speller, &mdr.handle, b, s);
                 }),
            Time(narrow,
                 [&](const std::string& b, uint16_t s) {
                     return ClassicBuffer(&BridgeSpellCheck, bridgedSpeller, &bridgedMdr.handle, b,
                                          s);
                 }),
        };
        for (int i = 0; i < 4; ++i) {
            // best starts at 0 seconds, which no round could beat, so the first round is always
            // taken. Time and flagged count are copied together: of 0.50, 0.47 and 0.49 s, the
            // second round's pair remains.
            if (r == 0 || round[i].seconds < best[i].seconds) best[i] = round[i];
        }
    }
    std::printf("bridge_bench: %llu words, %zu buffers, best of %d rounds\n",
                static_cast<unsigned long long>(counted), wide.size(), rounds);
    Line("session set, spellcore", counted, best[0]);
    Line("session set, through the bridge", counted, best[1]);
    Line("classic set, spellcore", counted, best[2]);
    Line("classic set, through the bridge", counted, best[3]);
    // Engine time over bridge time, so 1 means no added cost: 0.50 s against 0.52 s prints 0.962.
    std::printf("ratio: session %.3f, classic %.3f\n", best[0].seconds / best[1].seconds,
                best[2].seconds / best[3].seconds);
    (void)BridgeSpellerTerminate(bridged, 1);
    (void)BridgeSpellTerminate(bridgedSpeller, 1);
    (void)SpellerTerminate(session, 1);
    (void)SpellTerminate(speller, 1);
    // Compared within each set only, never session against classic. A mismatch also sets the exit
    // code, so a script can notice it without reading the output.
    const bool same = best[0].flagged == best[1].flagged && best[2].flagged == best[3].flagged;
    if (!same) std::fprintf(stderr, "the bridge flags other words than the engine alone\n");
    return same ? 0 : 1;
}
