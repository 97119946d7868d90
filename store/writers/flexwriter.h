// Builds "FLEX" sections for tests from lists of endings: the main ending tree (read from the
// word's end), and auxiliary tables that continue chosen main endings by further letters. The
// section starts with one length byte per auxiliary table of the reader it is written for, as
// the inflection factories expect.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "store/writers/lexwriter.h"

namespace velt::test {

class FlexWriter : public LexSectionWriter {
public:
    // auxCount: the reader's number of auxiliary tables (0 to 6).
    explicit FlexWriter(unsigned auxCount = 0);

    // An ending of the main tree, as it stands at the end of a word.
    FlexWriter& AddEnding(const std::string& ending);
    // The main-tree node of the ending (made when needed, without marking it an ending) sends
    // the rest of the word to auxiliary table `table`.
    FlexWriter& SelectAux(const std::string& ending, unsigned table);
    // An ending of an auxiliary table: the letters it adds in front of the main ending, as they
    // stand in the word.
    FlexWriter& AddAuxEnding(unsigned table, const std::string& letters);

    // Throws std::length_error when an auxiliary table needs more than 63 entries.
    Bytes Build() const override;

private:
    struct Node {
        bool ending = false;
        uint8_t aux = 0; // bit l: table l
        std::map<uint8_t, std::unique_ptr<Node>> children;
    };
    static Node* Path(Node* root, const std::string& letters);

    unsigned auxCount_;
    std::unique_ptr<Node> main_;
    std::vector<std::unique_ptr<Node>> aux_;
};

} // namespace velt::test
