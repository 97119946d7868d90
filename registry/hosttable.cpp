/*
 * Answers lookups about host programs from constant tables, scanned from the start so that the
 * first match wins. A host name is turned into a slot number, which indexes kSlots and which the
 * generation, sibling and searched tests take as input. Version texts are reached by two paths:
 * GetHostVersionName searches kVersionNames by name, while MatchHostVersionRow goes through the
 * name's first slot. A failed lookup gives null or a number just past its table, and the pointers
 * returned are to string literals, so no caller frees them.
 */
#include "registry/hosttable.h"

#include <cstring>
#include <strings.h>

namespace {

struct HostSlot {
    const char* name;
    bool searched;
};

// A row's position is its slot number, so rows can't be moved without changing the hostslot
// constants and the bare numbers in the switches and pairs below. A name may stand twice:
// "WINWORD" is slot 0 and slot 6.
constexpr HostSlot kSlots[kHostSlotCount] = {
    {"WINWORD", false},  {"MSWORKS", false},  {"POWERPNT", false}, {"EXCEL", false},
    {"MSACCESS", false}, {"VFP", false},      {"WINWORD", false},  {"POWERPNT", false},
    {"EXCEL", false},    {"MSACCESS", false}, {"OUTLOOK", false},  {"EXCHNG32", false},
    {"FPEDITOR", false}, {"MAILNEWS", true},  {"PM6", false},      {"PM65", false},
    {"CORELDRW", false}, {"WORDPRO", false},  {"WPWIN7", false},   {"WORDPRO", false},
    {"WPWIN8", false},   {"FPEDITOR", false},
};

constexpr const char* kToolNames[kToolKindCount] = {"Spelling", "Grammar", "Thesaurus", "Hyphenate",
                                                    "Hyphenation"};
constexpr const char* kValueNames[] = {"Engine", "Dictionary"};
constexpr const char* kDictionaryKinds[kDictionaryKindCount] = {"Normal", "Concise", "Complete",
                                                                "Medical", "Legal"};

// Unused places in hosts are null and are skipped by the search.
struct VersionNames {
    const char* hosts[4];
    const char* first;
    const char* second;
    bool strict; // only generations 1 and 2 have a text
};

// Rows with one known version repeat it as first and second, so the generation makes no difference
// to their answer.
constexpr VersionNames kVersionNames[] = {
    {{"WINWORD", "EXCEL", "POWERPNT", "MSACCESS"}, "7.0", "8.0", true},
    {{"WORDPRO"}, "96.0", "97.0", true},
    {{"FPEDITOR"}, "2.0", "3.0", true},
    {{"PM6"}, "6.0", "6.0", false},
    {{"PM65"}, "6.5", "6.5", false},
    {{"CORELDRW"}, "6.0", "6.0", false},
    {{"VFP"}, "3.0", "3.0", false},
    {{"MSWORKS"}, "4.0", "4.0", false},
    {{"OUTLOOK"}, "8.0", "8.0", false},
    {{"WPWIN7"}, "7.0", "7.0", false},
    {{"WPWIN8"}, "8.0", "8.0", false},
    {{"MAILNEWS"}, "4.70", "4.70", false},
    {{"EXCHNG32"}, "4.0", "4.0", false},
};

struct VersionRow {
    const char* first;
    const char* second;
};

// The version rows by the slot a name lookup gives (first slot of the name only).
const VersionRow* VersionRowOfSlot(int slot) {
    // These three rows hold the same texts as the strict rows of kVersionNames; a change to one
    // table belongs in the other too.
    static constexpr VersionRow kOffice = {"7.0", "8.0"};
    static constexpr VersionRow kWordPro = {"96.0", "97.0"};
    static constexpr VersionRow kFrontPage = {"2.0", "3.0"};
    switch (slot) {
    case 0:
    case 2:
    case 3:
    case 4:
        return &kOffice;
    case hostslot::WordPro:
        return &kWordPro;
    case 12:
        return &kFrontPage;
    default:
        return nullptr;
    }
}

bool SameText(const char* a, const char* b) {
    return strcasecmp(a, b) == 0;
}

// A prefix test lets a longer product version match: "8.0.1" begins with "8.0".
bool BeginsWith(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

int FindHostSlot(const char* hostName) {
    return FindHostSlotNth(hostName, 1);
}

int FindHostSlotNth(const char* hostName, int n) {
    if (!hostName || n <= 0) return kNoHostSlot;
    for (int slot = 0; slot < kHostSlotCount; ++slot) {
        // The name test comes first, so n falls only on a match. For "WINWORD" and n = 2, slot 0
        // lowers n to 1 and slot 6 to 0, which answers 6; n = 3 finds nothing.
        if (SameText(kSlots[slot].name, hostName) && --n == 0) return slot;
    }
    return kNoHostSlot;
}

const char* GetHostSlotName(int slot) {
    return slot >= 0 && slot < kHostSlotCount ? kSlots[slot].name : nullptr;
}

// Generation 2 marks the slots where a name stands for the second time; any other number, even one
// outside the table, gives 1.
int GetHostSlotGeneration(int slot) {
    switch (slot) {
    case 6:
    case 7:
    case 8:
    case 9:
    case hostslot::WordPro2:
    case 21:
        return 2;
    default:
        return 1;
    }
}

// Works in both directions: 3 gives 8 and 8 gives 3. A slot in no pair gives itself, so an answer
// equal to the argument means no sibling.
int GetSiblingHostSlot(int slot) {
    static constexpr int kPairs[][2] = {{0, 6}, {2, 7}, {3, 8}, {4, 9}, {12, 21}};
    for (const auto& pair : kPairs) {
        if (pair[0] == slot) return pair[1];
        if (pair[1] == slot) return pair[0];
    }
    return slot;
}

bool IsSearchedHostSlot(int slot) {
    return slot >= 0 && slot < kHostSlotCount && kSlots[slot].searched;
}

const char* GetToolName(int toolKind, int officeClass) {
    if (toolKind < 0 || toolKind >= kToolKindCount) return nullptr;
    if (toolKind == toolkind::Hyphenation && officeClass == 2) return kToolNames[4];
    return kToolNames[toolKind];
}

const char* GetToolValueName(int valueKind) {
    return valueKind == 0 || valueKind == 1 ? kValueNames[valueKind] : nullptr;
}

const char* GetDictionaryKindName(int kind) {
    return kind >= 0 && kind < kDictionaryKindCount ? kDictionaryKinds[kind] : nullptr;
}

int FindDictionaryKind(const char* name) {
    if (!name) return kDictionaryKindCount;
    for (int kind = 0; kind < kDictionaryKindCount; ++kind) {
        if (SameText(kDictionaryKinds[kind], name)) return kind;
    }
    return kDictionaryKindCount;
}

// With generation 3, "EXCEL" has no text because its row is strict, while "VFP" still gives "3.0".
const char* GetHostVersionName(const char* hostName, int generation) {
    if (!hostName) return nullptr;
    for (const VersionNames& row : kVersionNames) {
        for (const char* host : row.hosts) {
            if (!host || !SameText(host, hostName)) continue;
            if (generation == 2) return row.second;
            if (generation == 1 || !row.strict) return row.first;
            return nullptr;
        }
    }
    return nullptr;
}

// An answer of 1 doesn't prove a match, as it is also the fallback. "97.0.1" for "WORDPRO" fails
// against "96.0", matches "97.0" and gives 2.
int MatchHostVersionRow(const char* hostName, const char* productVersion) {
    const VersionRow* row = VersionRowOfSlot(FindHostSlot(hostName));
    if (!row || !productVersion) return 1;
    if (BeginsWith(productVersion, row->first)) return 1;
    if (BeginsWith(productVersion, row->second)) return 2;
    return 1;
}
