// Real Russian prose for the summary engine's end-to-end tests, harness and benchmark: the
// plain-text Debian New Maintainers' Guide (package maint-guide-ru, put into build/data by
// ./build.sh dict), cut into paragraphs in code page 1251 and fed as the document reader does; and
// the sentence ends the grammar checker's finder gives for the same paragraphs (GramCheck mode 4).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engines/grammar/gram_exports.h"
#include "engines/grammar/gram_grammar.h"
#include "engines/grammar/gram_sentence.h"
#include "testsupport/cp1251text.h"
#include "word/summary/autosummary.h"

namespace realtext {

inline std::string FileOf(const char* variable, const char* fallback) {
    const char* given = std::getenv(variable);
    return given && given[0] ? given : fallback;
}

// The paragraphs (blank-line separated, lines joined by a blank) in code page 1251.
inline std::vector<std::string> ReadParagraphs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> paragraphs;
    std::string line, current;
    auto flush = [&] {
        if (!current.empty()) paragraphs.push_back(velt::test::Cp1251(current));
        current.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) {
            flush();
            continue;
        }
        if (!current.empty()) current += ' ';
        current += line.substr(first);
    }
    flush();
    return paragraphs;
}

struct Fed {
    tagVELTErrorCode result = VELT_OK;
    int32_t characters = 0; // the document's length: each paragraph and its end mark
    int32_t pieces = 0;
};

// Feeds the paragraphs as the reader does: pieces of at most 4096 characters, kind 1 at a
// paragraph's end (4 for a piece cut short that holds no sentence end), kind 2 at the end; a
// paragraph end counts one character of the document. `repeat` feeds the text so many times.
// `send(text, position, length, kind, consumed)` hands a piece to an engine or a library.
template <class Send>
inline Fed FeedPieces(const std::vector<std::string>& paragraphs, Send send, int repeat = 1,
                      size_t kPieceMax = 4096) {
    Fed fed;
    for (int r = 0; r < repeat && fed.result == VELT_OK; ++r) {
        for (size_t p = 0; p < paragraphs.size() && fed.result == VELT_OK; ++p) {
            const std::string& text = paragraphs[p];
            const bool lastParagraph = r + 1 == repeat && p + 1 == paragraphs.size();
            size_t at = 0;
            while (at < text.size() && fed.result == VELT_OK) {
                const size_t length = std::min(kPieceMax, text.size() - at);
                const bool ends = at + length == text.size();
                int16_t kind = ends ? (lastParagraph ? kPieceDocumentEnd : kPieceParagraphEnd)
                                    : kPieceMoreFollows;
                uint16_t consumed = 0;
                fed.result = tagVELTErrorCode(send(text.c_str() + at, fed.characters + int32_t(at),
                                                   uint16_t(length), kind, &consumed));
                ++fed.pieces;
                if (fed.result == VELT_OK && consumed == 0 && kind == kPieceMoreFollows) {
                    kind = 4; // a piece with no sentence end in it, cut short
                    fed.result =
                        tagVELTErrorCode(send(text.c_str() + at, fed.characters + int32_t(at),
                                              uint16_t(length), kind, &consumed));
                }
                at += consumed;
                if (consumed == 0) break;
            }
            fed.characters += int32_t(text.size()) + 1;
        }
    }
    return fed;
}

inline Fed FeedDocument(CVELT_IAutoSummary* engine, const std::vector<std::string>& paragraphs,
                        int repeat = 1, size_t kPieceMax = 4096) {
    return FeedPieces(
        paragraphs,
        [engine](const char* text, int32_t position, uint16_t length, int16_t kind,
                 uint16_t* consumed) {
            return engine->ProcessBuffer(text, position, length, 0, consumed, kind);
        },
        repeat, kPieceMax);
}

// A grammar handle open on the dictionary as the summary engine opens its own: no special
// characters, the second rule set (whose sentence rules decide where long sentences split).
inline bool OpenChecker(const std::string& path, uint16_t* handle) {
    velt::gram::GramProcessAttach();
    velt::gram::RegisterSentenceAnalysis();
    const velt::gram::GramHostChars none{};
    uint16_t language = 1049;
    return GramInit(handle, &none, nullptr, nullptr) == 0 &&
           GramOpenMdt(*handle, path.c_str(), &language, 1, nullptr) == 0;
}

// The finder's sentences of one paragraph, mode 4, as (end, words) in the paragraph.
struct CheckedSentence {
    uint32_t end;
    uint16_t words;
};
inline std::vector<CheckedSentence> CheckerSentences(uint16_t handle, const std::string& text) {
    std::vector<CheckedSentence> sentences;
    const velt::gram::GramCheckOptions options{{0, 0, 0, 1}};
    const velt::gram::CVELT_Grammar* object = velt::gram::LookUpHandle(handle);
    uint32_t start = 0;
    while (start < text.size()) {
        const velt::gram::GramTextBlock block{uint16_t(text.size()), uint16_t(start), 1,
                                              text.c_str()};
        velt::gram::GramCheckResult result{};
        if (GramCheck(handle, 4, &options, &block, &result) != 0 || result.next == 0) break;
        sentences.push_back({start + result.length, object->WordCount()});
        start += result.next;
    }
    return sentences;
}

} // namespace realtext
