/*
 * Collects endings in letter trees and flattens them into the byte tables of one section. The
 * adding methods walk or create a path from the last letter to the first and set a flag on the
 * node they reach, so their calls may come in any order. Build then numbers the nodes breadth
 * first, which keeps the children of a node in one consecutive run that the parent names by its
 * first index. The auxiliary tables come first, then the main tree, then a sum byte.
 */
#include "store/writers/flexwriter.h"

#include <stdexcept>

namespace velt::test {

FlexWriter::FlexWriter(unsigned auxCount) : auxCount_(auxCount), main_(new Node) {
    if (auxCount > 6) throw std::invalid_argument("at most 6 auxiliary tables");
    for (unsigned l = 0; l < auxCount; ++l)
        aux_.emplace_back(new Node);
}

FlexWriter::Node* FlexWriter::Path(Node* root, const std::string& letters) {
    // Both trees are read from the end of the word towards its start.
    Node* node = root;
    for (auto it = letters.rbegin(); it != letters.rend(); ++it) {
        std::unique_ptr<Node>& child = node->children[static_cast<uint8_t>(*it)];
        if (!child) child.reset(new Node);
        node = child.get();
    }
    return node;
}

FlexWriter& FlexWriter::AddEnding(const std::string& ending) {
    Path(main_.get(), ending)->ending = true;
    return *this;
}

FlexWriter& FlexWriter::SelectAux(const std::string& ending, unsigned table) {
    // Tables are bits, so repeated calls for one ending add up: tables 0 and 2 give aux 5. The
    // constructor's limit of 6 tables matches the six bits Build keeps of this mask.
    Path(main_.get(), ending)->aux |= static_cast<uint8_t>(1u << table);
    return *this;
}

FlexWriter& FlexWriter::AddAuxEnding(unsigned table, const std::string& letters) {
    Path(aux_.at(table).get(), letters)->ending = true;
    return *this;
}

namespace {

struct Placed {
    const void* node;
    uint8_t letter;
    bool last;
};

} // namespace

Bytes FlexWriter::Build() const {
    Bytes out(auxCount_, 0);

    // Auxiliary tables: the root's children at entries 0 .., every node's children as one run.
    for (unsigned l = 0; l < auxCount_; ++l) {
        std::vector<const Node*> order;
        std::vector<Placed> entries;
        std::vector<size_t> firstChild;
        // Appends the children of a node as one run and returns the index of the first, or 0 for a
        // node without children. Index 0 can mean "none" because the root's children are placed
        // first and take it.
        auto place = [&](const Node* parent) {
            size_t first = entries.size();
            size_t i = 0;
            for (const auto& [letter, child] : parent->children) {
                entries.push_back({child.get(), letter, ++i == parent->children.size()});
                order.push_back(child.get());
            }
            return parent->children.empty() ? size_t{0} : first;
        };
        place(aux_[l].get());
        // The order list grows while it is walked, hence the index instead of iterators. Entries
        // and order grow together, so firstChild[i] belongs to entries[i].
        for (size_t i = 0; i < order.size(); ++i)
            firstChild.push_back(place(order[i]));
        // The first-child index shares its byte with the flags 0x40 and 0x80, which leaves six
        // bits for it.
        if (entries.size() > 63) throw std::length_error("auxiliary table beyond 63 entries");
        out[l] = static_cast<uint8_t>(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const Node* node = order[i];
            out.push_back(entries[i].letter);
            out.push_back(static_cast<uint8_t>(firstChild[i] | (node->ending ? 0x40 : 0) |
                                               (entries[i].last ? 0x80 : 0)));
        }
    }

    // Main tree: node 0 the root, then every node's children as one run, breadth first.
    std::vector<const Node*> order{main_.get()};
    std::vector<uint8_t> letters{0};
    std::vector<bool> last{true};
    std::vector<size_t> firstChild;
    for (size_t i = 0; i < order.size(); ++i) {
        const Node* node = order[i];
        // The children are appended just below, so the present size is the index the first of them
        // will get.
        firstChild.push_back(node->children.empty() ? 0 : order.size());
        size_t k = 0;
        for (const auto& [letter, child] : node->children) {
            order.push_back(child.get());
            letters.push_back(letter);
            last.push_back(++k == node->children.size());
        }
    }
    if (order.size() > 0xFFFF) throw std::length_error("ending tree beyond 65535 nodes");
    for (size_t i = 0; i < order.size(); ++i) {
        const Node* node = order[i];
        out.push_back(letters[i]);
        // An ending that selects table 1 and closes its run gives 1 | (2 << 1) | 0x80 = 0x85.
        out.push_back(static_cast<uint8_t>((node->ending ? 1 : 0) | ((node->aux & 0x3F) << 1) |
                                           (last[i] ? 0x80 : 0)));
        PutU16(out, out.size(), static_cast<uint16_t>(firstChild[i]));
    }
    // The sum is taken before the byte is appended, so it covers the length bytes and both kinds
    // of tables but not itself.
    out.push_back(ByteSum(out));
    return out;
}

} // namespace velt::test
