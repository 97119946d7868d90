// Small thesaurus files for the engine's tests (the section fixture, sealed with the ELLIPSIS
// checksum), and the host's result records.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engines/thesaurus/thesaurus.h"
#include "testsupport/rus_fixture.h"
#include "testsupport/cp1251text.h"
#include "store/writers/scratch.h"
#include "store/writers/theslex.h"
#include "testsupport/sectionfixture.h"

namespace thesaurus_test {

using velt::test::Bytes;
using velt::test::Cp1251;
using velt::test::RusText;
using velt::test::ThesDocsLine;
using velt::test::ThesRefsRecord;

inline std::array<uint8_t, 16> Info(int32_t partOfSpeech, int32_t flags = 1) {
    return velt::test::ArticleInfo(partOfSpeech, flags);
}

inline ThesDocsLine Line(const std::string& utf8, std::vector<std::string> labels = {},
                         uint8_t type = 3, int32_t partOfSpeech = 0) {
    return velt::test::DocsLine(utf8, std::move(labels), type, partOfSpeech);
}

using Headword = velt::test::SectionHeadword;

// Sealed with the checksum, as the thesaurus engine checks it.
class ThesFixture : public velt::test::SectionFixture {
public:
    ThesFixture() { sealed = true; }
};

// A result record over buffers of its own.
struct HostResult {
    explicit HostResult(int32_t textChars = 1061, int32_t codes = 128)
        : text(static_cast<size_t>(textChars), u'\0'), codeArray(static_cast<size_t>(codes), 0) {
        record.text = text.data();
        record.codes = codeArray.data();
        record.word = word;
        record.textSize = textChars * 2;
        record.codeCapacity = codes;
    }
    // The items as UTF-8 texts (code page 1251 letters only).
    std::vector<std::string> Items() const;
    std::u16string text;
    std::vector<uint32_t> codeArray;
    char16_t word[64] = {};
    ThesaurusResult record = {};
};

using velt::test::Utf8;

inline std::vector<std::string> HostResult::Items() const {
    std::vector<std::string> items;
    size_t at = 0;
    for (int32_t i = 0; i < record.itemCount && at < text.size(); ++i) {
        const size_t end = text.find(u'\0', at);
        items.push_back(Utf8(text.substr(at, end - at)));
        at = end + 1;
    }
    return items;
}

// The engine lives on the heap (its fixed lists are large).
inline std::unique_ptr<CThesaurus> OpenEngine(const std::string& path) {
    auto engine = std::make_unique<CThesaurus>();
    EXPECT_TRUE(engine->Open(path.c_str())) << path;
    return engine;
}

} // namespace thesaurus_test
