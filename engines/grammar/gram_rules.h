// The compiled-in rule catalogue (phases, rules with their default settings, pattern-rule ids,
// rule-set names, limit choices) and the rule table that every grammar object of the library
// shares: per rule its settings in six rule-set columns, the user's ignore flag and sub-kind
// mask and the offsets of its texts in the message section; the rule-set operations and the
// options file (a fixed 2404-byte record beside the library).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engines/grammar/api/gram_records.h"

namespace velt::gram {

inline constexpr int kGramPhaseCount = 9;
inline constexpr int kGramRuleCount = 66;
inline constexpr int kGramRuleSlots = 200;
inline constexpr int kGramColumns = 6;
inline constexpr int kGramPatternIds = 39;
inline constexpr int kGramLimitLists = 4;
inline constexpr int kGramLimitEntries = 9;
inline constexpr size_t kGramOptionsFileSize = 2404;
inline constexpr uint16_t kGramOptionsMark = 0x0200;
inline constexpr size_t kGramMessageLimit = 100000;

struct GramRuleInfo {
    uint8_t ruleInPhase;
    char type; // 'C' limit, 'O' token classes, 'G' grammar, 'S' style, 'N' not in use
    uint32_t nameOffset;
    uint8_t options[kGramColumns][2]; // [0] on flag, [1] limit value
    uint32_t explanationOffset;
    uint32_t messageOffset;
};

struct GramRuleRecord {
    GramRuleInfo info;
    uint8_t ignored;
    uint32_t subKindMask;
};

struct GramLimitChoice {
    char text[70];
    int16_t value;
};

// The catalogue: built once when the library loads (InitRuleCatalog), read-only after that.
class GramRuleCatalog {
public:
    static int GetPhaseCount() { return kGramPhaseCount; }
    static int GetPhaseRuleCount(int phase); // 0 for a phase out of range
    static int GetRuleCount() { return kGramRuleCount; }
    static const GramRuleInfo* GetRuleInfo(int index); // none out of range
    const char* GetRuleSetName(int column) const;      // none beyond the sixth
    static const char* GetPatternRuleId(int i);        // none from 39 on
    static int GetPatternRuleNumber(int i);            // -1 out of range
    const GramLimitChoice* GetLimitChoice(int list, int entry) const;

    // The texts from the library's string table (language 1049).
    void LoadTexts();

private:
    char setNames_[kGramColumns][40] = {};
    GramLimitChoice limits_[kGramLimitLists][kGramLimitEntries] = {};
};

const GramRuleCatalog& TheRuleCatalog();
void InitRuleCatalog();

struct GramRuleTable {
    uint8_t builtinSetCount;
    uint8_t userSetCount;
    uint16_t currentSet;
    uint16_t ruleCount;
    GramRuleRecord rules[kGramRuleSlots];
    uint8_t defaults[kGramRuleSlots][2 * kGramColumns];
    uint16_t phaseStart[kGramPhaseCount + 1];
    // The message section, one byte longer than the section, that byte 0.
    std::unique_ptr<char[]> messageText;
    size_t messageSize;
    // Filled from the compiled-in data since it was last cleared.
    bool filled;
};

// The one table of the library. Every grammar object joins it at construction and leaves it
// when destroyed; the table is cleared when the first object joins and, with its message text,
// when the last one leaves, so that one object's end leaves the others working.
GramRuleTable& SharedRuleTable();
void JoinRuleTable();
void LeaveRuleTable();
int RuleTableMembers();

void ClearRuleTable(GramRuleTable& table);
void BuildPhaseStartTable(GramRuleTable& table);
void InitRuleTable(GramRuleTable& table);
// Counts of 4 and above become 3, in the table and in the host's record.
void ClampRuleSetCounts(GramRuleTable& table, GramSetsInfo& sets);
// The names of the offered built-in sets, then of the offered user sets, each with its
// terminator, in the host's buffer of 40 bytes a set; a name that does not fit ends its group.
void CopyRuleSetNames(const GramSetsInfo& sets);

// The column of a rule-set number counted over the offered sets, or -1 when no offered set has
// that number.
int ColumnOfRuleSet(const GramRuleTable& table, uint16_t number);

// The options file's path: the module path with the extension "ini"; false when there is none
// or it would not fit 260 bytes.
bool BuildOptionsFilePath(const char* modulePath, char* path, size_t size);

// The rule-set operations (internal codes: 0, 7 a foreign options file, 10 not written, 13 a
// set that is not offered).
int32_t UseOptions(GramRuleTable& table, uint16_t number, const char* optionsPath);
int32_t ResetOptions(GramRuleTable& table, uint16_t number);
int32_t WriteOptions(const GramRuleTable& table, const char* optionsPath);
// At dictionary open: the column as given (kept when 6 or more), then every column from the file
// when its mark and rule count are right. Always 0.
int32_t LoadRuleOptionsFile(GramRuleTable& table, uint16_t column, const char* optionsPath);

// The options record of the table, and the table's columns from a record (false for a record of
// another size, mark or rule count).
void BuildOptionsRecord(const GramRuleTable& table, uint8_t* record);
bool ApplyOptionsRecord(GramRuleTable& table, const uint8_t* record, size_t size);

} // namespace velt::gram
