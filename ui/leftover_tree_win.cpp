// The tree of leftover folders in the uninstaller's dialog: root items for
// the outermost folders, each folder read when first expanded, check boxes
// that carry down to what a folder holds and up to the folders above, and
// the deletion of what is checked.
#include "ui/leftover_tree.h"

#include <commctrl.h>
#include <shellapi.h>

#include "state/app_state.h"
#include "system/folder_tree.h"
#include "ui/resource.h"
#include "uninstall/leftover_order.h"
#include "util/disk.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/text.h"

// Item data: what an item stands for.
enum { ITEM_PLACEHOLDER = 0, ITEM_FOLDER = 1, ITEM_FILE = 2 };
// State images of the check boxes.
enum { UNCHECKED = 1, CHECKED = 2 };

static LRESULT Tree(HWND tree, UINT message, WPARAM w, LPARAM l) { return SendMessageA(tree, message, w, l); }

// The first child of item, or the first root item for null.
static HTREEITEM Child(HWND tree, HTREEITEM item) {
    return (HTREEITEM)Tree(tree, TVM_GETNEXTITEM, item ? TVGN_CHILD : TVGN_ROOT, (LPARAM)item);
}

static HTREEITEM Next(HWND tree, HTREEITEM item, WPARAM how) {
    return (HTREEITEM)Tree(tree, TVM_GETNEXTITEM, how, (LPARAM)item);
}

static void Redraw(HWND tree, bool on) {
    Tree(tree, WM_SETREDRAW, on, 0);
    if (on) InvalidateRect(tree, 0, TRUE);
}

// Item texts are read into one buffer of the main thread, which alone
// works the tree.
static char itemText[32767];

static TVITEMA ItemOf(HWND tree, HTREEITEM item) {
    TVITEMA it = {};
    it.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    it.hItem = item;
    it.stateMask = TVIS_STATEIMAGEMASK | TVIS_EXPANDED;
    it.pszText = itemText;
    it.cchTextMax = sizeof itemText;
    itemText[0] = 0;
    Tree(tree, TVM_GETITEMA, 0, (LPARAM)&it);
    return it;
}

