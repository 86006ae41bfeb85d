// The test robot: a console program run under Wine next to the program under
// test. It finds that program's top-level windows by their exact caption and
// reads or operates their controls the way a user would, so the end-to-end
// scripts can drive real dialogs. Every command waits for what it needs (the
// window, the control, the item) up to a time-out, and fails with a message
// that names what it was looking for.
//
//   robot [-t MS] wait   CAPTION [MS]          a visible window appears
//   robot [-t MS] gone   CAPTION [MS]          no such window is left
//   robot [-t MS] windows                      visible top-level windows
//   robot [-t MS] list   CAPTION               visible controls: id, class, text
//   robot [-t MS] text   CAPTION ID            a control's text
//   robot [-t MS] click  CAPTION ID|CAPTION    press a button
//   robot [-t MS] type   CAPTION ID TEXT       replace an edit's text
//   robot [-t MS] select CAPTION ID ITEM       pick a combo, list box or tree item
//   robot [-t MS] check  CAPTION ID ITEM [on|off]  tree-view check box (prints
//                                              the state when on/off is left out)
//   robot [-t MS] expand CAPTION ID ITEM [off] open (close) a tree item with
//                                              its button
//   robot [-t MS] tree   CAPTION ID            tree items, one a line, indented
//                                              by level: "label on|off", " +"
//                                              when closed with children
//   robot [-t MS] icon   CAPTION               error, warning, information or
//                                              question: the icon a box shows
//   robot [-t MS] expect CAPTION ID TEXT       a control's text becomes TEXT
//   robot [-t MS] visible CAPTION ID [yes|no]  whether a control is shown (waits
//                                              for the state when it is given)
//   robot [-t MS] enabled CAPTION ID [yes|no]  whether a control is enabled (same)
//   robot [-t MS] checked CAPTION ID [on|off]  a check box's state; on/off clicks
//                                              it into that state as a user would
//   robot [-t MS] items  CAPTION ID            combo or list box items, one a line
//   robot [-t MS] selected CAPTION ID          the selected combo or list box item
//   robot [-t MS] progress CAPTION ID          a progress bar's position
//   robot [-t MS] key    CAPTION ID|- enter|esc|space  the key pressed in a
//                                              control (-: the one with the focus)
//   robot [-t MS] close  CAPTION               the window's close box (its system
//                                              menu's Close)
//   robot [-t MS] find   PREFIX                the caption of the topmost visible
//                                              window whose caption starts so
//
// A control ID names a control of the window itself; pID (p1001) names one
// of the page dialog shown inside it (a wizard page inside the frame), so
// the page's 1001 and the frame's 1001 are told apart. A plain ID that the
// window itself lacks is also looked for deeper.
//
// Exit codes: 0 done, 1 not found / timed out / wrong state, 2 bad usage.
#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

DWORD g_timeout = 15000;
const UINT kSendTimeout = 5000;

[[noreturn]] void fail(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    fputs("robot: ", stderr);
    vfprintf(stderr, fmt, args);
    fputc('\n', stderr);
    va_end(args);
    fflush(stdout);
    fflush(stderr);
    ExitProcess(1);
}

// Deadlines are measured from the start of the command, so a command that
// first waits for the window and then for a control still honours one limit.
DWORD g_start;
bool timeLeft() { return GetTickCount() - g_start < g_timeout; }
void pause() { Sleep(40); }

// Control texts must be fetched with WM_GETTEXT: for another process's
// window GetWindowText only returns the window manager's copy of the caption,
// which edit controls do not keep up to date.
bool windowText(HWND hwnd, char* buf, int size) {
    buf[0] = 0;
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, size, (LPARAM)buf, SMTO_ABORTIFHUNG,
                             kSendTimeout, &got))
        return false;
    buf[size - 1] = 0;
    return true;
}

// Button captions carry mnemonics; "&&" stands for a literal ampersand.
void stripMnemonic(const char* in, char* out, size_t size) {
    size_t n = 0;
    for (; *in && n + 1 < size; ++in) {
        if (*in == '&') {
            if (in[1] != '&') continue;
            ++in;
        }
        out[n++] = *in;
    }
    out[n] = 0;
}

// ---- top-level windows ------------------------------------------------------

struct TopSearch {
    const char* caption;
    HWND enabled;   // preferred: a modal box disables its owner of the same caption
    HWND any;
};

BOOL CALLBACK findTop(HWND hwnd, LPARAM param) {
    TopSearch* s = (TopSearch*)param;
    if (!IsWindowVisible(hwnd)) return TRUE;
    char text[1024];
    GetWindowTextA(hwnd, text, sizeof text);
    if (strcmp(text, s->caption) != 0) return TRUE;
    if (IsWindowEnabled(hwnd)) {
        s->enabled = hwnd;
        return FALSE;   // z-order: the first one found is the topmost
    }
    if (!s->any) s->any = hwnd;
    return TRUE;
}

HWND findTopWindow(const char* caption) {
    TopSearch s = {caption, NULL, NULL};
    EnumWindows(findTop, (LPARAM)&s);
    return s.enabled ? s.enabled : s.any;
}

