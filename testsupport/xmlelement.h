// An XML element as a test reads it back from a document (its name, its attributes in document
// order, its element children, all UTF-8), and the comparison of a read element with the
// expected one, so that a mismatch names the path of elements where it lies.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velt::test {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children = {};
};

inline void ExpectElement(const XmlElement& actual, const XmlElement& expected) {
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.attributes, expected.attributes);
    ASSERT_EQ(actual.children.size(), expected.children.size());
    for (size_t i = 0; i < expected.children.size(); ++i)
        ExpectElement(actual.children[i], expected.children[i]);
}

} // namespace velt::test