static UINT CheckOf(HWND tree, HTREEITEM item) {
    return ((UINT)Tree(tree, TVM_GETITEMSTATE, (WPARAM)item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
}

static void SetCheck(HWND tree, HTREEITEM item, UINT check) {
    TVITEMA it = {};
    it.mask = TVIF_STATE;
    it.hItem = item;
    it.state = INDEXTOSTATEIMAGEMASK(check);
    it.stateMask = TVIS_STATEIMAGEMASK;
    Tree(tree, TVM_SETITEMA, 0, (LPARAM)&it);
}

static void SetDescendants(HWND tree, HTREEITEM item, UINT check) {
    for (HTREEITEM child = Child(tree, item); child; child = Next(tree, child, TVGN_NEXT)) {
        SetCheck(tree, child, check);
        SetDescendants(tree, child, check);
    }
}

static bool AnyChecked(HWND tree, HTREEITEM item, HTREEITEM except) {
    for (HTREEITEM child = Child(tree, item); child; child = Next(tree, child, TVGN_NEXT))
        if ((child != except && CheckOf(tree, child) == CHECKED) || AnyChecked(tree, child, except)) return true;
    return false;
}

// The item's texts from its root item down, joined as a path.
static char* ItemPath(HWND tree, HTREEITEM item) {
    HTREEITEM parent = Next(tree, item, TVGN_PARENT);
    char* base = parent ? ItemPath(tree, parent) : 0;
    ItemOf(tree, item);
    char* path = Combine(base, itemText);
    MemRelease(base);
    return path;
}

static int ShellIcon(const char* path, UINT open) {
    SHFILEINFOA info = {};
    SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | open);
    return info.iIcon;
}

// A new unchecked-or-checked item at the end of parent's children; a path
// gives it the shell's icons of that file or folder.
static HTREEITEM Insert(HWND tree, HTREEITEM parent, const char* text, const char* path, LPARAM kind, UINT check) {
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    TVITEMA& it = insert.item;
    it.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.pszText = (char*)text;
    it.lParam = kind;
    it.state = INDEXTOSTATEIMAGEMASK(check);
    it.stateMask = TVIS_STATEIMAGEMASK;
    if (path) {
        it.iImage = ShellIcon(path, 0);
        it.iSelectedImage = ShellIcon(path, SHGFI_OPENICON);
    }
    HTREEITEM item = (HTREEITEM)Tree(tree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
    // A folder with entries gets an empty child, so that it can be expanded.
    if (item && kind == ITEM_FOLDER && !FolderIsEmpty(path, true))
        Insert(tree, item, "", 0, ITEM_PLACEHOLDER, UNCHECKED);
    return item;
}

void FillLeftoverTree(HWND tree) {
    SHFILEINFOA info;
    Tree(tree, TVM_SETIMAGELIST, TVSIL_NORMAL,
         (LPARAM)SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    OrderLeftovers(app.leftovers);
    Redraw(tree, false);
    for (int i = 0; i < ListCount(app.leftovers); ++i) {
        const char* folder = ListGet(app.leftovers, i);
        Insert(tree, 0, folder, folder, ITEM_FOLDER, UNCHECKED);
    }
    Redraw(tree, true);
}

// The item's children replaced by what its folder holds now, folders
// first; files that go at the next restart are not shown.
static void ReadFolder(HWND tree, HTREEITEM item) {
    UINT check = CheckOf(tree, item);
    while (HTREEITEM child = Child(tree, item)) Tree(tree, TVM_DELETEITEM, 0, (LPARAM)child);
    char* folder = ItemPath(tree, item);
    StringList lists[2];
    ListFolder(folder, lists);
    for (int k = 0; k < 2; ++k) {
        ListSort(lists[k], LIST_ALPHABETICAL);
        for (int i = 0; i < ListCount(lists[k]); ++i) {
            const char* path = ListGet(lists[k], i);
            if (k && ListFind(app.deleteAtReboot, path, 0, LIST_ALPHABETICAL) >= 0) continue;
            Insert(tree, item, NamePart(path), path, k ? ITEM_FILE : ITEM_FOLDER, check);
        }
    }
    ReleaseLists(lists);
    MemRelease(folder);
}

static const char kReadOnlyText[] = "The file %s \nis a read-only file. Delete anyway?";

// A file whose attributes cannot be read is deleted without the question.
static void DeleteLeftoverFile(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        MessageBoxArgs(0, "Deleting File", kReadOnlyText, path, MB_YESNO | MB_ICONEXCLAMATION) == IDNO)
        return;
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path);
}

// What is checked below parent leaves the disk and the tree; an unchecked
// folder stays, with its checked content deleted.
static void DeleteChecked(HWND tree, HTREEITEM parent) {
    HTREEITEM next;
    for (HTREEITEM child = Child(tree, parent); child; child = next) {
        next = Next(tree, child, TVGN_NEXT);
        LPARAM kind = ItemOf(tree, child).lParam;
        if (kind == ITEM_PLACEHOLDER) continue;
        if (CheckOf(tree, child) != CHECKED) {
            if (kind == ITEM_FOLDER) DeleteChecked(tree, child);
            continue;
        }
        char* path = ItemPath(tree, child);
        if (path && kind == ITEM_FILE) DeleteLeftoverFile(path);
        if (path && kind == ITEM_FOLDER) DeleteFolderTree(path);
        MemRelease(path);
        Tree(tree, TVM_DELETEITEM, 0, (LPARAM)child);
    }
}

static void EnableDelete(HWND dialog, bool on) { EnableWindow(GetDlgItem(dialog, IDC_DELETE), on); }

static const char kDeleteQuestion[] = "Are you sure you want to delete all selected files and folders?";

void LeftoverTreeCommand(HWND dialog, WORD id) {
    HWND tree = GetDlgItem(dialog, IDC_LEFTOVER_TREE);
    if (id == IDC_SELECT_ALL) {
        Redraw(tree, false);
        SetDescendants(tree, 0, CHECKED);
        Redraw(tree, true);
        EnableDelete(dialog, true);
        return;
    }
    if (MessageBoxA(dialog, kDeleteQuestion, "Confirm Operation", MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    DeleteChecked(tree, 0);
    EnableDelete(dialog, false);
}

// Runs before the tree turns the clicked check box itself, so the item's
// old state tells which way the click goes. Checking a folder checks all it
// holds; unchecking an item unchecks the folders above it, and a collapsed
// folder's hidden content with it, so nothing out of sight stays checked.
static void CheckBoxClicked(HWND dialog, HWND tree, HTREEITEM item) {
    Redraw(tree, false);
    TVITEMA it = ItemOf(tree, item);
    if (((it.state & TVIS_STATEIMAGEMASK) >> 12) != CHECKED) {
        SetDescendants(tree, item, CHECKED);
        EnableDelete(dialog, true);
    } else {
        for (HTREEITEM up = Next(tree, item, TVGN_PARENT); up; up = Next(tree, up, TVGN_PARENT))
            SetCheck(tree, up, UNCHECKED);
        if (!(it.state & TVIS_EXPANDED)) SetDescendants(tree, item, UNCHECKED);
        EnableDelete(dialog, AnyChecked(tree, 0, item));
    }
    Redraw(tree, true);
}

void LeftoverTreeNotify(HWND dialog, const NMHDR* header) {
    HWND tree = header->hwndFrom;
    if (header->code == NM_CLICK) {
        TVHITTESTINFO hit = {};
        GetCursorPos(&hit.pt);
        ScreenToClient(tree, &hit.pt);
        HTREEITEM item = (HTREEITEM)Tree(tree, TVM_HITTEST, 0, (LPARAM)&hit);
        if (item && (hit.flags & TVHT_ONITEMSTATEICON)) CheckBoxClicked(dialog, tree, item);
        return;
    }
    if (header->code == TVN_KEYDOWN) {
        // The space bar turns the selected item's check box as a click
        // does, and reaches us before the tree turns it.
        HTREEITEM item = Next(tree, 0, TVGN_CARET);
        if (((const NMTVKEYDOWN*)header)->wVKey == VK_SPACE && item) CheckBoxClicked(dialog, tree, item);
        return;
    }
    if (header->code != TVN_ITEMEXPANDEDA && header->code != TVN_ITEMEXPANDEDW) return;
    const TVITEMA& expanded = ((const NMTREEVIEWA*)header)->itemNew;
    if (!(expanded.state & TVIS_EXPANDED)) return;
    Redraw(tree, false);
    HTREEITEM first = Child(tree, expanded.hItem);
    if (first && !*ItemOf(tree, first).pszText) ReadFolder(tree, expanded.hItem);
    Redraw(tree, true);
}