BOOL CALLBACK printTop(HWND hwnd, LPARAM param) {
    if (!IsWindowVisible(hwnd)) return TRUE;
    char text[1024], cls[256];
    GetWindowTextA(hwnd, text, sizeof text);
    GetClassNameA(hwnd, cls, sizeof cls);
    if (!text[0] && !strcmp(cls, "tooltips_class32")) return TRUE;
    if ((FILE*)param == stdout)
        printf("%s\t%s\n", text, cls);
    else
        fprintf(stderr, "    \"%s\" (%s)\n", text, cls);
    return TRUE;
}

HWND waitTop(const char* caption) {
    for (;;) {
        HWND hwnd = findTopWindow(caption);
        if (hwnd) return hwnd;
        if (!timeLeft()) break;
        pause();
    }
    fprintf(stderr, "robot: no visible window captioned \"%s\" within %lu ms; visible windows:\n",
            caption, (unsigned long)g_timeout);
    EnumWindows(printTop, (LPARAM)stderr);
    fflush(stderr);
    ExitProcess(1);
}

// ---- controls ---------------------------------------------------------------

// A control reference is a number (decimal or 0x hex; -1 and 65535 are the
// same dialog id) or, for buttons, the caption text.
struct ControlRef {
    bool byId;
    bool inPage;   // only below a child dialog of the window
    int id;
    char caption[512];
};

ControlRef parseRef(const char* arg, bool captionAllowed) {
    ControlRef ref = {};
    if (arg[0] == 'p' && arg[1] >= '0' && arg[1] <= '9') {
        ref.inPage = true;
        ++arg;
    }
    char* end = NULL;
    long value = strtol(arg, &end, 0);
    if (*arg && end && *end == 0) {
        ref.byId = true;
        ref.id = (int)(value & 0xFFFF);
    } else if (captionAllowed && !ref.inPage) {
        stripMnemonic(arg, ref.caption, sizeof ref.caption);
    } else {
        fprintf(stderr, "robot: \"%s\" is not a control id\n", arg);
        ExitProcess(2);
    }
    return ref;
}

// Candidates by preference: a visible control of the window itself, a
// visible one deeper down, then hidden ones in the same order.
struct ChildSearch {
    const ControlRef* ref;
    HWND top;
    HWND visible, deepVisible;
    HWND hidden, deepHidden;
};

bool matches(HWND hwnd, const ControlRef& ref) {
    if (ref.byId) return (GetDlgCtrlID(hwnd) & 0xFFFF) == ref.id;
    char cls[64];
    GetClassNameA(hwnd, cls, sizeof cls);
    if (lstrcmpiA(cls, "Button") != 0) return false;
    char text[512], plain[512];
    if (!windowText(hwnd, text, sizeof text)) return false;
    stripMnemonic(text, plain, sizeof plain);
    return strcmp(plain, ref.caption) == 0;
}

BOOL CALLBACK findChild(HWND hwnd, LPARAM param) {
    ChildSearch* s = (ChildSearch*)param;
    if (!matches(hwnd, *s->ref)) return TRUE;
    bool direct = GetParent(hwnd) == s->top;
    if (s->ref->inPage && direct) return TRUE;
    HWND& slot = IsWindowVisible(hwnd) ? (direct ? s->visible : s->deepVisible)
                                       : (direct ? s->hidden : s->deepHidden);
    if (!slot) slot = hwnd;
    return TRUE;
}

void searchChildren(HWND top, ChildSearch& s) {
    s.top = top;
    s.visible = s.deepVisible = s.hidden = s.deepHidden = NULL;
    EnumChildWindows(top, findChild, (LPARAM)&s);
    if (!s.visible) s.visible = s.deepVisible;
    if (!s.hidden) s.hidden = s.deepHidden;
}

struct TopList {
    const char* caption;
    HWND found[16];
    int n;
};

BOOL CALLBACK collectTop(HWND hwnd, LPARAM param) {
    TopList* l = (TopList*)param;
    char text[1024];
    GetWindowTextA(hwnd, text, sizeof text);
    if (IsWindowVisible(hwnd) && strcmp(text, l->caption) == 0 && l->n < 16) l->found[l->n++] = hwnd;
    return TRUE;
}

// The preferred window of the caption first, then the others of the same
// caption (such as the disabled owner of a modal box that shares it), so a
// control is found in whichever window has it.
void searchCaption(const char* caption, ChildSearch& s, HWND* topOut = NULL) {
    HWND top = waitTop(caption);
    searchChildren(top, s);
    TopList l = {caption, {}, 0};
    if (!s.visible && !s.hidden) EnumWindows(collectTop, (LPARAM)&l);
    for (int i = 0; i < l.n && !s.visible && !s.hidden; ++i) {
        if (l.found[i] == top) continue;
        searchChildren(l.found[i], s);
        if (s.visible || s.hidden) top = l.found[i];
    }
    if (topOut) *topOut = top;
}

const char* describe(const ControlRef& ref, char* buf, size_t size) {
    if (ref.byId)
        snprintf(buf, size, "%scontrol %d", ref.inPage ? "page " : "", ref.id);
    else
        snprintf(buf, size, "button \"%s\"", ref.caption);
    return buf;
}

// The window exists before its controls, and wizard pages swap controls in
// and out, so both are looked up again until the control shows up.
HWND waitControl(const char* caption, const ControlRef& ref, HWND* topOut = NULL) {
    ChildSearch s = {&ref, NULL, NULL, NULL, NULL, NULL};
    for (;;) {
        HWND top;
        searchCaption(caption, s, &top);
        if (s.visible) {
            if (topOut) *topOut = top;
            return s.visible;
        }
        if (!timeLeft()) break;
        pause();
    }
    char what[600];
    describe(ref, what, sizeof what);
    if (s.hidden) fail("%s in window \"%s\" is hidden", what, caption);
    fail("no %s in window \"%s\" within %lu ms", what, caption, (unsigned long)g_timeout);
}

