// The leftover folders that become root items of the leftover tree: only
// the outermost, each once, alphabetically without regard to case.
#include <gtest/gtest.h>

#include <string>

#include "uninstall/leftover_order.h"

namespace {

// Folders separated by '|' in, the ordered roots joined by '|' out.
std::string Ordered(const std::string& folders) {
    StringList list;
    ListConstruct(list);
    EXPECT_TRUE(ListCreate(list, 4));
    size_t start = 0;
    while (start <= folders.size() && !folders.empty()) {
        size_t end = folders.find('|', start);
        if (end == std::string::npos) end = folders.size();
        ListAppend(list, folders.substr(start, end - start).c_str());
        start = end + 1;
    }
    OrderLeftovers(list);
    std::string out;
    for (int i = 0; i < ListCount(list); ++i) out += (i ? "|" : "") + std::string(ListGet(list, i));
    ListDestroy(list);
    return out;
}

TEST(LeftoverOrder, OutermostFoldersSorted) {
    struct { const char* folders; const char* roots; } cases[] = {
        {"", ""},
        {"C:\\A", "C:\\A"},
        // The worker meets inner folders first; only the outer one stays.
        {"C:\\A\\B|C:\\A", "C:\\A"},
        {"C:\\A\\B\\C|C:\\A\\B|C:\\A", "C:\\A"},
        {"C:\\A|C:\\A\\B\\C", "C:\\A"},
        // Case does not matter, neither for holding nor for the order.
        {"c:\\app\\DATA|C:\\APP", "C:\\APP"},
        {"C:\\b|C:\\A|c:\\c", "C:\\A|C:\\b|c:\\c"},
        // A name that only begins like another folder is not inside it.
        {"C:\\App|C:\\App Data|C:\\Apple\\x", "C:\\App|C:\\App Data|C:\\Apple\\x"},
        // Siblings stay; the shorter is not inside the longer.
        {"C:\\P\\Two\\deep|C:\\P\\One|C:\\P\\Two", "C:\\P\\One|C:\\P\\Two"},
        // The same folder twice gives one root.
        {"C:\\A|c:\\a|C:\\A\\B", "C:\\A"},
    };
    for (auto& c : cases) EXPECT_EQ(c.roots, Ordered(c.folders)) << c.folders;
}

}  // namespace
