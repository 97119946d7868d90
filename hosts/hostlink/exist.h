// The condition lists behind the Exist exports: registry keys or values, files and library exports
// that must be present, joined by and, or and not. The evaluation is portable; what a condition
// finds on the system is asked of a tester (the Windows one reads the registry, the file system
// and the libraries), so the lists' logic is tested without a host installed.
#pragma once

#include <cstdint>

namespace hostlink {

namespace conditionkind {
inline constexpr int32_t kRegistry = 0; // a key, or a value of it, is present
inline constexpr int32_t kFile = 1;     // a file is present
inline constexpr int32_t kExport = 2;   // a library's export answers non-zero
inline constexpr int32_t kEnd = 3;      // ends the list
} // namespace conditionkind

namespace conditionop {
inline constexpr int32_t kAnd = 0;
inline constexpr int32_t kOr = 1;  // the condition opens a new group
inline constexpr int32_t kNot = 2; // and with the negated condition
inline constexpr int32_t kNoOperators = 4;
} // namespace conditionop

struct ExistCondition {
    int32_t kind;
    uint32_t root;    // a predefined registry root (its handle value), for kind 0
    const char* path; // key path, file path, or library name (none: the running program)
    const char* name; // value name (none: the key alone) or export name
};

// What a test of one condition found. A condition that cannot be tested (a missing export name,
// library or export) is false whether negated or not.
enum class ConditionOutcome { kHolds, kFails, kUntestable };

class ConditionTester {
public:
    virtual ConditionOutcome Test(const ExistCondition& condition) = 0;

protected:
    ~ConditionTester() = default;
};

// 1 when the list up to its end marker holds, else 0. The operator list, when given, holds one
// operator per condition, or 4 first for none at all. Groups are joined by or: the first group
// that holds answers 1 without testing the rest, and a group stops testing at its first false
// condition. A list without an end marker within kMaxExistConditions entries answers 0.
inline constexpr int kMaxExistConditions = 64;
int EvaluateExistConditions(const ExistCondition* conditions, const int32_t* operators,
                            ConditionTester& tester);

} // namespace hostlink