// A control that exists, shown or not (for the commands that report state).
HWND waitAnyControl(const char* caption, const ControlRef& ref) {
    ChildSearch s = {&ref, NULL, NULL, NULL, NULL, NULL};
    for (;;) {
        searchCaption(caption, s);
        if (s.visible) return s.visible;
        if (s.hidden) return s.hidden;
        if (!timeLeft()) break;
        pause();
    }
    char what[600];
    fail("no %s in window \"%s\" within %lu ms", describe(ref, what, sizeof what), caption,
         (unsigned long)g_timeout);
}

void className(HWND hwnd, char* buf, int size) {
    buf[0] = 0;
    GetClassNameA(hwnd, buf, size);
}

BOOL CALLBACK printChild(HWND hwnd, LPARAM) {
    if (!IsWindowVisible(hwnd)) return TRUE;
    char cls[256], text[4096];
    className(hwnd, cls, sizeof cls);
    windowText(hwnd, text, sizeof text);
    printf("%d\t%s\t", GetDlgCtrlID(hwnd) & 0xFFFF, cls);
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') fputs("\\n", stdout);
        else if (*p == '\r') fputs("\\r", stdout);
        else if (*p == '\t') fputs("\\t", stdout);
        else putchar(*p);
    }
    putchar('\n');
    return TRUE;
}

// ---- memory in the other process --------------------------------------------

// Common-control messages carry pointers that Wine does not marshal between
// processes, so their structures are placed in the target's address space.
struct Remote {
    HANDLE process;
    char* base;
};

Remote remoteOpen(HWND hwnd, size_t size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    Remote r;
    r.process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!r.process) fail("cannot open process %lu (error %lu)", pid, GetLastError());
    r.base = (char*)VirtualAllocEx(r.process, NULL, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!r.base) fail("cannot allocate memory in process %lu (error %lu)", pid, GetLastError());
    return r;
}

void remoteClose(Remote& r) {
    VirtualFreeEx(r.process, r.base, 0, MEM_RELEASE);
    CloseHandle(r.process);
}

void remoteWrite(Remote& r, size_t offset, const void* data, size_t size) {
    if (!WriteProcessMemory(r.process, r.base + offset, data, size, NULL))
        fail("cannot write the other process's memory (error %lu)", GetLastError());
}

void remoteRead(Remote& r, size_t offset, void* data, size_t size) {
    if (!ReadProcessMemory(r.process, r.base + offset, data, size, NULL))
        fail("cannot read the other process's memory (error %lu)", GetLastError());
}

LRESULT send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, kSendTimeout, &result))
        fail("the window does not answer message 0x%x (error %lu)", msg, GetLastError());
    return (LRESULT)result;
}

// ---- commands -----------------------------------------------------------------

int cmdWait(const char* caption) {
    waitTop(caption);
    return 0;
}

int cmdGone(const char* caption) {
    while (findTopWindow(caption)) {
        if (!timeLeft())
            fail("window \"%s\" is still there after %lu ms", caption, (unsigned long)g_timeout);
        pause();
    }
    return 0;
}

int cmdList(const char* caption) {
    HWND top = waitTop(caption);
    EnumChildWindows(top, printChild, 0);
    return 0;
}

int cmdText(const char* caption, const char* id) {
    HWND ctl = waitControl(caption, parseRef(id, false));
    char text[8192];
    if (!windowText(ctl, text, sizeof text)) fail("control %s does not answer WM_GETTEXT", id);
    printf("%s\n", text);
    return 0;
}

int cmdClick(const char* caption, const char* which) {
    ControlRef ref = parseRef(which, true);
    HWND button = waitControl(caption, ref);
    char what[600];
    // A user cannot click into a window that a modal box has disabled.
    while (!IsWindowEnabled(button) || !IsWindowEnabled(GetAncestor(button, GA_ROOT))) {
        if (!timeLeft()) fail("%s in window \"%s\" stays disabled", describe(ref, what, sizeof what), caption);
        pause();
    }
    // Posted rather than sent: a click that opens a modal box would otherwise
    // keep the robot waiting until that box is closed.
    if (!PostMessageA(button, BM_CLICK, 0, 0)) fail("cannot post the click (error %lu)", GetLastError());
    return 0;
}

int cmdType(const char* caption, const char* id, const char* text) {
    HWND edit = waitControl(caption, parseRef(id, false));
    if (!send(edit, WM_SETTEXT, 0, (LPARAM)text)) fail("control %s in \"%s\" refused the text", id, caption);
    return 0;
}

// Combo and list boxes differ only in their message numbers.
struct ListMessages {
    UINT count, textLen, getText, setSel, getSel;
    WORD notify;
};
const ListMessages kCombo = {CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_SETCURSEL, CB_GETCURSEL, CBN_SELCHANGE};
const ListMessages kList = {LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_SETCURSEL, LB_GETCURSEL, LBN_SELCHANGE};

