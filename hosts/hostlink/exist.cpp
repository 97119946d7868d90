#include "hosts/hostlink/exist.h"

namespace hostlink {

namespace {

bool IsTestableKind(int32_t kind) {
    return kind == conditionkind::kRegistry || kind == conditionkind::kFile ||
           kind == conditionkind::kExport;
}

bool Holds(const ExistCondition& condition, bool negated, ConditionTester& tester) {
    if (!IsTestableKind(condition.kind)) return false;
    switch (tester.Test(condition)) {
    case ConditionOutcome::kHolds:
        return !negated;
    case ConditionOutcome::kFails:
        return negated;
    case ConditionOutcome::kUntestable:
        return false;
    }
    return false;
}

bool HasEndMarker(const ExistCondition* conditions) {
    for (int i = 0; i < kMaxExistConditions; ++i) {
        if (conditions[i].kind == conditionkind::kEnd) return true;
    }
    return false;
}

} // namespace

int EvaluateExistConditions(const ExistCondition* conditions, const int32_t* operators,
                            ConditionTester& tester) {
    if (!conditions || !HasEndMarker(conditions)) return 0;
    int32_t op = operators ? operators[0] : conditionop::kNoOperators;
    bool result = true;
    for (int i = 0; conditions[i].kind != conditionkind::kEnd; ++i) {
        if (op == conditionop::kOr) {
            if (result) return 1;
            result = true; // the condition opens the next group and is its first test
            op = conditionop::kAnd;
        }
        switch (op) {
        case conditionop::kAnd:
        case conditionop::kNot:
        case 3: // tests as and
        case conditionop::kNoOperators:
            if (result) result = Holds(conditions[i], op == conditionop::kNot, tester);
            break;
        default:
            op = conditionop::kAnd; // an unknown operator skips its condition
            break;
        }
        // The list holds one operator per condition: none is read for the end marker.
        if (op != conditionop::kNoOperators && conditions[i + 1].kind != conditionkind::kEnd) {
            op = operators[i + 1];
        }
    }
    return result ? 1 : 0;
}

} // namespace hostlink
