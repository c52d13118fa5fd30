// The JSON document's writer: every number exact, or null where it is not finite (counted, for
// the document's last key), lists one item a line, and the node, member and force objects that
// the report's own lists and each case's share.
#pragma once

#include "results.h"
#include "texts.h"

#include <ostream>
#include <string>
#include <vector>

struct Json {
    std::ostream& out;
    int nulls = 0; // the numbers written as null

    // The number's text; null for one that is not finite.
    std::string Num(double value);

    // `items` as a list, one a line at `depth` levels of two spaces, its closing bracket a
    // level out; write(item) writes each.
    template <typename Item, typename Write>
    void List(const std::vector<Item>& items, size_t depth, Write write)
    {
        const std::string indent(2 * depth, ' ');
        out << "[";
        for (size_t i = 0; i < items.size(); i++) {
            out << (i == 0 ? "\n" : ",\n") << indent;
            write(items[i]);
        }
        out << (items.empty() ? "]" : "\n" + indent.substr(2) + "]");
    }

    // A key of the document itself whose value is such a list.
    template <typename Item, typename Write>
    void KeyList(const char* key, const std::vector<Item>& items, Write write)
    {
        out << "  " << JsonString(key) << ": ";
        List(items, 2, write);
        out << ",\n";
    }

    // "[a, b, c]" on one line.
    template <typename Item, typename Write>
    void Inline(const std::vector<Item>& items, Write write)
    {
        out << "[";
        for (size_t i = 0; i < items.size(); i++) {
            out << (i == 0 ? "" : ", ");
            write(items[i]);
        }
        out << "]";
    }

    // The objects of the lists of nodes, members, loads and reactions.
    void Node(const NodeResult& n);
    void Member(const MemberResult& m);
    void Force(const DofForce& f);
    void Strings(const std::vector<std::string>& texts);

    // The count of nulls as the last key, and the document's closing brace.
    void End();
};