const ListMessages* listMessages(HWND box, const char* caption, const char* id) {
    char cls[64];
    className(box, cls, sizeof cls);
    const ListMessages* m = !lstrcmpiA(cls, "ComboBox") ? &kCombo : !lstrcmpiA(cls, "ListBox") ? &kList : NULL;
    if (!m) fail("control %s in \"%s\" is a %s, not a combo box or list box", id, caption, cls);
    return m;
}

// Item i of a combo or list box. Wine hands another process the item text
// in UTF-16 even when it was asked in ANSI, so it is asked in UTF-16 and
// converted here.
void itemText(HWND box, const ListMessages* m, int i, char* text, int size) {
    text[0] = 0;
    int len = (int)send(box, m->textLen, i, 0);
    if (len < 0 || len > 4000) return;
    WCHAR wide[4096] = L"";
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(box, m->getText, i, (LPARAM)wide, SMTO_ABORTIFHUNG, kSendTimeout, &got))
        fail("the list box does not answer");
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, size, NULL, NULL);
}

int cmdSelectTreeItem(const char* caption, const char* id, const char* label);

int cmdSelect(const char* caption, const char* id, const char* item) {
    HWND box = waitControl(caption, parseRef(id, false));
    char cls[64];
    className(box, cls, sizeof cls);
    if (lstrcmpiA(cls, WC_TREEVIEWA) == 0) return cmdSelectTreeItem(caption, id, item);
    const ListMessages* m = listMessages(box, caption, id);
    int index = -1;
    char text[8192];
    for (;;) {
        int count = (int)send(box, m->count, 0, 0);
        for (int i = 0; i < count && index < 0; ++i) {
            itemText(box, m, i, text, sizeof text);
            if (strcmp(text, item) == 0) index = i;
        }
        if (index >= 0) break;
        if (!timeLeft()) fail("list %s in \"%s\" has no item \"%s\"", id, caption, item);
        pause();
    }
    send(box, m->setSel, index, 0);
    if ((int)send(box, m->getSel, 0, 0) != index) fail("list %s in \"%s\" did not take item \"%s\"", id, caption, item);
    // Programmatic selection sends no notification; the dialog learns of it
    // as it would from the user, through the parent's WM_COMMAND.
    WPARAM wp = MAKEWPARAM(GetDlgCtrlID(box) & 0xFFFF, m->notify);
    if (!SendNotifyMessageA(GetParent(box), WM_COMMAND, wp, (LPARAM)box))
        fail("cannot notify the parent of list %s (error %lu)", id, GetLastError());
    return 0;
}

// Tree items are found by walking the tree with handle-only messages and
// reading each label through memory placed in the tree's process.
struct TreeLabel {
    TVITEMA item;
    char text[1024];
};

// The item's label and state (check image and expanded flag).
UINT treeItem(HWND tree, Remote& r, HTREEITEM item, char* text) {
    TreeLabel local = {};
    local.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_STATE;
    local.item.hItem = item;
    local.item.stateMask = TVIS_STATEIMAGEMASK | TVIS_EXPANDED;
    local.item.pszText = r.base + offsetof(TreeLabel, text);
    local.item.cchTextMax = sizeof local.text;
    remoteWrite(r, 0, &local, sizeof local);
    send(tree, TVM_GETITEMA, 0, (LPARAM)r.base);
    remoteRead(r, 0, &local, sizeof local);
    local.text[sizeof local.text - 1] = 0;
    strcpy(text, local.text);
    return local.item.state;
}

HTREEITEM findTreeItem(HWND tree, Remote& r, HTREEITEM item, const char* label) {
    for (; item; item = (HTREEITEM)send(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item)) {
        char text[1024];
        treeItem(tree, r, item, text);
        if (strcmp(text, label) == 0) return item;
        HTREEITEM child = (HTREEITEM)send(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item);
        if (child) {
            HTREEITEM found = findTreeItem(tree, r, child, label);
            if (found) return found;
        }
    }
    return NULL;
}

