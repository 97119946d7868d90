// LocateComponent over five fixed rows: the proofing-tool registrations of the Office hosts for
// hyphenators, spellers and grammar checkers, and the suite's own keys for the teach engine and
// the morphology engine.
#include "engines/locator/locator.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/langid.h"
#include "base/suitekey.h"
#include "engines/locator/api/sysregistry.h"
#include "engines/locator/api/syslibrary.h"

namespace {

constexpr char kProofingRoot[] = "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\";

// Where a row's subkey sits: below Office's shared proofing key or below the suite's key.
enum class RowRoot { kProofing, kSuite };

// The kind slots a row leaves unused are zero, so kindCount, not the array size, bounds the
// search; otherwise kind 0 would match a shorter row. The subkey is a printf format that takes the
// language id once, in decimal.
struct LocatorRow {
    VELT_IID kinds[3];
    int kindCount;
    RowRoot root;
    const char* subkey;
};

constexpr LocatorRow kRows[] = {
    {{300, 301}, 2, RowRoot::kProofing, "Hyphenation\\%u\\Normal"},
    {{200, 201}, 2, RowRoot::kProofing, "Spelling\\%u\\Normal"},
    {{321, 322}, 2, RowRoot::kProofing, "Grammar\\%u\\Normal"},
    {{103, 102, 104}, 3, RowRoot::kSuite, "Teach\\%u"},
    {{603}, 1, RowRoot::kSuite, "Morph\\%u"},
};
// An index into kRows: the hyphenator row must stay first, or the retry key would be applied to
// another component.
constexpr int kHyphenatorRow = 0;
constexpr char kHyphenatorRetry[] = "Hyphenate\\%u\\Normal";

constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;

const LocatorRow* FindRow(VELT_IID kind) {
    for (const LocatorRow& row : kRows)
        for (int i = 0; i < row.kindCount; ++i)
            if (row.kinds[i] == kind) return &row;
    return nullptr;
}

// A path value: text only, ending inside the buffer (QueryValue sees to that).
bool ReadPathValue(CSYS_IRegistry* registry, const char* name, char* out) {
    uint32_t size = kSysPathCapacity;
    uint32_t type = 0;
    // The buffer is emptied on failure, so a value of the wrong type never stays behind as a path.
    if (registry->QueryValue(name, out, &size, &type) != 0 ||
        (type != kRegSz && type != kRegExpandSz)) {
        out[0] = 0;
        return false;
    }
    return true;
}

} // namespace

tagVELTErrorCode LocateComponent(VELT_IID kind, uint16_t langId, char* enginePath,
                                 char* dictionaryPath) {
    if (!enginePath || !dictionaryPath) return VELT_E_BAD_ARGUMENT;
    enginePath[0] = 0;
    dictionaryPath[0] = 0;
    // Tested before the default sublanguage is added, so an id such as 0x400, whose primary
    // language is 0, is refused too.
    if (PrimaryLangId(langId) == 0 || langId == 0xFFFF) return VELT_E_LANGUAGE;
    // A bare primary language gets the default sublanguage, because the keys are named by full
    // ids: 0x19 becomes 0x419, and kind 300 then reads "Hyphenation\1049\Normal".
    if (langId < 0x400) langId = static_cast<uint16_t>(langId | 0x400);

    for (int attempt = 1;; ++attempt) {
        const LocatorRow* row = FindRow(kind);
        if (!row) return VELT_E_NO_INTERFACE;
        const bool hyphenator = row == &kRows[kHyphenatorRow];
        const char* subkey = row->subkey;
        if (hyphenator && attempt == 2) subkey = kHyphenatorRetry;
        // This ends the loop: hyphenators get two passes, one for each key name, and the third
        // pass stops here; other kinds get one.
        if ((hyphenator && attempt >= 3) || (!hyphenator && attempt >= 2))
            return VELT_E_NOT_INSTALLED;

        char key[kSysKeyPathCapacity];
        char tail[kSysKeyPathCapacity];
        std::snprintf(tail, sizeof tail, subkey, static_cast<unsigned>(langId));
        if (row->root == RowRoot::kSuite) {
            std::snprintf(key, sizeof key, "%s", SuiteKey({tail}).c_str());
        } else {
            std::snprintf(key, sizeof key, "%s%s", kProofingRoot, tail);
        }

        CSYS_IRegistry* registry = nullptr;
        tagVELTErrorCode code = CreateRegistry(nullptr, &registry, nullptr, key);
        if (code != VELT_OK) return code;
        const bool engine = ReadPathValue(registry, "Engine", enginePath);
        // The dictionary is read only after the engine was found, so its buffer stays empty when
        // the engine is missing.
        const bool dictionary = engine && ReadPathValue(registry, "Dictionary", dictionaryPath);
        (void)ReleaseAndClear(&registry); // the accessor holds nothing open
        // Only a missing engine leads to the second hyphenator key. An engine without a dictionary
        // ends the search at once, with the engine path left in its buffer.
        if (!engine) {
            if (hyphenator) continue;
            return VELT_E_NOT_INSTALLED;
        }
        return dictionary ? VELT_OK : VELT_E_NOT_INSTALLED;
    }
}
