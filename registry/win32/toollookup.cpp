/*
 * Finds the path of a proofing tool's engine or dictionary for a host and a language.
 * GetHostProofingTool splits by Office class: from 9 up it goes through the installer's component
 * keys, below that through the place the host itself uses, and the shared key serves as fallback
 * for the first and for hosts without a place of their own. The variant by original LID takes
 * another language from the suite's settings and runs the same lookup with it. Success is answered
 * with the language that was found, failure with 0. The registration checks at the end test only
 * for keys and read no path.
 */
#include "registry/win32/toollookup.h"

#include <cstdio>
#include <cstring>

#include "registry/hosttable.h"
#include "registry/officecomponents.h"
#include "registry/suitekey.h"
#include "registry/win32/coreldraw.h"
#include "registry/win32/installer.h"
#include "registry/win32/pagemaker.h"
#include "registry/win32/regaccess.h"
#include "registry/win32/suitesettings.h"
#include "registry/win32/wordperfect.h"
#include "registry/win32/wordpro.h"
#include "registry/win32/works.h"

namespace {

constexpr int kNormal = 0; // the dictionary kind of every lookup here
constexpr DWORD kPathSize = 260;

// The lookup of an Office host before Office 2000 or of another vendor's host. `handled` tells
// whether the host's own place was the one to ask; otherwise the shared key is.
int LookUpOlderHost(int slot, const char* toolName, int toolKind, int valueKind, uint16_t language,
                    uint16_t objectLanguage, char* out, DWORD* size, int officeClass,
                    bool* handled) {
    const bool spellingOrHyphenation =
        toolKind == toolkind::Spelling || toolKind == toolkind::Hyphenation;
    *handled = slot >= hostslot::PageMaker6 && slot <= hostslot::WordPerfect8;
    // The range test above depends on the order of the slot constants: a slot placed between
    // PageMaker6 and WordPerfect8 counts as handled. These hosts stay handled even when the tool
    // kind is refused, so the caller then answers 0 without asking the shared key. Word and Works
    // set the flag only in their own cases.
    switch (slot) {
    case hostslot::Word:
        if (officeClass != 1) return 0;
        *handled = true;
        // This read already falls back to the shared key, so marking it handled spares the caller
        // a second, identical search.
        return ReadWord7ProofingTool(toolName, language, valueKind, out, size);
    case hostslot::Works:
        if (toolKind != toolkind::Hyphenation) return 0;
        *handled = true;
        return GetWorksHyphenatorPath(language, valueKind, out, size);
    case hostslot::PageMaker6:
        return spellingOrHyphenation &&
               GetPageMaker6ToolPath(language, objectLanguage, valueKind, out, size);
    case hostslot::PageMaker65:
        return spellingOrHyphenation &&
               GetPageMaker65ToolPath(language, objectLanguage, valueKind, out, size);
    case hostslot::CorelDraw:
        return spellingOrHyphenation &&
               GetCorelDrawToolPath(language, objectLanguage, valueKind, out, size);
    case hostslot::WordPro:
    case hostslot::WordPro2:
        return toolKind == toolkind::Spelling &&
               GetWordProToolPath(language, objectLanguage, valueKind, out, size, officeClass);
    case hostslot::WordPerfect7:
        return spellingOrHyphenation &&
               GetWordPerfect7ToolPath(toolKind, language, objectLanguage, valueKind, out, size);
    case hostslot::WordPerfect8:
        return spellingOrHyphenation &&
               GetWordPerfect8ToolPath(toolKind, language, objectLanguage, valueKind, out, size);
    default:
        return 0;
    }
}

// Office 2000 and later: the installed component's key path, else the shared key.
int LookUpInstalledOffice(int toolKind, int valueKind, uint16_t language, char* out, DWORD* size,
                          int officeClass) {
    // The codes start empty so that one left unfilled is recognised below.
    char engine[kPackedCodeLength + 1] = "";
    char engineProduct[kPackedCodeLength + 1] = "";
    char dictionary[kPackedCodeLength + 1] = "";
    char dictionaryProduct[kPackedCodeLength + 1] = "";
    GetOfficeProofingComponents(toolKind, language, engine, engineProduct, dictionary,
                                dictionaryProduct, officeClass);
    *size = 0;
    // All four codes must be present, although only the engine's or the dictionary's component
    // code enters the key. A missing code, or a key that does not fit, leaves size at 0, which is
    // the mark for not found.
    if (engine[0] && engineProduct[0] && dictionary[0] && dictionaryProduct[0]) {
        char format[kRegistryKeySize];
        GetInstallerComponentsKeyFormat(officeClass, format, sizeof format);
        char key[kRegistryKeySize];
        // The format must take exactly one string. Value kind 1 selects the dictionary; other
        // kinds select the engine.
        const int length =
            std::snprintf(key, sizeof key, format, valueKind == 1 ? dictionary : engine);
        if (length >= 0 && static_cast<size_t>(length) < sizeof key) {
            ReadInstalledComponentPath(key, out, size);
        }
    }
    if (*size != 0) return 1;
    *size = kPathSize;
    // size was zeroed as the mark, so the room is set anew to 260: on this path out must hold that
    // many bytes whatever size the caller passed. The tool name is the one for class 2, not for
    // the installed class.
    return ReadSharedProofingTool(GetToolName(toolKind, 2), language, kNormal, valueKind, out,
                                  size);
}

} // namespace

