// The condition lists of the Exist exports over a tester that answers from a table and records
// what it was asked: which conditions are tested decides whether a missing host's library is
// loaded at all, so the order and the short cuts are checked as well as the answers.
#include "hosts/hostlink/exist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hostlink {
namespace {

using conditionkind::kEnd;
using conditionkind::kExport;
using conditionkind::kFile;
using conditionkind::kRegistry;

// A condition's path names what the tester answers: "yes", "no" or "untestable".
class TableTester : public ConditionTester {
public:
    // The path is recorded before it is judged, so the record shows the order of the calls
    // whatever the answers were. Only the prefix decides the answer, which lets a list hold "yes1"
    // and "yes2" and still tell them apart. The end marker has a null path and must never be
    // passed in here.
    ConditionOutcome Test(const ExistCondition& condition) override {
        tested += condition.path;
        tested += ' ';
        const std::string path = condition.path;
        if (path.starts_with("yes")) return ConditionOutcome::kHolds;
        if (path.starts_with("no")) return ConditionOutcome::kFails;
        return ConditionOutcome::kUntestable;
    }
    std::string tested;
};

// Appends the end marker itself, so an empty argument gives a list holding nothing but its end.
std::vector<ExistCondition> List(std::initializer_list<const char*> paths) {
    std::vector<ExistCondition> list;
    for (const char* path : paths)
        list.push_back({kRegistry, 0, path, nullptr});
    list.push_back({kEnd, 0, nullptr, nullptr});
    return list;
}

TEST(ExistConditions, OperatorsJoinGroupsAndStopTesting) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> paths;
        std::vector<int32_t> operators; // empty: no list
        int answer;
        // Each tested path is followed by a space, and "" means the tester was not called at all.
        const char* tested;
    };
    // In "groups of two", no2 fails the first group, the 1 at yes3 opens a new one, and yes3 and
    // yes4 carry it to the answer 1. A leading 1 closes a group that is still empty and so holds,
    // which is why no1 is not tested. The case with {4} has one operator for three conditions, so
    // the evaluator must not read a second.
    const Case cases[] = {
        {"no operators: all must hold", {"yes1", "yes2"}, {}, 1, "yes1 yes2 "},
        {"no operators: a failure stops the tests", {"no1", "yes2"}, {}, 0, "no1 "},
        {"4 first: and throughout", {"yes1", "no2", "yes3"}, {4}, 0, "yes1 no2 "},
        {"1 first answers at once", {"no1"}, {1}, 1, ""},
        {"and then or: a holding group answers", {"yes1", "no2"}, {0, 1}, 1, "yes1 "},
        {"and then or: a failed group gives way", {"no1", "yes2"}, {0, 1}, 1, "no1 yes2 "},
        {"and then or: the last group's outcome", {"no1", "no2"}, {0, 1}, 0, "no1 no2 "},
        {"not negates", {"no1"}, {2}, 1, "no1 "},
        {"not of a holding condition", {"yes1"}, {2}, 0, "yes1 "},
        {"3 tests as and", {"yes1", "no2"}, {3, 3}, 0, "yes1 no2 "},
        {"an unknown operator skips its condition", {"no1", "yes2"}, {7, 0}, 1, "yes2 "},
        {"untestable is false", {"untestable"}, {0}, 0, "untestable "},
        {"untestable is false when negated", {"untestable"}, {2}, 0, "untestable "},
        {"groups of two", {"yes1", "no2", "yes3", "yes4"}, {0, 0, 1, 0}, 1, "yes1 no2 yes3 yes4 "},
        {"an empty list holds", {}, {}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tester for each case, because the record only grows.
        TableTester tester;
        const std::vector<ExistCondition> list = List(c.paths);
        // A null pointer, not an empty array, is how the evaluator is told that there are no
        // operators.
        const int32_t* operators = c.operators.empty() ? nullptr : c.operators.data();
        EXPECT_EQ(EvaluateExistConditions(list.data(), operators, tester), c.answer);
        EXPECT_EQ(tester.tested, c.tested);
    }
}

// Kind 9 carries a path the tester would accept, so the 0 can only come from the kind.
TEST(ExistConditions, KindsOutsideTheTestableOnesAreFalseAndNotTested) {
    TableTester tester;
    const ExistCondition list[] = {{9, 0, "yes", nullptr}, {kEnd, 0, nullptr, nullptr}};
    EXPECT_EQ(EvaluateExistConditions(list, nullptr, tester), 0);
    // Negation must not turn an untestable condition into a true one.
    const int32_t negated[] = {2};
    EXPECT_EQ(EvaluateExistConditions(list, negated, tester), 0);
    // One tester served both calls, so this covers the plain and the negated list. It also leaves
    // the record empty for the kinds below.
    EXPECT_EQ(tester.tested, "");

    const ExistCondition kinds[] = {{kFile, 0, "yes-file", nullptr},
                                    {kExport, 0, "yes-export", "Probe"},
                                    {kEnd, 0, nullptr, nullptr}};
    EXPECT_EQ(EvaluateExistConditions(kinds, nullptr, tester), 1);
    EXPECT_EQ(tester.tested, "yes-file yes-export ");
}

TEST(ExistConditions, AListWithoutItsEndMarkerIsRefused) {
    TableTester tester;
    // The list is filled to the limit with conditions that would all hold, and none is an end
    // marker. An empty record afterwards shows that the list was refused before the first test,
    // not after running through it.
    std::vector<ExistCondition> list(kMaxExistConditions, {kRegistry, 0, "yes", nullptr});
    EXPECT_EQ(EvaluateExistConditions(list.data(), nullptr, tester), 0);
    EXPECT_EQ(EvaluateExistConditions(nullptr, nullptr, tester), 0);
    EXPECT_EQ(tester.tested, "");
}

} // namespace
} // namespace hostlink
