/*
 * Keeps the switches and limits of the grammar rules: defaults worked out at compile time, a
 * working copy in a GramRuleTable, and a fixed-size options file that stores that copy.
 * BuildPhaseStartTable and InitRuleTable must both run on a cleared table before options are
 * loaded, because the loops and the file check depend on ruleCount. ClampRuleSetCounts must come
 * before a set number is used, since ColumnOfRuleSet maps the number through the two set counts.
 * One table is shared and counted by its members, and a separate catalog holds the loaded display
 * texts.
 */
#include "engines/grammar/gram_rules.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/files.h"
#include "engines/grammar/gram_seams.h"
#include "store/container/exstorage.h"
#include "store/container/file.h"

namespace velt::gram {
namespace {

// The sum is 66, and the phases start at rules 0, 1, 2, 12, 29, 33, 34, 35 and 37. A changed count
// shifts every later rule, and with it the rule's slot in the options file.
constexpr int kPhaseRuleCounts[kGramPhaseCount] = {1, 1, 10, 17, 4, 1, 1, 2, 29};

// A stretch of rules of one phase with the same type and defaults of columns 0, 1, 2 (and
// 3, 4, 5): 0 off, -1 on, n on with limit n.
struct DefaultRow {
    int phase;
    int first;
    int last;
    char type;
    int columns[3];
};

constexpr int On = -1;
constexpr int Off = 0;

// The rows of a phase together cover each of its rules; a rule left out would keep type 0 and be
// off in all columns.
constexpr DefaultRow kDefaults[] = {
    {0, 0, 0, 'C', {45, 50, 55}},      {1, 0, 0, 'O', {On, On, On}},
    {2, 0, 1, 'C', {3, 4, 5}},         {2, 2, 2, 'C', {2, 3, 4}},
    {2, 3, 3, 'G', {On, On, On}},      {2, 4, 4, 'G', {On, Off, Off}},
    {2, 5, 8, 'G', {On, On, On}},      {2, 9, 9, 'S', {On, On, Off}},
    {3, 0, 0, 'G', {On, On, On}},      {3, 1, 1, 'S', {On, On, Off}},
    {3, 2, 2, 'S', {On, Off, Off}},    {3, 3, 3, 'S', {On, On, Off}},
    {3, 4, 4, 'G', {On, On, On}},      {3, 5, 5, 'S', {On, On, On}},
    {3, 6, 6, 'N', {Off, Off, Off}},   {3, 7, 8, 'G', {On, On, On}},
    {3, 9, 9, 'S', {On, On, On}},      {3, 10, 10, 'G', {On, On, Off}},
    {3, 11, 11, 'G', {On, On, On}},    {3, 12, 12, 'S', {On, On, Off}},
    {3, 13, 13, 'S', {On, Off, Off}},  {3, 14, 14, 'G', {On, On, On}},
    {3, 15, 15, 'S', {On, On, On}},    {3, 16, 16, 'G', {On, On, On}},
    {4, 0, 1, 'G', {On, On, On}},      {4, 2, 3, 'G', {On, On, Off}},
    {5, 0, 0, 'G', {On, On, On}},      {6, 0, 0, 'S', {On, On, Off}},
    {7, 0, 0, 'G', {On, On, On}},      {7, 1, 1, 'G', {On, On, Off}},
    {8, 0, 0, 'S', {On, On, Off}},     {8, 1, 1, 'S', {On, Off, Off}},
    {8, 2, 2, 'G', {On, On, Off}},     {8, 3, 3, 'N', {Off, Off, Off}},
    {8, 4, 5, 'G', {On, On, Off}},     {8, 6, 6, 'N', {Off, Off, Off}},
    {8, 7, 7, 'S', {On, On, Off}},     {8, 8, 9, 'N', {Off, Off, Off}},
    {8, 10, 10, 'G', {On, On, On}},    {8, 11, 11, 'S', {On, On, Off}},
    {8, 12, 12, 'S', {On, Off, Off}},  {8, 13, 15, 'S', {On, On, Off}},
    {8, 16, 16, 'N', {Off, Off, Off}}, {8, 17, 17, 'G', {On, On, Off}},
    {8, 18, 18, 'N', {Off, Off, Off}}, {8, 19, 25, 'G', {On, On, Off}},
    {8, 26, 26, 'S', {On, On, Off}},   {8, 27, 27, 'G', {On, On, On}},
    {8, 28, 28, 'S', {On, Off, Off}},
};

struct RuleInfos {
    GramRuleInfo rules[kGramRuleCount];
};

// Turns the rows into one flat list, indexed by phase start plus rule in phase. The row {2, 0, 1,
// 'C', {3, 4, 5}} fills rules 2 and 3, whose columns 0 and 3 both become on with limit 3.
constexpr RuleInfos MakeRuleInfos() {
    RuleInfos infos{};
    int start[kGramPhaseCount] = {};
    for (int p = 1; p < kGramPhaseCount; ++p)
        start[p] = start[p - 1] + kPhaseRuleCounts[p - 1];
    for (const DefaultRow& row : kDefaults) {
        for (int r = row.first; r <= row.last; ++r) {
            GramRuleInfo& info = infos.rules[start[row.phase] + r];
            info.ruleInPhase = static_cast<uint8_t>(r);
            info.type = row.type;
            for (int c = 0; c < kGramColumns; ++c) {
                const int value = row.columns[c % 3];
                info.options[c][0] = value != Off ? 1 : 0;
                // On is -1, so it gives the pair {1, 0}: switched on, no limit. A limit of 45
                // gives {1, 45}.
                info.options[c][1] = value > 0 ? static_cast<uint8_t>(value) : 0;
            }
        }
    }
    return infos;
}

// Evaluated by the compiler, so a row reaching past the array fails the build instead of writing
// outside it.
constexpr RuleInfos kRuleInfos = MakeRuleInfos();

struct PatternId {
    const char* id;
    int rule;
};

// Several ids may share a rule, as 1i to 7i do with rule 0. Rules 3, 6, 8, 9, 16 and 18 have no id
// here; they are the 'N' rules of phase 8 in kDefaults.
constexpr PatternId kPatternIds[kGramPatternIds] = {
    {"1i", 0},    {"2i", 0},    {"3i", 0},    {"4i", 0},    {"5i", 0},    {"6i", 0},
    {"7i", 0},    {"10i", 1},   {"20i", 2},   {"40i", 4},   {"50i", 5},   {"70i", 7},
    {"90i", 19},  {"92i", 20},  {"94i", 21},  {"96i", 22},  {"97a", 22},  {"98i", 23},
    {"99a", 23},  {"100i", 24}, {"101a", 24}, {"102i", 24}, {"103a", 24}, {"104i", 25},
    {"105a", 25}, {"110i", 10}, {"120i", 11}, {"121i", 11}, {"130i", 12}, {"132i", 12},
    {"200i", 26}, {"140i", 13}, {"150i", 14}, {"160i", 15}, {"180i", 17}, {"181a", 17},
    {"210i", 27}, {"211a", 27}, {"220i", 28},
};

struct LimitEntry {
    uint32_t string;
    int16_t value;
};

// Shorter lists are padded with string 0, which LoadTexts turns into value -1. The entry with
// value 0 is a real choice and stays distinct from that padding.
constexpr LimitEntry kLimitLists[kGramLimitLists][kGramLimitEntries] = {
    {{1040, 3}, {1041, 4}, {1042, 5}, {1044, 0}},
    {{1040, 3}, {1041, 4}, {1042, 5}, {1043, 6}, {1044, 0}},
    {{1045, 1}, {1046, 2}, {1047, 3}, {1048, 4}, {1044, 0}},
    {{1050, 60},
     {1051, 55},
     {1052, 50},
     {1053, 45},
     {1054, 40},
     {1055, 35},
     {1056, 30},
     {1057, 25},
     {1058, 20}},
};

GramRuleCatalog g_catalog;
GramRuleTable g_table;
int g_members = 0;

// Reads the options file into the record; false when it cannot be opened. *size is the number
// of bytes it holds up to one more than a record, so a longer file counts as of another size.
bool ReadOptionsFile(const char* path, uint8_t* record, size_t* size) {
    *size = 0;
    // An empty path counts as a missing file; BuildOptionsFilePath leaves one when it fails.
    if (!path || !path[0]) return false;
    CVELT_IFile* file = nullptr;
    if (OpenPlainFile(path, &file, 0x28000) != VELT_OK || !file) return false;
    uint8_t buffer[kGramOptionsFileSize + 1];
    const int32_t read = file->Read(buffer, static_cast<int32_t>(sizeof buffer));
    ReleaseAndClear(&file);
    // A file that cannot be read (a folder of that name) counts as missing.
    if (read < 0) return false;
    *size = static_cast<size_t>(read);
    // A short file fills only the front of the record and the rest stays unset, so callers must
    // compare the size before using the bytes.
    std::memcpy(record, buffer, std::min(*size, kGramOptionsFileSize));
    return true;
}

// Restores one column and leaves the other columns alone, but clears the ignored mark of every
// rule. It does nothing while ruleCount is 0.
void CopyDefaultsOfColumn(GramRuleTable& table, int column) {
    for (int i = 0; i < table.ruleCount; ++i) {
        table.rules[i].ignored = 0;
        // The defaults are flat pairs of switch and limit, so column 4 sits in bytes 8 and 9.
        table.rules[i].info.options[column][0] = table.defaults[i][2 * column];
        table.rules[i].info.options[column][1] = table.defaults[i][2 * column + 1];
    }
}

} // namespace

int GramRuleCatalog::GetPhaseRuleCount(int phase) {
    return phase >= 0 && phase < kGramPhaseCount ? kPhaseRuleCounts[phase] : 0;
}

const GramRuleInfo* GramRuleCatalog::GetRuleInfo(int index) {
    return index >= 0 && index < kGramRuleCount ? &kRuleInfos.rules[index] : nullptr;
}

// The pointer leads into the catalog's own storage, so a later LoadTexts changes the text behind
// it.
const char* GramRuleCatalog::GetRuleSetName(int column) const {
    return column >= 0 && column < kGramColumns ? setNames_[column] : nullptr;
}

const char* GramRuleCatalog::GetPatternRuleId(int i) {
    return i >= 0 && i < kGramPatternIds ? kPatternIds[i].id : nullptr;
}

int GramRuleCatalog::GetPatternRuleNumber(int i) {
    return i >= 0 && i < kGramPatternIds ? kPatternIds[i].rule : -1;
}

const GramLimitChoice* GramRuleCatalog::GetLimitChoice(int list, int entry) const {
    if (list < 0 || list >= kGramLimitLists || entry < 0 || entry >= kGramLimitEntries)
        return nullptr;
    return &limits_[list][entry];
}

void GramRuleCatalog::LoadTexts() {
    for (int c = 0; c < kGramColumns; ++c)
        (void)LoadGramString(1032 + c, setNames_[c], 39); // a missing name stays empty
    for (int l = 0; l < kGramLimitLists; ++l) {
        for (int e = 0; e < kGramLimitEntries; ++e) {
            GramLimitChoice& choice = limits_[l][e];
            const LimitEntry& entry = kLimitLists[l][e];
            const int length = entry.string ? LoadGramString(entry.string, choice.text, 69) : 0;
            // An entry without text gets -1, so a string that fails to load also takes its limit
            // out of the list.
            choice.value = length > 0 ? entry.value : -1;
            if (length <= 0) choice.text[0] = '\0';
        }
    }
}

const GramRuleCatalog& TheRuleCatalog() {
    return g_catalog;
}

void InitRuleCatalog() {
    g_catalog.LoadTexts();
}

GramRuleTable& SharedRuleTable() {
    return g_table;
}

void JoinRuleTable() {
    // Only the first member clears the table; later ones join it with its current settings.
    // Filling it is a separate step.
    if (g_members == 0) ClearRuleTable(g_table);
    ++g_members;
}

void LeaveRuleTable() {
    // The last member to leave clears the table, and a surplus call cannot take the count below
    // zero.
    if (g_members > 0 && --g_members == 0) ClearRuleTable(g_table);
}

int RuleTableMembers() {
    return g_members;
}

void ClearRuleTable(GramRuleTable& table) {
    table.builtinSetCount = 0;
    table.userSetCount = 0;
    table.currentSet = 0;
    table.ruleCount = 0;
    std::memset(table.rules, 0, sizeof table.rules);
    std::memset(table.defaults, 0, sizeof table.defaults);
    std::memset(table.phaseStart, 0, sizeof table.phaseStart);
    table.messageText.reset();
    table.messageSize = 0;
    table.filled = false;
}

// Holds one entry more than there are phases, so phase p covers phaseStart[p] up to, but not
// including, phaseStart[p + 1]. The last entry is the total, 66.
void BuildPhaseStartTable(GramRuleTable& table) {
    table.phaseStart[0] = 0;
    for (int p = 0; p < kGramPhaseCount; ++p)
        table.phaseStart[p + 1] = static_cast<uint16_t>(table.phaseStart[p] + kPhaseRuleCounts[p]);
    table.ruleCount = table.phaseStart[kGramPhaseCount];
}

// Keeps a second copy of the options in defaults, because loading a file overwrites those in info.
// It does not set ruleCount; BuildPhaseStartTable does.
void InitRuleTable(GramRuleTable& table) {
    for (int i = 0; i < kGramRuleCount; ++i) {
        table.rules[i].info = kRuleInfos.rules[i];
        table.rules[i].ignored = 0;
        table.rules[i].subKindMask = 0;
        std::memcpy(table.defaults[i], kRuleInfos.rules[i].options, sizeof table.defaults[i]);
    }
    table.filled = true;
}

// The six columns are split into three built-in and three user sets, hence the limit of 3 each.
// The lowered counts are also written back to the caller's structure.
void ClampRuleSetCounts(GramRuleTable& table, GramSetsInfo& sets) {
    if (sets.builtinSets > 3) sets.builtinSets = 3;
    if (sets.userSets > 3) sets.userSets = 3;
    table.builtinSetCount = static_cast<uint8_t>(sets.builtinSets);
    table.userSetCount = static_cast<uint8_t>(sets.userSets);
}

// Packs the names one after another, each with its closing zero, rather than at fixed steps. The
// counts must be clamped first: a column past the last has a null name, which strlen cannot take.
void CopyRuleSetNames(const GramSetsInfo& sets) {
    if (!sets.setNames) return;
    // The caller's buffer must hold kGramSetNameBytes for each counted set; a name that would pass
    // this size ends its group.
    const size_t size = (sets.builtinSets + sets.userSets) * kGramSetNameBytes;
    size_t at = 0;
    const auto group = [&](int first, int count) {
        for (int c = first; c < first + count; ++c) {
            const char* name = g_catalog.GetRuleSetName(c);
            const size_t length = std::strlen(name) + 1;
            if (at + length > size) return;
            std::memcpy(sets.setNames + at, name, length);
            at += length;
        }
    };
    group(0, sets.builtinSets);
    group(3, sets.userSets);
}

// User sets are numbered straight after the built-in ones but always start at column 3. With two
// built-in sets and one user set, numbers 0, 1 and 2 give columns 0, 1 and 3, and number 3 gives
// -1.
int ColumnOfRuleSet(const GramRuleTable& table, uint16_t number) {
    if (number < table.builtinSetCount) return number;
    const int user = number - table.builtinSetCount;
    return user < table.userSetCount ? user + 3 : -1;
}

bool BuildOptionsFilePath(const char* modulePath, char* path, size_t size) {
    if (!path || size == 0) return false;
    path[0] = '\0';
    if (!modulePath || !modulePath[0]) return false;
    std::string text = modulePath;
    const size_t slash = text.find_last_of("\\/");
    const size_t dot = text.find_last_of('.');
    // Only a dot after the last slash starts an extension: a.b/gram becomes a.b/gram.ini, while
    // gram.dll becomes gram.ini.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) text.erase(dot);
    text += ".ini";
    // The equal case fails too, because the closing zero needs a byte.
    if (text.size() >= size) return false;
    std::memcpy(path, text.c_str(), text.size() + 1);
    return true;
}

// Layout: mark and rule count, two bytes each with the low byte first, then 12 bytes per slot, a
// switch and a limit for each of six columns. All slots are written, whatever ruleCount is, so the
// size stays fixed.
void BuildOptionsRecord(const GramRuleTable& table, uint8_t* record) {
    std::memset(record, 0, kGramOptionsFileSize);
    record[0] = kGramOptionsMark & 0xFF;
    record[1] = kGramOptionsMark >> 8;
    record[2] = static_cast<uint8_t>(table.ruleCount);
    record[3] = static_cast<uint8_t>(table.ruleCount >> 8);
    for (int r = 0; r < kGramRuleSlots; ++r)
        std::memcpy(record + 4 + 12 * r, table.rules[r].info.options, 12);
}

// Every check comes before the first copy, so a refused record leaves the table as it was. The
// size is tested first because the bytes of a short record are not all set.
bool ApplyOptionsRecord(GramRuleTable& table, const uint8_t* record, size_t size) {
    if (size != kGramOptionsFileSize) return false;
    const uint16_t mark = static_cast<uint16_t>(record[0] | record[1] << 8);
    const uint16_t count = static_cast<uint16_t>(record[2] | record[3] << 8);
    if (mark != kGramOptionsMark || count != table.ruleCount) return false;
    for (int r = 0; r < kGramRuleSlots; ++r)
        std::memcpy(table.rules[r].info.options, record + 4 + 12 * r, 12);
    return true;
}

// Selects a set by its number and loads that column alone. A missing file is no error and gives
// the defaults; a file of another size returns kGramBadDictionary and leaves the options
// unchanged, though currentSet has already moved.
int32_t UseOptions(GramRuleTable& table, uint16_t number, const char* optionsPath) {
    const int column = ColumnOfRuleSet(table, number);
    if (column < 0) return kGramBadIndex;
    table.currentSet = static_cast<uint16_t>(column);
    uint8_t record[kGramOptionsFileSize];
    size_t size = 0;
    if (!ReadOptionsFile(optionsPath, record, &size)) {
        CopyDefaultsOfColumn(table, column);
        return 0;
    }
    if (size != kGramOptionsFileSize) return kGramBadDictionary;
    // Only the chosen column; the header is not examined here.
    for (int i = 0; i < table.ruleCount; ++i) {
        table.rules[i].ignored = 0;
        // For rule 2 and column 3 the pair lies at 4 + 24 + 6, bytes 34 and 35.
        table.rules[i].info.options[column][0] = record[4 + 12 * i + 2 * column];
        table.rules[i].info.options[column][1] = record[4 + 12 * i + 2 * column + 1];
    }
    return 0;
}

// Changes the table in memory only; the options file keeps its content until WriteOptions runs.
int32_t ResetOptions(GramRuleTable& table, uint16_t number) {
    const int column = ColumnOfRuleSet(table, number);
    if (column < 0) return kGramBadIndex;
    table.currentSet = static_cast<uint16_t>(column);
    CopyDefaultsOfColumn(table, column);
    return 0;
}

int32_t WriteOptions(const GramRuleTable& table, const char* optionsPath) {
    if (!optionsPath || !optionsPath[0]) return kGramNotWritten;
    // A folder of that name is not replaced by the settings (Windows would move a file over an
    // empty folder, POSIX would not).
    std::error_code ignored;
    // The error code overload does not throw, and a path that does not exist yet gives false, so a
    // first save goes on.
    if (std::filesystem::is_directory(optionsPath, ignored)) return kGramNotWritten;
    uint8_t record[kGramOptionsFileSize];
    BuildOptionsRecord(table, record);
    // The new record goes to a file beside the old one and replaces it in one step, so a failed
    // write keeps the old settings.
    const std::string temporary = std::string(optionsPath) + ".new";
    // The limit applies to the longer temporary name, so the options path itself may have at most
    // 255 characters.
    if (temporary.size() >= 260) return kGramNotWritten;
    CVELT_IFile* file = nullptr;
    if (OpenPlainFile(temporary.c_str(), &file, 0x8302) != VELT_OK || !file) return kGramNotWritten;
    const int32_t written = file->Write(record, static_cast<int32_t>(kGramOptionsFileSize));
    // Released before the result is checked, so both outcomes let go of the file before it is
    // renamed or deleted.
    ReleaseAndClear(&file);
    // The replacement is tried only after a complete write, so a partial record never takes the
    // place of the old file.
    if (written != static_cast<int32_t>(kGramOptionsFileSize) ||
        ReplaceFilePath(temporary.c_str(), optionsPath) != 0) {
        (void)DeleteFilePath(temporary.c_str()); // the old file is what counts
        return kGramNotWritten;
    }
    return 0;
}

// Takes a column, not a set number, and loads all columns at once after the header check, unlike
// UseOptions. It returns 0 even when nothing was loaded, and a column out of range leaves
// currentSet as it is.
int32_t LoadRuleOptionsFile(GramRuleTable& table, uint16_t column, const char* optionsPath) {
    if (column < kGramColumns) table.currentSet = column;
    uint8_t record[kGramOptionsFileSize];
    size_t size = 0;
    if (!ReadOptionsFile(optionsPath, record, &size)) return 0;
    (void)ApplyOptionsRecord(table, record, size); // a foreign file keeps the defaults
    return 0;
}

} // namespace velt::gram
