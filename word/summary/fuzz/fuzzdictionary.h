// The summary fuzz targets' dictionary: the small test grammar dictionary with the small cue set
// as its summary section, written once per process into a scratch folder. Empty when it cannot
// be written.
#pragma once

#include <string>
#include <vector>

#include "store/writers/lexwriter.h"
#include "store/writers/scratch.h"
#include "testsupport/gists_fixture.h"
#include "word/summary/summarysection.h"

inline const std::string& SummaryFuzzDictionary() {
    static velt::test::ScratchDir scratch;
    static const std::string path = [] {
        velt::test::GramDictWriter writer = velt::gram::GrammarDictionary();
        std::vector<uint8_t> section;
        std::string error;
        if (velt::gists::EncodeGists(velt::test::SmallCueSet(), &section, &error)) {
            writer.Set(kGistsSectionName, section);
        }
        const std::string file = scratch.file("summary.lex");
        return velt::test::SaveBytes(file, writer.Build()) ? file : std::string();
    }();
    return path;
}