uint16_t GetHostProofingTool(const char* hostName, int toolKind, int valueKind, uint16_t language,
                             uint16_t objectLanguage, char* out, DWORD* size, int officeClass) {
    if (language == 0 || !out || !size) return 0;
    out[0] = 0;
    if (officeClass >= 9) {
        return LookUpInstalledOffice(toolKind, valueKind, language, out, size, officeClass)
                   ? language
                   : 0;
    }
    const char* toolName = GetToolName(toolKind, officeClass);
    bool handled = false;
    int found = LookUpOlderHost(FindHostSlot(hostName), toolName, toolKind, valueKind, language,
                                objectLanguage, out, size, officeClass, &handled);
    // A host with its own place that lacks the tool does not reach the shared key; only an
    // unhandled host does. toolName may be null here, which ReadProofingToolValue answers with 0.
    if (!handled) found = ReadSharedProofingTool(toolName, language, kNormal, valueKind, out, size);
    return found ? language : 0;
}

uint16_t GetHostProofingToolByOriginalLid(const char* hostName, const char* hostVersion,
                                          int toolKind, int valueKind, char* out, DWORD* size,
                                          uint16_t language, int officeClass) {
    // The settings key uses the tool name of class 1 whatever class the host has.
    const char* toolName = GetToolName(toolKind, 1);
    if (!toolName) return 0;
    const uint16_t original =
        static_cast<uint16_t>(ReadOriginalLid(hostName, hostVersion, toolName, language));
    if (original == 0) return 0;
    // The stored language replaces the requested one, which goes along as the object's language.
    // With 1033 requested and 2057 stored, the search and a successful answer are both 2057.
    return GetHostProofingTool(hostName, toolKind, valueKind, original, language, out, size,
                               officeClass);
}

int ReadProofingToolValue(HKEY root, const char* baseKey, const char* toolName, uint16_t language,
                          int dictionaryKind, const char* valueName, char* out, DWORD* size) {
    const char* kind = GetDictionaryKindName(dictionaryKind);
    // Names from the lookup tables are passed in untested, so this is where a null one ends the
    // search.
    if (!kind || !toolName || !valueName) return 0;
    char key[kRegistryKeySize];
    // The language is written in decimal, so 0x0409 becomes the level 1033. The returned length
    // excludes the terminator, so a length equal to the buffer size already means a cut key.
    const int length = std::snprintf(key, sizeof key, "%s\\%s\\%u\\%s", baseKey, toolName,
                                     static_cast<unsigned>(language), kind);
    if (length < 0 || static_cast<size_t>(length) >= sizeof key) return 0;
    DWORD type = REG_NONE;
    // An empty string counts as not found, which lets callers go on to their next place.
    return ReadRegistryText(root, key, valueName, out, size, &type) == ERROR_SUCCESS &&
                   (type == REG_SZ || type == REG_EXPAND_SZ) && out[0] != 0
               ? 1
               : 0;
}

int ReadSharedProofingTool(const char* toolName, uint16_t language, int dictionaryKind,
                           int valueKind, char* out, DWORD* size) {
    return ReadProofingToolValue(HKEY_LOCAL_MACHINE, kSharedProofingTools, toolName, language,
                                 dictionaryKind, GetToolValueName(valueKind), out, size);
}

int ReadWord7ProofingTool(const char* toolName, uint16_t language, int valueKind, char* out,
                          DWORD* size) {
    // The failed first read may have changed size, so the room is kept and restored before the
    // shared key is tried.
    const DWORD room = *size;
    if (ReadProofingToolValue(HKEY_CURRENT_USER, kWord7ProofingTools, toolName, language, kNormal,
                              GetToolValueName(valueKind), out, size)) {
        return 1;
    }
    *size = room;
    return ReadSharedProofingTool(toolName, language, kNormal, valueKind, out, size);
}

uint16_t FindProofingToolRegistration(const void* /*ignored*/, int toolKind, uint16_t language,
                                      int officeClass) {
    const char* toolName = GetToolName(toolKind, officeClass);
    if (!toolName) return 0;
    // Class 1 asks the Word 7 keys first and still falls through to the shared key.
    if (officeClass == 1 && Word7ProofingToolExists(toolName, language)) return language;
    return SharedProofingToolExists(toolName, language) ? language : 0;
}

int Word7ProofingToolExists(const char* toolName, uint16_t language) {
    // Eight characters suffice: the largest language, 65535, takes five digits and a terminator.
    char decimal[8];
    std::snprintf(decimal, sizeof decimal, "%u", static_cast<unsigned>(language));
    // The user's own key comes first, then the machine-wide one for new users; either is enough.
    return RegKeyPartsExist(HKEY_CURRENT_USER, kWord7ProofingTools, toolName, decimal) ||
           RegKeyPartsExist(HKEY_LOCAL_MACHINE, kWord7NewUserProofingTools, toolName, decimal);
}

int SharedProofingToolExists(const char* toolName, uint16_t language) {
    char decimal[8];
    std::snprintf(decimal, sizeof decimal, "%u", static_cast<unsigned>(language));
    if (RegKeyPartsExist(HKEY_LOCAL_MACHINE, kSharedProofingTools, toolName, decimal)) return 1;
    // The hyphenator may also be registered as "Hyphenation", so that name gets a second try. The
    // comparison ignores case and needs a toolName that is not null.
    return _stricmp(toolName, "Hyphenate") == 0 &&
           RegKeyPartsExist(HKEY_LOCAL_MACHINE, kSharedProofingTools, "Hyphenation", decimal);
}
