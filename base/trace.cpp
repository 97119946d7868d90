// The word trace's sink. Its lines are written whole under a lock, so that two threads checking
// at once never interleave within a line.
#include "base/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/codepages.h"

namespace velt::trace {
namespace {

constexpr size_t kWordShown = 255; // longer words are cut in the line, never in the check

// Held while a line is written and while the capture is switched, so a line goes whole to one
// target.
std::mutex g_lock;
FILE* g_sink = nullptr;
// Borrowed: the test owns the string and must pass null to CaptureForTest before it goes away.
std::string* g_capture = nullptr;
uint32_t g_codePage = 0;

// Runs as the initializer of g_on; the sink it sets has a constant initial value, so it is not
// reset afterwards.
bool OpenFromEnvironment() {
    const char* asked = std::getenv("VELT_TRACE");
    if (!asked || !asked[0] || std::strcmp(asked, "0") == 0) return false;
    if (std::strcmp(asked, "1") == 0 || std::strcmp(asked, "stderr") == 0) {
        g_sink = stderr;
        return true;
    }
    g_sink = std::fopen(asked, "a");
    if (!g_sink) {
        std::fprintf(stderr, "velt-trace: cannot open \"%s\", tracing to stderr\n", asked);
        g_sink = stderr;
        return true;
    }
    return true;
}

void AppendUtf8(std::string* out, uint32_t unit) {
    if (unit < 0x80) {
        // Quotes and backslashes are escaped with the control codes so that a word cannot close
        // its quoted field early: a quote becomes \x22.
        if (unit < 0x20 || unit == '"' || unit == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(unit));
            out->append(escaped);
        } else {
            out->push_back(static_cast<char>(unit));
        }
    } else if (unit < 0x800) {
        // 0xE9 becomes C3 A9: the top bits, 3, go into the lead byte and the low six, 0x29, into
        // the next.
        out->push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out->push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

// UTF-16 units one by one: a surrogate half is shown as its own code, which a trace may.
void AppendWide(std::string* out, const char16_t* word) {
    for (size_t i = 0; word && word[i] && i < kWordShown; ++i)
        AppendUtf8(out, word[i]);
}

void AppendNarrow(std::string* out, const char* word) {
    for (size_t i = 0; word && word[i] && i < kWordShown; ++i) {
        const auto byte = static_cast<uint8_t>(word[i]);
        char16_t wide[2] = {};
        const char one[2] = {word[i], 0};
        // Each byte is converted alone and the result counts only if it is exactly one unit;
        // otherwise the byte falls through to the \xNN form.
        if (byte >= 0x80 && g_codePage != 0 && AnsiToUnicode(wide, one, 2, g_codePage) == 1) {
            AppendUtf8(out, wide[0]);
        } else if (byte >= 0x80) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            out->append(escaped);
        } else {
            AppendUtf8(out, byte);
        }
    }
}

void Write(const char* seam, const std::string& word, const char* step, const char* format,
           va_list arguments) {
    char answer[160];
    // Cuts the answer at 159 characters; the word has its own limit in the Append helpers.
    std::vsnprintf(answer, sizeof answer, format, arguments);
    std::string line = "velt-trace: ";
    line += seam;
    line += " word=\"";
    line += word;
    line += "\" step=";
    line += step;
    line += " answer=";
    line += answer;
    line += '\n';
    // The line is complete before the lock is taken, so only the output itself is serialized.
    std::lock_guard<std::mutex> hold(g_lock);
    // A capture takes the line away from the sink.
    if (g_capture) {
        g_capture->append(line);
    } else if (g_sink) {
        std::fwrite(line.data(), 1, line.size(), g_sink);
        // Flushed per line so that the trace is there even if the process then dies.
        std::fflush(g_sink);
    }
}

} // namespace

bool g_on = OpenFromEnvironment();

void SetWordCodePage(uint32_t codePage) {
    g_codePage = codePage;
}

void Line(const char* seam, const char* word, const char* step, const char* answerFormat, ...) {
    std::string shown;
    AppendNarrow(&shown, word);
    va_list arguments;
    va_start(arguments, answerFormat);
    Write(seam, shown, step, answerFormat, arguments);
    va_end(arguments);
}

void LineWide(const char* seam, const char16_t* word, const char* step, const char* answerFormat,
              ...) {
    std::string shown;
    AppendWide(&shown, word);
    va_list arguments;
    va_start(arguments, answerFormat);
    Write(seam, shown, step, answerFormat, arguments);
    va_end(arguments);
}

void CaptureForTest(std::string* into) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_capture = into;
    // With null, tracing stays on only if the environment gave it a sink at load.
    g_on = into != nullptr || g_sink != nullptr;
}

} // namespace velt::trace
