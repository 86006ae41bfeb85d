// Leftover folders reduced to the outermost ones: sorted shortest first, so
// each folder drops the later ones it holds before they are looked at.
#include "uninstall/leftover_order.h"

#include "util/charcase.h"
#include "util/heap.h"
#include "util/text.h"

void OrderLeftovers(StringList folders) {
    ListSort(folders, LIST_BY_LENGTH);
    for (int i = 0; i < ListCount(folders); ++i) {
        const char* folder = ListGet(folders, i);
        char* inside = Join(folder, "\\");
        if (!inside) continue;
        for (int j = ListCount(folders) - 1; j > i; --j) {
            const char* later = ListGet(folders, j);
            if (FindPattern(later, inside, -1, false) || !CompareText(later, folder, false)) ListRemove(folders, j);
        }
        MemRelease(inside);
    }
    ListSort(folders, LIST_ALPHABETICAL);
}
