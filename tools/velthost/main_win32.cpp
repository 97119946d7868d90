// velthost: the suite's stand-in for an Office host. It checks a Russian text through
// spellcore.dll's session speller set and, on request, its grammar through syntaxer.dll's
// exports and hyphenates it through syllabru.dll's session hyphenator set, calling them in the
// order a host does; with --thesaurus it looks a word up through synonymer.dll instead. The
// libraries are loaded by their full paths only; the dictionaries' paths are made full before
// they are handed over.
//
// Exit codes: 0 the text was checked or the word looked up (whatever was found); 1 a bad command
// line; 2 the input or the user dictionary is missing or not a readable text; 3 an engine
// library, the main dictionary or the thesaurus is missing or refused; 4 the speller, the
// grammar checker or the thesaurus failed on part of the work or did not close.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "base/codepages.h"
#include "tools/velthost/benchtext.h"
#include "tools/velthost/engines_win32.h"
#include "tools/velthost/options.h"
#include "tools/velthost/report.h"
#include "tools/velthost/textdecode.h"
#include "tools/velthost/textscan.h"
#include "tools/velthost/wordlist.h"

namespace velthost {
namespace {

enum ExitCode : int {
    kExitRan = 0,
    kExitUsage = 1,
    kExitInput = 2,
    kExitEngine = 3,
    kExitSpellerFailed = 4,
};

// Files above this many words show their progress on a terminal.
constexpr uint64_t kProgressWords = 5000;

// One of the host's standard streams. A console gets whole lines as UTF-16 through
// WriteConsoleW, so its code page cannot garble them (written byte by byte, the UTF-8 of a
// Cyrillic letter came out of Wine's console as two replacement characters); and it does not
// wrap them at its buffer's width, which is the terminal's business. A file or pipe gets the
// UTF-8 bytes, buffered.
class HostStream {
public:
    static constexpr SHORT kWideBuffer = 4096;
    HostStream(DWORD which, FILE* file) : file_(file) {
        handle_ = GetStdHandle(which);
        DWORD mode = 0;
        console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE &&
                   GetConsoleMode(handle_, &mode) != 0;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (console_ && GetConsoleScreenBufferInfo(handle_, &info) && info.dwSize.X < kWideBuffer) {
            // A wish only: a console that keeps its width wraps as it did.
            widened_ = SetConsoleScreenBufferSize(handle_, COORD{kWideBuffer, info.dwSize.Y}) != 0;
            original_ = info.dwSize;
        }
    }
    ~HostStream() {
        if (widened_) {
            (void)SetConsoleScreenBufferSize(handle_, original_); // the user's console as it was
        }
    }
    HostStream(const HostStream&) = delete;
    HostStream& operator=(const HostStream&) = delete;
    bool console() const { return console_; }
    void Write(const std::string& utf8) {
        if (utf8.empty()) {
            return;
        }
        if (!console_) {
            std::fwrite(utf8.data(), 1, utf8.size(), file_);
            return;
        }
        const int n =
            MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        wide_.resize(n > 0 ? static_cast<size_t>(n) : 0);
        if (n <= 0 || MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                          wide_.data(), n) != n) {
            return; // the host's own lines are valid UTF-8
        }
        DWORD written = 0;
        for (size_t done = 0; done < wide_.size(); done += written) {
            if (!WriteConsoleW(handle_, wide_.data() + done,
                               static_cast<DWORD>(wide_.size() - done), &written, nullptr) ||
                written == 0) {
                return; // a console gone away: nothing left to tell
            }
        }
    }
    void Flush() {
        if (!console_) {
            std::fflush(file_);
        }
    }

private:
    FILE* file_;
    HANDLE handle_ = nullptr;
    bool console_ = false;
    bool widened_ = false;
    COORD original_{};
    std::wstring wide_;
};

HostStream* g_out = nullptr;
HostStream* g_err = nullptr;
ProgressLine* g_progress = nullptr; // while a check shows its progress

void Out(const std::string& line) {
    if (g_progress && g_out->console()) {
        g_progress->Clear();
    }
    g_out->Write(line + "\n");
}

void Err(const std::string& line) {
    g_out->Flush();
    if (g_progress) {
        g_progress->Clear();
    }
    g_err->Write("velthost: " + line + "\n");
    g_err->Flush();
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A given path made full; the default a file of that name beside the program.
std::u16string Resolve(const std::u16string& given, const char16_t* defaultName) {
    return given.empty() ? ProgramFolder() + defaultName : FullPath(given);
}

// A library: the given path as typed, relative to the current folder or absolute, made full
// here so that the loader never searches for it; or the one beside the program.
std::u16string LibraryPath(const std::u16string& given, const char16_t* defaultName) {
    return Resolve(given, defaultName);
}

// A user word list the store cannot read as it stands (UTF-8) goes over as a UTF-16 copy in
// the temporary folder, removed when the host ends.
class TempCopy {
public:
    ~TempCopy() {
        if (!path_.empty() && !DeleteFileW(reinterpret_cast<const wchar_t*>(path_.c_str()))) {
            Err("the temporary copy " + ToUtf8(path_) + " could not be removed");
        }
    }
    bool Write(const std::string& bytes, std::string* error) {
        wchar_t folder[MAX_PATH + 1];
        wchar_t name[MAX_PATH + 1];
        const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
        if (n == 0 || n > MAX_PATH || GetTempFileNameW(folder, L"vlt", 0, name) == 0) {
            *error = "no temporary file for the user dictionary's copy";
            return false;
        }
        path_ = reinterpret_cast<const char16_t*>(name);
        HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY, nullptr);
        DWORD written = 0;
        const bool ok =
            file != INVALID_HANDLE_VALUE &&
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
        if (file != INVALID_HANDLE_VALUE && !CloseHandle(file)) {
            *error = "the user dictionary's copy could not be closed";
            return false;
        }
        if (!ok) {
            *error = "the user dictionary's copy could not be written";
        }
        return ok;
    }
    const std::u16string& path() const { return path_; }

private:
    std::u16string path_;
};

// The user's word list, read and checked; the path the speller is given (the list itself, or a
// UTF-16 copy of a UTF-8 list). Empty path with false on error.
bool PrepareUserDictionary(const std::u16string& given, uint16_t language, TempCopy* copy,
                           std::u16string* path, std::string* error) {
    const std::u16string full = FullPath(given);
    std::string bytes;
    if (full.empty() || !ReadWholeFile(full, &bytes, error, given)) {
        *error = "user dictionary: " + (full.empty() ? ToUtf8(given) + " is no path" : *error);
        return false;
    }
    WordList list;
    WordListError listError;
    if (!ParseWordList(bytes, language, &list, &listError)) {
        *error = "user dictionary \"" + ToUtf8(given) + "\": " + listError.message;
        return false;
    }
    if (list.storeReadable) {
        *path = full;
        return true;
    }
    if (!copy->Write(EncodeWordListUtf16(list), error)) {
        return false;
    }
    *path = copy->path();
    return true;
}

// Progress goes to a terminal's standard error only; see ProgressLine.
ProgressLine::Mode ProgressMode(uint64_t words) {
    if (words <= kProgressWords || !g_err->console()) {
        return ProgressLine::Mode::Hidden;
    }
    return g_out->console() ? ProgressLine::Mode::InPlace : ProgressLine::Mode::Lines;
}

struct Engines {
    HostLibrary spellerLibrary;
    HostLibrary hyphenatorLibrary;
    HostLibrary grammarLibrary;
    SessionSpeller speller;
    SessionHyphenator hyphenator;
    GrammarEngine grammar;
};

bool OpenSpeller(const HostOptions& options, const std::u16string& userPath, Engines* engines,
                 std::string* error) {
    const std::u16string mainPath =
        Resolve(options.mainDictionary, DefaultDictionary(options.language));
    if (mainPath.empty() || !FileExists(mainPath)) {
        *error = "the main dictionary \"" +
                 ToUtf8(options.mainDictionary.empty() ? mainPath : options.mainDictionary) +
                 "\" does not exist (./build.sh dict builds it)";
        return false;
    }
    return engines->spellerLibrary.Load(LibraryPath(options.spellerLibrary, u"spellcore.dll"),
                                        error) &&
           engines->speller.Bind(engines->spellerLibrary, error) &&
           engines->speller.Open(mainPath, userPath, options.language, error);
}

bool OpenHyphenator(const HostOptions& options, Engines* engines, std::string* error) {
    return engines->hyphenatorLibrary.Load(
               LibraryPath(options.hyphenatorLibrary, DefaultHyphenator(options.language)),
               error) &&
           engines->hyphenator.Bind(engines->hyphenatorLibrary, error) &&
           engines->hyphenator.Open(options.language, error);
}

bool OpenGrammar(const HostOptions& options, Engines* engines, std::string* error) {
    const std::u16string dictionary = Resolve(options.grammarDictionary, u"rugram.lex");
    if (dictionary.empty() || !FileExists(dictionary)) {
        *error =
            "the grammar dictionary \"" +
            ToUtf8(options.grammarDictionary.empty() ? dictionary : options.grammarDictionary) +
            "\" does not exist (./build.sh dict builds it)";
        return false;
    }
    return engines->grammarLibrary.Load(LibraryPath(options.grammarLibrary, u"syntaxer.dll"),
                                        error) &&
           engines->grammar.Bind(engines->grammarLibrary, error) &&
           engines->grammar.Open(dictionary, error);
}

// The input text read and decoded; false after a message naming the file as typed.
bool ReadInput(const HostOptions& options, DecodedText* decoded) {
    const std::u16string inputPath = FullPath(options.input);
    std::string bytes;
    std::string error;
    if (inputPath.empty() || !ReadWholeFile(inputPath, &bytes, &error, options.input)) {
        Err(inputPath.empty() ? ToUtf8(options.input) + " is no path" : error);
        return false;
    }
    DecodeError decodeError;
    if (!DecodeText(bytes, options.encoding, decoded, &decodeError)) {
        Err(ToUtf8(options.input) + ": " + DescribeDecodeError(decodeError) +
            "; nothing was checked");
        return false;
    }
    return true;
}

int CheckFile(const HostOptions& options) {
    DecodedText decoded;
    if (!ReadInput(options, &decoded)) {
        return kExitInput;
    }
    std::string error;
    TempCopy userCopy;
    std::u16string userPath;
    if (!options.userDictionary.empty() &&
        !PrepareUserDictionary(options.userDictionary, options.language, &userCopy, &userPath,
                               &error)) {
        Err(error);
        return kExitInput;
    }
    const std::u16string& text = decoded.text;
    if (text.empty()) {
        Err(ToUtf8(options.input) + " is empty: nothing to check");
        Out(FormatSummary(CheckTotals{}, 0));
        return kExitRan;
    }
    Engines engines;
    if (!OpenSpeller(options, userPath, &engines, &error) ||
        (options.grammar && !OpenGrammar(options, &engines, &error)) ||
        (options.hyphenate && !OpenHyphenator(options, &engines, &error))) {
        Err(error);
        return kExitEngine;
    }

    const auto start = std::chrono::steady_clock::now();
    const uint64_t words = CountWords(text);
    ProgressLine progress(words, ProgressMode(words), [](const std::string& text) {
        g_err->Write(text);
        g_err->Flush();
    });
    g_progress = &progress;
    CheckOptions checkOptions;
    checkOptions.suggestions = options.suggestions;
    checkOptions.modifierApostrophe = options.language == kHostUkrainian;
    // With the grammar check both kinds of findings are merged in text order; without it the
    // spelling findings go out as they come.
    std::vector<std::pair<size_t, std::string>> lines;
    std::set<std::pair<size_t, size_t>> spelled; // the stretches the speller reported
    CheckSinks sinks;
    sinks.finding = [&](const Finding& finding) {
        if (options.grammar) {
            lines.emplace_back(finding.start, FormatFinding(finding, text));
            spelled.emplace(finding.start, finding.length);
        } else {
            Out(FormatFinding(finding, text));
        }
    };
    sinks.failure = [&](const EngineFailure& failure) { Err(FormatFailure(failure)); };
    sinks.progress = [&](uint64_t done) { progress.Update(done); };
    CheckTotals totals = CheckText(text, &engines.speller, checkOptions, sinks);
    GrammarTotals grammarTotals;
    if (options.grammar) {
        GrammarSinks grammarSinks;
        grammarSinks.finding = [&](const GrammarFinding& finding) {
            lines.emplace_back(finding.start, FormatGrammarFinding(finding, text));
        };
        grammarSinks.failure = [&](const GrammarFailure& failure) {
            Err(FormatGrammarFailure(failure));
        };
        grammarSinks.spelled = [&](size_t start, size_t length) {
            return spelled.count({start, length}) != 0;
        };
        grammarTotals = CheckGrammar(text, &engines.grammar, grammarSinks);
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        progress.Clear();
        for (const auto& line : lines) {
            Out(line.second);
        }
    }
    if (options.hyphenate) {
        uint64_t failures = 0;
        const std::u16string hyphenated =
            HyphenateText(text, &engines.hyphenator, options.breakMark, &failures);
        progress.Clear();
        g_progress = nullptr;
        Out("");
        Out(ToUtf8(hyphenated));
        if (failures != 0) {
            Err("the hyphenator failed on " + std::to_string(failures) + " words");
            totals.failures += failures;
        }
    }
    const double seconds = SecondsSince(start);
    progress.Clear();
    g_progress = nullptr;
    bool closed = engines.speller.Close(&error);
    if (!closed) {
        Err("closing the speller: " + error);
    }
    if (options.hyphenate && !engines.hyphenator.Close(&error)) {
        Err("closing the hyphenator: " + error);
        closed = false;
    }
    if (options.grammar && !engines.grammar.Close(&error)) {
        Err("closing the grammar checker: " + error);
        closed = false;
    }
    Out(FormatSummary(totals, seconds, options.grammar ? &grammarTotals : nullptr));
    return totals.failures == 0 && grammarTotals.failures == 0 && closed ? kExitRan
                                                                         : kExitSpellerFailed;
}

// Microseconds since start.
double MicrosecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

void BenchLine(const char* set, uint64_t words, uint64_t count, const char* counted,
               double seconds) {
    char line[200];
    std::snprintf(line, sizeof line, "%-40s %10.0f words/s  (%llu words, %llu %s, %.3f s)", set,
                  seconds > 0 ? words / seconds : 0.0, static_cast<unsigned long long>(words),
                  static_cast<unsigned long long>(count), counted, seconds);
    Out(line);
}

void LatencyLine(const char* what, const std::vector<double>& times) {
    const Latencies latencies = SummariseLatencies(times);
    char line[200];
    std::snprintf(line, sizeof line,
                  "  %-38s median %8.2f us, 99th percentile %8.2f us (%zu calls)", what,
                  latencies.median, latencies.p99, times.size());
    Out(line);
}

// Per-call times are taken over at most this many words (and suggestions for at most
// kLatencySuggestions misspelt words).
constexpr size_t kLatencyWords = 200000;
constexpr size_t kLatencySuggestions = 2000;
// The failed grammar calls a benchmark shows; the rest are counted.
constexpr size_t kBenchFailuresShown = 5;

// The words of the text, as the host's word scanner sees them, at most limit.
std::vector<WordSpan> BenchWords(const std::u16string& text, size_t limit) {
    std::vector<WordSpan> spans;
    ForEachWord(text, [&](WordSpan span) {
        if (spans.size() < limit && span.length < 64) {
            spans.push_back(span);
        }
    });
    return spans;
}

int Bench(const HostOptions& options) {
    std::u16string text;
    std::string source;
    if (!options.input.empty()) {
        // A word file (one word a line) or a text, read as the check reads it.
        DecodedText decoded;
        if (!ReadInput(options, &decoded)) {
            return kExitInput;
        }
        text = std::move(decoded.text);
        // A MyThes thesaurus (what ./build.sh run --bench gives) separates its fields with "|".
        std::replace(text.begin(), text.end(), u'|', u' ');
        source = ToUtf8(options.input);
    } else {
        // velthost.exe alone has no text of the build: ./build.sh run --bench passes one.
        text = GenerateBenchText(options.benchWords, 20261217);
        source = "generated words from a small pool (not a real text)";
    }
    const uint64_t words = CountWords(text);
    const auto pieces = CutIntoBuffers(text, kHostBufferUnits);
    const std::vector<WordSpan> spans = BenchWords(text, kLatencyWords);
    const auto wordAt = [&](const WordSpan& span) {
        return std::u16string_view(text).substr(span.start, span.length);
    };
    // Each distinct word once, in the order it first comes: the speller keeps its verdicts, so
    // a running text's repeated words are answered from memory and the two rates differ.
    std::u16string distinctText;
    uint64_t distinct = 0;
    {
        std::set<std::u16string_view> seen;
        ForEachWord(text, [&](WordSpan span) {
            const std::u16string_view word =
                std::u16string_view(text).substr(span.start, span.length);
            if (!seen.insert(word).second) return;
            ++distinct;
            distinctText.append(word);
            distinctText += distinct % 12 ? u' ' : u'\n';
        });
    }
    Out("bench: " + std::to_string(words) + " running words (" + std::to_string(distinct) +
        " distinct) of " + source + " in text order, in " + std::to_string(pieces.size()) +
        " buffers of at most " + std::to_string(kHostBufferUnits) +
        " characters; libraries and dictionaries loaded before the clock starts");
    int status = kExitRan;
    std::string error;
    // Each set is timed on its own: one that cannot be opened does not stop the others.
    {
        Engines engines;
        if (!OpenSpeller(options, {}, &engines, &error)) {
            Err("session speller set: " + error);
            status = kExitEngine;
        } else {
            CheckOptions checkOptions;
            checkOptions.askSuggestions = false;
            std::vector<std::u16string> misspelt;
            CheckSinks sinks;
            sinks.finding = [&](const Finding& finding) {
                if (finding.kind == Finding::Kind::Misspelt &&
                    misspelt.size() < kLatencySuggestions) {
                    misspelt.emplace_back(text.substr(finding.start, finding.length));
                }
            };
            const auto start = std::chrono::steady_clock::now();
            const CheckTotals totals = CheckText(text, &engines.speller, checkOptions, sinks);
            BenchLine("session speller set (SpellerCheck 2)", totals.wordsChecked, totals.flagged,
                      "flagged", SecondsSince(start));
            {
                CheckSinks quiet;
                const auto from = std::chrono::steady_clock::now();
                const CheckTotals once =
                    CheckText(distinctText, &engines.speller, checkOptions, quiet);
                BenchLine("  the distinct words, each once", once.wordsChecked, once.flagged,
                          "flagged", SecondsSince(from));
            }
            std::vector<double> times;
            times.reserve(spans.size());
            bool failed = totals.failures != 0;
            for (const WordSpan& span : spans) {
                VerifyAnswer answer;
                const auto call = std::chrono::steady_clock::now();
                failed |= engines.speller.Verify(wordAt(span), 0, session::kStateContinues,
                                                 &answer) != session::kOk;
                times.push_back(MicrosecondsSince(call));
            }
            LatencyLine("one word a call:", times);
            times.clear();
            std::vector<std::u16string> suggestions;
            for (const std::u16string& word : misspelt) {
                const auto call = std::chrono::steady_clock::now();
                failed |= engines.speller.Suggest(word, 5, &suggestions) != session::kOk;
                times.push_back(MicrosecondsSince(call));
            }
            LatencyLine("first five suggestions:", times);
            if (failed || !engines.speller.Close(&error)) {
                Err("session speller set: failed calls");
                status = kExitSpellerFailed;
            }
        }
    }
    {
        HostLibrary library;
        ClassicSpeller classic;
        if (!library.Load(LibraryPath(options.spellerLibrary, u"spellcore.dll"), &error) ||
            !classic.Bind(library, &error) ||
            !classic.Open(Resolve(options.mainDictionary, DefaultDictionary(options.language)),
                          options.language, &error)) {
            Err("classic speller set: " + error);
            status = kExitEngine;
        } else {
            // The 8-bit buffers are made before the clock starts: a classic host holds them so.
            const auto narrow = [&](std::u16string_view piece) {
                std::string bytes(piece.size() * 2 + 1, '\0');
                const int64_t n =
                    UnicodeToAnsiN(bytes.data(), piece.data(), bytes.size(), piece.size(), 1251);
                bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
                return bytes;
            };
            std::vector<std::string> buffers;
            for (const auto& piece : pieces) {
                buffers.push_back(
                    narrow(std::u16string_view(text).substr(piece.start, piece.length)));
            }
            uint64_t findings = 0;
            bool failed = false;
            const auto start = std::chrono::steady_clock::now();
            for (size_t i = 0; i < buffers.size(); ++i) {
                const int64_t found = classic.VerifyAll(
                    buffers[i], i == 0 ? session::kStateStartsSentence : session::kStateContinues);
                failed = failed || found < 0;
                findings += found < 0 ? 0 : static_cast<uint64_t>(found);
            }
            BenchLine("classic speller set (SpellCheck 2)", words, findings, "flagged",
                      SecondsSince(start));
            std::vector<std::string> single;
            single.reserve(spans.size());
            for (const WordSpan& span : spans) {
                single.push_back(narrow(wordAt(span)));
            }
            std::vector<double> times;
            times.reserve(single.size());
            for (const std::string& word : single) {
                const auto call = std::chrono::steady_clock::now();
                failed = classic.VerifyAll(word, session::kStateContinues) < 0 || failed;
                times.push_back(MicrosecondsSince(call));
            }
            LatencyLine("one word a call:", times);
            if (failed || !classic.Close(&error)) {
                Err("classic speller set: failed calls");
                status = kExitSpellerFailed;
            }
        }
    }
    // The grammar checker over the same text: sentences per second through GramCheck and, for
    // each active error, GramGetError and the rule's name.
    std::string grammarNote = "grammar: not timed (no syntaxer.dll or rugram.lex)";
    // The grammar checker is Russian's: another language's text is not timed through it.
    if (options.language != kHostRussian) grammarNote = "grammar: not timed (Russian only)";
    if (options.language == kHostRussian) {
        Engines engines;
        if (OpenGrammar(options, &engines, &error)) {
            // The failed calls are kept for after the clock, each with its place: the first
            // few are shown, enough to find the sentence and the call.
            std::vector<GrammarFailure> failures;
            std::vector<std::pair<std::u16string, uint64_t>> perRule;
            GrammarSinks sinks;
            sinks.failure = [&](const GrammarFailure& failure) {
                if (failures.size() < kBenchFailuresShown) failures.push_back(failure);
            };
            sinks.finding = [&](const GrammarFinding& finding) {
                for (auto& [rule, count] : perRule) {
                    if (rule == finding.rule) {
                        ++count;
                        return;
                    }
                }
                perRule.emplace_back(finding.rule, 1);
            };
            const auto start = std::chrono::steady_clock::now();
            const GrammarTotals totals = CheckGrammar(text, &engines.grammar, sinks);
            const double seconds = SecondsSince(start);
            for (const GrammarFailure& failure : failures)
                Err(FormatGrammarFailure(failure));
            if (totals.failures > failures.size())
                Err("grammar checker: " + std::to_string(totals.failures - failures.size()) +
                    " more failed calls");
            char line[200];
            std::snprintf(line, sizeof line,
                          "%-40s %10.0f sentences/s  (%llu sentences, %llu errors, %.3f s)",
                          "grammar checker (GramCheck, GramGetError)",
                          seconds > 0 ? totals.sentences / seconds : 0.0,
                          static_cast<unsigned long long>(totals.sentences),
                          static_cast<unsigned long long>(totals.errors), seconds);
            Out(line);
            for (const std::string& ruleLine : FormatGrammarRuleCounts(perRule, totals))
                Out(ruleLine);
            char note[100];
            std::snprintf(note, sizeof note, "grammar: %.0f sentences per second",
                          seconds > 0 ? totals.sentences / seconds : 0.0);
            grammarNote = note;
            if (totals.failures != 0) {
                Err("grammar checker: failed calls");
                status = kExitSpellerFailed;
            }
            if (!engines.grammar.Close(&error)) {
                Err("closing the grammar checker: " + error);
                status = kExitSpellerFailed;
            }
        } else if (options.grammar || !options.grammarLibrary.empty()) {
            Err("grammar checker: " + error); // asked for, so its absence is an error
            status = kExitEngine;
        }
    }
    {
        Engines engines;
        if (!OpenHyphenator(options, &engines, &error)) {
            Err("session hyphenator set: " + error);
            return kExitEngine;
        }
        uint64_t hyphenated = 0; // words the hyphenator answered for
        uint64_t failures = 0;
        std::vector<uint8_t> breaks;
        const auto start = std::chrono::steady_clock::now();
        ForEachWord(text, [&](WordSpan span) {
            const uint32_t code = engines.hyphenator.Hyphenate(wordAt(span), &breaks);
            hyphenated += code == session::kOk ? 1 : 0;
            failures += code != session::kOk && code != session::kHyphNotAWord ? 1 : 0;
        });
        BenchLine("session hyphenator set (HyphenatorCheck)", words, hyphenated, "hyphenated",
                  SecondsSince(start));
        std::vector<double> times;
        times.reserve(spans.size());
        for (const WordSpan& span : spans) {
            const auto call = std::chrono::steady_clock::now();
            (void)engines.hyphenator.Hyphenate(wordAt(span), &breaks); // counted above
            times.push_back(MicrosecondsSince(call));
        }
        LatencyLine("one word a call:", times);
        if (failures != 0 || !engines.hyphenator.Close(&error)) {
            Err("session hyphenator set: " + std::to_string(failures) + " failed calls");
            status = kExitSpellerFailed;
        }
    }
    Out("allocations per word: not counted here (the libraries keep their own heaps); the "
        "native benchmarks count them; " +
        grammarNote);
    return status;
}

// --thesaurus: the word looked up through synonymer.dll as an Office host does.
int LookUpThesaurus(const HostOptions& options) {
    const std::u16string dictionary = Resolve(options.thesaurusDictionary, u"thrunorm.lex");
    if (dictionary.empty()) {
        Err("the thesaurus \"" + ToUtf8(options.thesaurusDictionary) + "\" is no path");
        return kExitEngine;
    }
    HostLibrary library;
    SessionThesaurus thesaurus;
    std::string error;
    uint32_t refused = 0;
    if (!library.Load(LibraryPath(options.thesaurusLibrary, u"synonymer.dll"), &error) ||
        !thesaurus.Bind(library, &error) || !thesaurus.Open(dictionary, &refused, &error)) {
        Err("thesaurus: " + error);
        return kExitEngine;
    }
    // The speller, for "did you mean" when the word is not found: without it the lookup still
    // runs, and says why there are no suggestions.
    Engines engines;
    std::string spellerError;
    const bool spelling = OpenSpeller(options, u"", &engines, &spellerError);
    if (!spelling) Err("thesaurus: no suggestions for a word not found: " + spellerError);
    std::vector<std::string> lines;
    const bool looked = LookUpWord(thesaurus, options.thesaurusWord, &lines, &error,
                                   spelling ? &engines.speller : nullptr);
    for (const std::string& line : lines)
        Out(line);
    if (!looked) {
        Err("thesaurus: " + error);
        return kExitSpellerFailed;
    }
    if (!thesaurus.Close(&error)) {
        Err("thesaurus: " + error);
        return kExitSpellerFailed;
    }
    return kExitRan;
}

// --summary: the text summarised through abstracter.wll as the add-in's command does.
int SummariseFile(const HostOptions& options) {
    DecodedText decoded;
    if (!ReadInput(options, &decoded)) return kExitInput;
    const std::u16string dictionary = Resolve(options.grammarDictionary, u"rugram.lex");
    if (dictionary.empty()) {
        Err("the grammar dictionary \"" + ToUtf8(options.grammarDictionary) + "\" is no path");
        return kExitEngine;
    }
    HostLibrary library;
    SummaryLibrary summary;
    std::string error;
    if (!library.Load(LibraryPath(options.summaryLibrary, u"abstracter.wll"), &error) ||
        !summary.Bind(library, &error) || !summary.Open(dictionary, &error)) {
        Err("summary: " + error);
        return kExitEngine;
    }
    const auto start = std::chrono::steady_clock::now();
    SummaryOutcome outcome;
    if (!SummariseText(decoded.text, options.summaryPercent, &summary, &outcome, &error)) {
        Err("summary: " + error);
        return kExitSpellerFailed;
    }
    const double seconds = SecondsSince(start);
    for (const std::string& line :
         FormatSummaryReport(decoded.text, options.summaryPercent, outcome, seconds))
        Out(line);
    if (!summary.Close(&error)) {
        Err("summary: " + error);
        return kExitSpellerFailed;
    }
    return kExitRan;
}

int Main(int argc, wchar_t** argv) {
    HostStream out(STD_OUTPUT_HANDLE, stdout);
    HostStream err(STD_ERROR_HANDLE, stderr);
    g_out = &out;
    g_err = &err;
    // Bytes go out as they are: the lines are UTF-8 already. A file takes them in large writes.
    if (_setmode(_fileno(stdout), _O_BINARY) == -1 || _setmode(_fileno(stderr), _O_BINARY) == -1) {
        Err("standard output cannot be switched to binary");
    }
    if (!out.console()) {
        (void)std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16); // a wish: unbuffered works too
    }
    // The current folder is no place to find a library in, for the engines' dependencies too.
    if (!SetDllDirectoryW(L"")) {
        Err("the current folder could not be taken out of the library search");
        return kExitEngine;
    }
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    }
    HostOptions options;
    std::string error;
    if (!ParseHostOptions(args, &options, &error)) {
        Err(error);
        err.Write(kHostUsage);
        return kExitUsage;
    }
    if (options.help) {
        out.Write(kHostUsage);
        out.Flush();
        return kExitRan;
    }
    if (const std::string refusal = LanguageRefusal(options); !refusal.empty()) {
        Err(refusal);
        return kExitInput;
    }
    const int status = options.summary     ? SummariseFile(options)
                       : options.thesaurus ? LookUpThesaurus(options)
                       : options.bench     ? Bench(options)
                                           : CheckFile(options);
    out.Flush();
    return status;
}

} // namespace
} // namespace velthost

int wmain(int argc, wchar_t** argv) {
    return velthost::Main(argc, argv);
}