// The state image index: 1 unchecked, 2 checked, 0 no check box.
int checkState(HWND tree, HTREEITEM item) {
    return (int)((send(tree, TVM_GETITEMSTATE, (WPARAM)item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12);
}

HWND waitTree(const char* caption, const char* id) {
    HWND tree = waitControl(caption, parseRef(id, false));
    char cls[64];
    className(tree, cls, sizeof cls);
    if (lstrcmpiA(cls, WC_TREEVIEWA) != 0) fail("control %s in \"%s\" is a %s, not a tree view", id, caption, cls);
    return tree;
}

HTREEITEM waitTreeItem(HWND tree, Remote& r, const char* caption, const char* id, const char* label) {
    for (;;) {
        HTREEITEM item = findTreeItem(tree, r, (HTREEITEM)send(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0), label);
        if (item) return item;
        if (!timeLeft()) fail("tree %s in \"%s\" has no item \"%s\"", id, caption, label);
        pause();
    }
}

// A click on the part of the item that the hit-test flag names (its check
// box or its expand button), as a user would do it: the parts lie left of
// the label, found with the tree's own hit test, and the mouse pointer is
// moved there first, because the program asks where the pointer is.
void clickItemPart(HWND tree, Remote& r, HTREEITEM item, const char* label, UINT part) {
    send(tree, TVM_ENSUREVISIBLE, 0, (LPARAM)item);
    RECT rect;
    memcpy(&rect, &item, sizeof item);
    remoteWrite(r, 0, &rect, sizeof rect);
    if (!send(tree, TVM_GETITEMRECT, TRUE, (LPARAM)r.base)) fail("item \"%s\" is not shown", label);
    remoteRead(r, 0, &rect, sizeof rect);
    int y = (rect.top + rect.bottom) / 2, x = rect.left - 1;
    for (; x >= 0; --x) {
        TVHITTESTINFO hit = {};
        hit.pt.x = x;
        hit.pt.y = y;
        remoteWrite(r, 0, &hit, sizeof hit);
        send(tree, TVM_HITTEST, 0, (LPARAM)r.base);
        remoteRead(r, 0, &hit, sizeof hit);
        if (hit.hItem == item && (hit.flags & part)) break;
    }
    if (x < 0) fail("no %s found left of item \"%s\"", part == TVHT_ONITEMBUTTON ? "expand button" : "check box", label);
    x -= part == TVHT_ONITEMBUTTON ? 2 : 4;   // inside the part rather than on its edge
    POINT screen = {x, y};
    ClientToScreen(tree, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(tree, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

int cmdCheck(const char* caption, const char* id, const char* label, const char* want) {
    if (want && strcmp(want, "on") && strcmp(want, "off")) {
        fprintf(stderr, "robot: check state must be on or off, not \"%s\"\n", want);
        return 2;
    }
    HWND tree = waitTree(caption, id);
    Remote r = remoteOpen(tree, sizeof(TreeLabel));
    HTREEITEM item = waitTreeItem(tree, r, caption, id, label);
    int state = checkState(tree, item);
    if (state != 1 && state != 2) fail("item \"%s\" of tree %s in \"%s\" has no check box", label, id, caption);
    if (!want) {
        remoteClose(r);
        printf("%s\n", state == 2 ? "on" : "off");
        return 0;
    }
    int target = strcmp(want, "on") == 0 ? 2 : 1;
    if (state != target) {
        clickItemPart(tree, r, item, label, TVHT_ONITEMSTATEICON);
        while ((state = checkState(tree, item)) != target) {
            if (!timeLeft()) fail("item \"%s\" of tree %s in \"%s\" did not turn %s", label, id, caption, want);
            pause();
        }
    }
    remoteClose(r);
    return 0;
}

// The tree's selection moves to the item, as the arrow keys move it.
int cmdSelectTreeItem(const char* caption, const char* id, const char* label) {
    HWND tree = waitTree(caption, id);
    Remote r = remoteOpen(tree, sizeof(TreeLabel));
    HTREEITEM item = waitTreeItem(tree, r, caption, id, label);
    remoteClose(r);
    send(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
    if ((HTREEITEM)send(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) != item)
        fail("tree %s in \"%s\" did not select item \"%s\"", id, caption, label);
    return 0;
}

// Opens (or, with off, closes) a folder item with its expand button.
int cmdExpand(const char* caption, const char* id, const char* label, const char* want) {
    bool open = !want || strcmp(want, "off");
    HWND tree = waitTree(caption, id);
    Remote r = remoteOpen(tree, sizeof(TreeLabel));
    HTREEITEM item = waitTreeItem(tree, r, caption, id, label);
    auto isOpen = [&] { return (send(tree, TVM_GETITEMSTATE, (WPARAM)item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    if (isOpen() != open) {
        clickItemPart(tree, r, item, label, TVHT_ONITEMBUTTON);
        while (isOpen() != open) {
            if (!timeLeft()) fail("item \"%s\" of tree %s in \"%s\" did not %s", label, id, caption, open ? "open" : "close");
            pause();
        }
    }
    remoteClose(r);
    return 0;
}

// One line per item, indented two spaces a level: "label on|off", with
// " +" for an item that has children but is not expanded.
void printTree(HWND tree, Remote& r, HTREEITEM item, int depth) {
    for (; item; item = (HTREEITEM)send(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item)) {
        char text[1024];
        UINT state = treeItem(tree, r, item, text);
        HTREEITEM child = (HTREEITEM)send(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item);
        bool open = (state & TVIS_EXPANDED) != 0;
        printf("%*s%s %s%s\n", depth * 2, "", text, (state >> 12) == 2 ? "on" : "off", child && !open ? " +" : "");
        if (open) printTree(tree, r, child, depth + 1);
    }
}

int cmdTree(const char* caption, const char* id) {
    HWND tree = waitTree(caption, id);
    Remote r = remoteOpen(tree, sizeof(TreeLabel));
    printTree(tree, r, (HTREEITEM)send(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0), 0);
    remoteClose(r);
    return 0;
}

// ---- message box icon -----------------------------------------------------------

// Another process's icon handles mean nothing here, so the icon is told by
// its pixels: the screen under the box's icon control is compared with each
// standard icon drawn on the same background.
struct IconSearch {
    HWND found;
};

BOOL CALLBACK findIconStatic(HWND hwnd, LPARAM param) {
    char cls[64];
    className(hwnd, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") == 0 && (GetWindowLongA(hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        IsWindowVisible(hwnd)) {
        ((IconSearch*)param)->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

struct Pixels {
    int w, h;
    DWORD* bits;
    HBITMAP bitmap;
    HDC dc;
};

Pixels makePixels(int w, int h) {
    Pixels p = {w, h, NULL, NULL, NULL};
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    p.dc = CreateCompatibleDC(NULL);
    p.bitmap = CreateDIBSection(p.dc, &bi, DIB_RGB_COLORS, (void**)&p.bits, NULL, 0);
    SelectObject(p.dc, p.bitmap);
    return p;
}

void freePixels(Pixels& p) {
    DeleteDC(p.dc);
    DeleteObject(p.bitmap);
}

int differing(const Pixels& a, const Pixels& b) {
    int n = 0;
    for (int i = 0; i < a.w * a.h; ++i) {
        DWORD x = a.bits[i], y = b.bits[i];
        for (int shift = 0; shift < 24; shift += 8) {
            int d = (int)((x >> shift) & 0xFF) - (int)((y >> shift) & 0xFF);
            if (d > 24 || d < -24) {
                ++n;
                break;
            }
        }
    }
    return n;
}

int cmdIcon(const char* caption) {
    struct Kind {
        const char* name;
        LPCSTR id;
    } kinds[] = {{"error", IDI_HAND}, {"warning", IDI_EXCLAMATION}, {"information", IDI_ASTERISK}, {"question", IDI_QUESTION}};
    const char* best = NULL;
    int bestDiff = 0, total = 0;
    for (;;) {
        HWND top = waitTop(caption);
        IconSearch s = {NULL};
        EnumChildWindows(top, findIconStatic, (LPARAM)&s);
        if (s.found) {
            RECT rc;
            GetWindowRect(s.found, &rc);
            int w = rc.right - rc.left, h = rc.bottom - rc.top;
            total = w * h;
            if (w > 0 && h > 0 && w <= 256 && h <= 256) {
                Pixels screen = makePixels(w, h);
                HDC desktop = GetDC(NULL);
                BitBlt(screen.dc, 0, 0, w, h, desktop, rc.left, rc.top, SRCCOPY);
                COLORREF background = GetPixel(desktop, rc.left - 1, rc.top);
                ReleaseDC(NULL, desktop);
                best = NULL;
                for (const Kind& k : kinds) {
                    Pixels ref = makePixels(w, h);
                    HBRUSH brush = CreateSolidBrush(background);
                    RECT all = {0, 0, w, h};
                    FillRect(ref.dc, &all, brush);
                    DeleteObject(brush);
                    HICON icon = LoadIconA(NULL, k.id);
                    int size = GetSystemMetrics(SM_CXICON);
                    DrawIconEx(ref.dc, 0, 0, icon, size, size, 0, NULL, DI_NORMAL);
                    int diff = differing(screen, ref);
                    if (!best || diff < bestDiff) {
                        best = k.name;
                        bestDiff = diff;
                    }
                    freePixels(ref);
                }
                freePixels(screen);
                if (best && bestDiff * 50 <= total) break;   // at most 2% of the pixels off
            }
        }
        if (!timeLeft()) {
            if (!s.found) fail("window \"%s\" shows no icon", caption);
            fail("the icon of \"%s\" is none of the standard ones (closest: %s, %d of %d pixels differ)",
                 caption, best ? best : "-", bestDiff, total);
        }
        pause();
    }
    printf("%s\n", best);
    return 0;
}

// ---- states, items, keys -----------------------------------------------------

// "yes"/"no" (or "on"/"off") argument, -1 when absent.
int parseFlag(const char* arg, const char* yes, const char* no) {
    if (!arg) return -1;
    if (!strcmp(arg, yes)) return 1;
    if (!strcmp(arg, no)) return 0;
    fprintf(stderr, "robot: expected %s or %s, not \"%s\"\n", yes, no, arg);
    ExitProcess(2);
    return -1;
}

int cmdExpect(const char* caption, const char* id, const char* want) {
    ControlRef ref = parseRef(id, false);
    char text[8192] = "";
    for (;;) {
        HWND ctl = waitAnyControl(caption, ref);
        if (windowText(ctl, text, sizeof text) && strcmp(text, want) == 0) return 0;
        if (!timeLeft()) break;
        pause();
    }
    fail("control %s in \"%s\" shows \"%s\", not \"%s\"", id, caption, text, want);
}

// visible / enabled: prints the state, or waits until it is the one given.
int cmdState(const char* caption, const char* id, const char* wantArg, bool visibility) {
    int want = parseFlag(wantArg, "yes", "no");
    ControlRef ref = parseRef(id, false);
    int state;
    for (;;) {
        HWND ctl = waitAnyControl(caption, ref);
        state = (visibility ? IsWindowVisible(ctl) : IsWindowEnabled(ctl)) ? 1 : 0;
        if (want < 0 || state == want) break;
        if (!timeLeft())
            fail("control %s in \"%s\" stays %s", id, caption,
                 visibility ? (state ? "visible" : "hidden") : (state ? "enabled" : "disabled"));
        pause();
    }
    if (want < 0) printf("%s\n", state ? "yes" : "no");
    return 0;
}

int buttonState(HWND button) { return send(button, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0; }

int cmdChecked(const char* caption, const char* id, const char* wantArg) {
    int want = parseFlag(wantArg, "on", "off");
    ControlRef ref = parseRef(id, false);
    if (want < 0) {
        printf("%s\n", buttonState(waitAnyControl(caption, ref)) ? "on" : "off");
        return 0;
    }
    HWND box = waitControl(caption, ref);
    if (buttonState(box) == want) return 0;
    while (!IsWindowEnabled(box) || !IsWindowEnabled(GetAncestor(box, GA_ROOT))) {
        if (!timeLeft()) fail("check box %s in \"%s\" stays disabled", id, caption);
        pause();
    }
    // A click, as the user gives it: the box toggles and tells its parent.
    if (!PostMessageA(box, BM_CLICK, 0, 0)) fail("cannot post the click (error %lu)", GetLastError());
    while (buttonState(box) != want) {
        if (!timeLeft()) fail("check box %s in \"%s\" did not turn %s", id, caption, wantArg);
        pause();
    }
    return 0;
}

int cmdItems(const char* caption, const char* id, bool selectedOnly) {
    HWND box = waitControl(caption, parseRef(id, false));
    const ListMessages* m = listMessages(box, caption, id);
    char text[8192];
    if (selectedOnly) {
        int sel = (int)send(box, m->getSel, 0, 0);
        if (sel < 0) fail("no item of %s in \"%s\" is selected", id, caption);
        itemText(box, m, sel, text, sizeof text);
        printf("%s\n", text);
        return 0;
    }
    int count = (int)send(box, m->count, 0, 0);
    for (int i = 0; i < count; ++i) {
        itemText(box, m, i, text, sizeof text);
        printf("%s\n", text);
    }
    return 0;
}

int cmdProgress(const char* caption, const char* id) {
    HWND bar = waitAnyControl(caption, parseRef(id, false));
    char cls[64];
    className(bar, cls, sizeof cls);
    if (lstrcmpiA(cls, PROGRESS_CLASSA) != 0) fail("control %s in \"%s\" is a %s, not a progress bar", id, caption, cls);
    printf("%d\n", (int)send(bar, PBM_GETPOS, 0, 0));
    return 0;
}

// The key goes into the program's queue for the control, as the keyboard
// would put it there, so the program's own loop (IsDialogMessage included)
// decides what it means.
int cmdKey(const char* caption, const char* id, const char* key) {
    UINT vk;
    if (!strcmp(key, "enter")) vk = VK_RETURN;
    else if (!strcmp(key, "esc")) vk = VK_ESCAPE;
    else if (!strcmp(key, "space")) vk = VK_SPACE;
    else {
        fprintf(stderr, "robot: key must be enter, esc or space, not \"%s\"\n", key);
        return 2;
    }
    UINT scan = MapVirtualKeyA(vk, 0);
    LPARAM down = 1 | (LPARAM)(scan << 16);
    LPARAM up = down | (LPARAM)(3u << 30);
    // A box that shares its caption with one being closed may be found just
    // before it goes: the post then fails and the search starts again.
    for (;;) {
        HWND target;
        if (strcmp(id, "-") == 0) {
            HWND top = waitTop(caption);
            GUITHREADINFO info = {};
            info.cbSize = sizeof info;
            target = GetGUIThreadInfo(GetWindowThreadProcessId(top, NULL), &info) && info.hwndFocus ? info.hwndFocus : top;
        } else {
            target = waitControl(caption, parseRef(id, false));
        }
        // Once the key is down it is pressed: the window may act on it and
        // go before the release is posted, and posting the whole key again
        // would press it in the next box of that caption.
        if (PostMessageA(target, WM_KEYDOWN, vk, down)) {
            PostMessageA(target, WM_KEYUP, vk, up);
            return 0;
        }
        if (!timeLeft()) fail("cannot post the key (error %lu)", GetLastError());
        pause();
    }
}

struct PrefixSearch {
    const char* prefix;
    char found[1024];
};

BOOL CALLBACK findPrefix(HWND hwnd, LPARAM param) {
    PrefixSearch* s = (PrefixSearch*)param;
    if (!IsWindowVisible(hwnd)) return TRUE;
    char text[1024];
    GetWindowTextA(hwnd, text, sizeof text);
    if (strncmp(text, s->prefix, strlen(s->prefix)) != 0) return TRUE;
    lstrcpynA(s->found, text, sizeof s->found);
    return FALSE;
}

int cmdFind(const char* prefix) {
    PrefixSearch s = {prefix, ""};
    for (;;) {
        EnumWindows(findPrefix, (LPARAM)&s);
        if (s.found[0]) break;
        if (!timeLeft()) fail("no visible window captioned \"%s...\" within %lu ms", prefix, (unsigned long)g_timeout);
        pause();
    }
    printf("%s\n", s.found);
    return 0;
}

// ---- windows by class -------------------------------------------------------

struct ClassSearch {
    const char* cls;
    HWND found;
};

BOOL CALLBACK findClass(HWND hwnd, LPARAM param) {
    ClassSearch* s = (ClassSearch*)param;
    char cls[256];
    if (!IsWindowVisible(hwnd) || !GetClassNameA(hwnd, cls, sizeof cls) || strcmp(cls, s->cls)) return TRUE;
    s->found = hwnd;
    return FALSE;
}

HWND waitClass(const char* cls) {
    for (;;) {
        ClassSearch s = {cls, NULL};
        EnumWindows(findClass, (LPARAM)&s);
        if (s.found) return s.found;
        if (!timeLeft()) fail("no visible top-level window of class \"%s\" within %lu ms", cls, (unsigned long)g_timeout);
        pause();
    }
}

// The client area of the window of that class, in screen coordinates.
int cmdClass(const char* cls) {
    HWND hwnd = waitClass(cls);
    RECT r;
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, NULL, (POINT*)&r, 2);
    printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    return 0;
}

// The class of the owner of the window with that caption (empty for none).
int cmdOwner(const char* caption) {
    HWND owner = GetWindow(waitTop(caption), GW_OWNER);
    char cls[256] = "";
    if (owner) GetClassNameA(owner, cls, sizeof cls);
    printf("%s\n", cls);
    return 0;
}

// The system menu's Close on the window of that class, as a user picks it.
int cmdSysClose(const char* cls) {
    if (!PostMessageA(waitClass(cls), WM_SYSCOMMAND, SC_CLOSE, 0)) fail("cannot post SC_CLOSE (error %lu)", GetLastError());
    return 0;
}

// The close box of the window with that caption, as a user clicks it.
int cmdClose(const char* caption) {
    if (!PostMessageA(waitTop(caption), WM_SYSCOMMAND, SC_CLOSE, 0)) fail("cannot post SC_CLOSE (error %lu)", GetLastError());
    return 0;
}

int usage() {
    fputs("usage: robot [-t MS] wait|gone CAPTION [MS] | windows | list CAPTION | text CAPTION ID |\n"
          "       click CAPTION ID|CAPTION | type CAPTION ID TEXT | select CAPTION ID ITEM |\n"
          "       check CAPTION ID ITEM [on|off] | expand CAPTION ID ITEM [off] | tree CAPTION ID |\n"
          "       icon CAPTION | expect CAPTION ID TEXT |\n"
          "       visible|enabled CAPTION ID [yes|no] | checked CAPTION ID [on|off] |\n"
          "       items|selected|progress CAPTION ID | key CAPTION ID|- enter|esc|space | find PREFIX |\n"
          "       class CLASS | owner CAPTION | sysclose CLASS | close CAPTION\n",
          stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    g_start = GetTickCount();
    int a = 1;
    if (a + 1 < argc && strcmp(argv[a], "-t") == 0) {
        g_timeout = strtoul(argv[a + 1], NULL, 0);
        a += 2;
    }
    if (a >= argc) return usage();
    const char* cmd = argv[a];
    int n = argc - a - 1;
    char** arg = argv + a + 1;
    int rc;
    if (!strcmp(cmd, "wait") && (n == 1 || n == 2)) {
        if (n == 2) g_timeout = strtoul(arg[1], NULL, 0);
        rc = cmdWait(arg[0]);
    } else if (!strcmp(cmd, "gone") && (n == 1 || n == 2)) {
        if (n == 2) g_timeout = strtoul(arg[1], NULL, 0);
        rc = cmdGone(arg[0]);
    } else if (!strcmp(cmd, "windows") && n == 0) {
        EnumWindows(printTop, (LPARAM)stdout);
        rc = 0;
    } else if (!strcmp(cmd, "list") && n == 1) {
        rc = cmdList(arg[0]);
    } else if (!strcmp(cmd, "text") && n == 2) {
        rc = cmdText(arg[0], arg[1]);
    } else if (!strcmp(cmd, "click") && n == 2) {
        rc = cmdClick(arg[0], arg[1]);
    } else if (!strcmp(cmd, "type") && n == 3) {
        rc = cmdType(arg[0], arg[1], arg[2]);
    } else if (!strcmp(cmd, "select") && n == 3) {
        rc = cmdSelect(arg[0], arg[1], arg[2]);
    } else if (!strcmp(cmd, "check") && (n == 3 || n == 4)) {
        rc = cmdCheck(arg[0], arg[1], arg[2], n == 4 ? arg[3] : NULL);
    } else if (!strcmp(cmd, "expand") && (n == 3 || n == 4)) {
        rc = cmdExpand(arg[0], arg[1], arg[2], n == 4 ? arg[3] : NULL);
    } else if (!strcmp(cmd, "tree") && n == 2) {
        rc = cmdTree(arg[0], arg[1]);
    } else if (!strcmp(cmd, "icon") && n == 1) {
        rc = cmdIcon(arg[0]);
    } else if (!strcmp(cmd, "expect") && n == 3) {
        rc = cmdExpect(arg[0], arg[1], arg[2]);
    } else if ((!strcmp(cmd, "visible") || !strcmp(cmd, "enabled")) && (n == 2 || n == 3)) {
        rc = cmdState(arg[0], arg[1], n == 3 ? arg[2] : NULL, cmd[0] == 'v');
    } else if (!strcmp(cmd, "checked") && (n == 2 || n == 3)) {
        rc = cmdChecked(arg[0], arg[1], n == 3 ? arg[2] : NULL);
    } else if ((!strcmp(cmd, "items") || !strcmp(cmd, "selected")) && n == 2) {
        rc = cmdItems(arg[0], arg[1], cmd[0] == 's');
    } else if (!strcmp(cmd, "progress") && n == 2) {
        rc = cmdProgress(arg[0], arg[1]);
    } else if (!strcmp(cmd, "key") && n == 3) {
        rc = cmdKey(arg[0], arg[1], arg[2]);
    } else if (!strcmp(cmd, "find") && n == 1) {
        rc = cmdFind(arg[0]);
    } else if (!strcmp(cmd, "class") && n == 1) {
        rc = cmdClass(arg[0]);
    } else if (!strcmp(cmd, "owner") && n == 1) {
        rc = cmdOwner(arg[0]);
    } else if (!strcmp(cmd, "sysclose") && n == 1) {
        rc = cmdSysClose(arg[0]);
    } else if (!strcmp(cmd, "close") && n == 1) {
        rc = cmdClose(arg[0]);
    } else {
        rc = usage();
    }
    fflush(stdout);
    return rc;
}
