// The viewer's dictionaries as its tests and its benchmark stage them: a small invented file
// of one article (лес) under any of the six names.
#pragma once

#include <string>

#include "testsupport/sectionfixture.h"

namespace viewer_test {

inline std::string SaveViewerDictionary(velt::test::ScratchDir& scratch, const std::string& name) {
    using velt::test::DocsLine;
    velt::test::SectionFixture f;
    const int32_t forest = f.AddArticle({DocsLine("лес"), DocsLine("деревья", {}, 4)});
    f.AddHeadword("лес", {1, 0, 0}, "лес", {forest});
    f.titles = {"лес"};
    return f.Save(scratch, name);
}

} // namespace viewer_test
