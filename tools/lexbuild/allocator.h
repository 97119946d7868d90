// ru.lex's groups for the allocator of tools/lexcore: the group table, the class numbers other
// components hard-code (pins), the reflexive model classes, and the Russian rules that compare
// an ending whole, which the allocator keeps to (noun form 4 "ой"/"ей" with "ою"/"ею", the
// comparative "ее" with "ей", the perfective joint imperative).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lexbuild/mapping.h"
#include "tools/lexcore/allocator.h"

namespace velt::lexbuild {

using lexcore::ClassPin;
using lexcore::GroupLayout;
using lexcore::GroupRules;
using lexcore::GroupTables;
using lexcore::kMaxAlternationRows;
using lexcore::kMaxAlternationTexts;
using lexcore::kMaxEndingsPerForm;
using lexcore::kMissing;
using lexcore::NaturalRow;
using lexcore::Placement;

// The group table of ru.lex's MORF.
const GroupLayout& LayoutOf(int group);

// The letters a "*" may stand for: the consonants of the internal code without й.
const std::string& WildcardLetters();

const std::vector<ClassPin>& ClassPins();

// The reflexive "model" class numbers of a verb group (57 imperfective, 52 perfective); the
// allocator gives them to the reflexive classes, most used first.
std::vector<int16_t> ReflexiveModelClasses(int group);

// The layout, letters, models and rule hooks of one Russian group.
GroupRules RussianGroupRules(int group);

// The core's allocator over a Russian group.
class Allocator : public lexcore::Allocator {
public:
    explicit Allocator(int group, std::vector<ClassPin> pins = {})
        : lexcore::Allocator(RussianGroupRules(group), std::move(pins)) {}
};

} // namespace velt::lexbuild
