// The full-screen background window behind the wizard: a vertical gradient
// from the application palette, lines of text and pictures at the screen's
// edges. It owns the frame and closes the way the wizard's Cancel does.
#include "package/script.h"
#include "state/app_state.h"
#include "ui/background_layout.h"
#include "ui/wizard.h"
#include "util/arrays.h"
#include "util/heap.h"
#include "util/text.h"

static const char kClassName[] = "QuillmountBGWindow";

// 0xRRGGBB as written in the script, to a display colour.
static COLORREF ScriptColor(int field) {
    // e.g. 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    DWORD n = (DWORD)FieldNumber(field);
    return RGB((n >> 16) & 255, (n >> 8) & 255, n & 255);
}

static void PaintGradient(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    HPALETTE old = SelectPalette(dc, app.palette, FALSE);
    RealizePalette(dc);
    LONG steps = app.gradientSteps;
    // Integer division makes the bands tile the client height without gaps: height 768 with 3
    // steps gives 0–256, 256–512 and 512–768. With zero steps nothing is filled.
    for (LONG i = 0; i < steps; ++i) {
        RECT band = {0, client.bottom * i / steps, client.right, client.bottom * (i + 1) / steps};
        HBRUSH brush = CreateSolidBrush(PALETTEINDEX(20 + i));
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
    // Puts the palette and the context back as they were found.
    UnrealizeObject(app.palette);
    SelectPalette(dc, old, FALSE);
}

static HFONT TextFont() {
    // Defaults: face Tahoma, size 12 points, weight 400. A weight field of 7 gives 700.
    const char* face = *Field(5) ? Field(5) : "Tahoma";
    int size = FieldNumber(6) ? FieldNumber(6) : 12;
    int weight = FieldNumber(8) ? FieldNumber(8) * 100 : 400;
    // The negative height asks for the character height in pixels: 12 points at 96 dpi is -16.
    // screenDpi is refreshed in PaintItems before any text is drawn.
    return CreateFontA(-MulDiv(size, app.screenDpi, 72), FieldNumber(7), 0, 0, weight, FieldNumber(9) != 0,
                       FieldNumber(10) != 0, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

static void DrawLine(HDC dc, RECT& r, COLORREF color, int shift) {
    // The rectangle is shifted only for this draw and restored, so the same rectangle serves both
    // the shadow and the text.
    OffsetRect(&r, shift, shift);
    SetTextColor(dc, color);
    DrawTextA(dc, Field(0), -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    OffsetRect(&r, -shift, -shift);
}

// The text item of the last split, placed against the client size.
static void DrawTextItem(HDC dc, const RECT& client, StackOffsets& stack) {
    HFONT font = TextFont();
    // If the font cannot be made, the text is measured and drawn in the context's current font.
    HGDIOBJ old = font ? SelectObject(dc, font) : 0;
    RECT r = {0, 0, 0, 0};
    // Measuring from 0,0 leaves the text's width and height in r; this happens after the font is
    // selected, so the size matches what is drawn.
    DrawTextA(dc, Field(0), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    LONG x = AnchoredStart(IsFarAnchor(Field(1), "right"), client.right, r.right - r.left, FieldNumber(3));
    LONG y = StackedTop(IsFarAnchor(Field(2), "bottom"), client.bottom, r.bottom - r.top, FieldNumber(4), stack);
    OffsetRect(&r, x, y);
    // The shadow is drawn first so the text lies over it.
    if (LONG shadow = FieldNumber(12)) DrawLine(dc, r, ScriptColor(13), shadow);
    DrawLine(dc, r, ScriptColor(11), 0);
    if (font) {
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

// Splits the expanded line into this thread's fields; false when it could
// not be expanded.
static bool SplitExpanded(const char* line) {
    // The split fields belong to this thread; Field and FieldNumber read them until the next
    // split.
    char* expanded = ExpandVariables(line);
    if (!expanded) return false;
    SplitFields(expanded, true);
    MemRelease(expanded);
    return true;
}

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
    HDC memory = CreateCompatibleDC(dc);
    DIBSECTION dib;
    // Only a DIB section fills a whole DIBSECTION, so any other bitmap is skipped without drawing.
    if (GetObjectA(bitmap, sizeof dib, &dib) != sizeof dib) {
        DeleteDC(memory);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    const BITMAPINFOHEADER& h = dib.dsBmih;
    // e.g. 8 bits gives 256 table colours; 24 bits gives 1 << 24, too many for a table, so a
    // halftone palette is used instead.
    DWORD colors = h.biClrUsed ? h.biClrUsed : (h.biBitCount < 32 ? 1u << h.biBitCount : 0);
    HPALETTE palette = 0;
    if (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) {
        if (colors && colors <= 256) {
            struct {
                WORD version, count;
                PALETTEENTRY entries[256];
            } data = {0x300, (WORD)colors, {}};
            RGBQUAD table[256];
            UINT got = GetDIBColorTable(memory, 0, colors, table);
            for (UINT i = 0; i < got; ++i) data.entries[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
            palette = CreatePalette((LOGPALETTE*)&data);
        } else {
            palette = CreateHalftonePalette(dc);
        }
    }
    HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : 0;
    if (palette) RealizePalette(dc);
    // Top-down DIBs store a negative height, so the magnitude is used.
    BitBlt(dc, x, y, h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, memory, 0, 0, SRCCOPY);
    if (palette) {
        SelectPalette(dc, oldPalette, FALSE);
        DeleteObject(palette);
    }
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
}

static void PaintItems(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    app.screenDpi = GetDeviceCaps(dc, LOGPIXELSY);
    SetBkMode(dc, TRANSPARENT);
    RECT client;
    GetClientRect(window, &client);
    // The offsets restart on each paint, so the texts stack from the edges afresh every time.
    StackOffsets stack = {0, 0};
    for (int i = 0; i < ListCount(app.textItems); ++i)
        if (SplitExpanded(ListGet(app.textItems, i))) DrawTextItem(dc, client, stack);
    // Pictures do not stack; each is placed by its own fields, anchors in 0 and 1 and offsets in 2
    // and 3, until RecArrayItem runs out.
    for (int i = 0; ImageRecord* image = (ImageRecord*)RecArrayItem(app.images, i); ++i) {
        BITMAP b;
        if (!SplitExpanded(image->placement) || !GetObjectA(image->bitmap, sizeof b, &b)) continue;
        DrawBitmap(dc, image->bitmap, AnchoredStart(IsFarAnchor(Field(0), "right"), client.right, b.bmWidth, FieldNumber(2)),
                   AnchoredStart(IsFarAnchor(Field(1), "bottom"), client.bottom, b.bmHeight, FieldNumber(3)));
    }
    EndPaint(window, &ps);
}

static LRESULT CALLBACK BackgroundProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Returning 1 tells the system the background is already erased, so the gradient is not
        // painted over.
        PaintGradient(window, (HDC)wParam);
        return 1;
    case WM_PAINT:
        PaintItems(window);
        return 0;
    case WM_NCLBUTTONDOWN:
        // Swallowing caption drags, caption double-clicks and SC_MOVE keeps the window from being
        // moved or restored by the user.
        if (wParam == HTCAPTION) return 0;
        break;
    case WM_NCLBUTTONDBLCLK:
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == SC_MOVE) return 0;
        if (wParam == SC_CLOSE) {
            // Closing the window goes through the frame's Cancel, so it takes the same path as the
            // wizard's own Cancel.
            SendMessageA(app.frameDialog, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateBackgroundWindow() {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BackgroundProc;
    wc.hInstance = app.instance;
    wc.hIcon = LoadIconA(app.instance, MAKEINTRESOURCEA(100));
    wc.hCursor = LoadCursorA(0, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);
    // A caption is added only when the script asks for one; otherwise the window is a bare popup.
    DWORD style = (app.backgroundHasCaption ? WS_CAPTION : WS_POPUP) | WS_SYSMENU | WS_MINIMIZEBOX;
    // Sized to the whole screen and owned by the desktop, then shown maximised.
    HWND window = CreateWindowExA(0, kClassName, "", style, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                  GetSystemMetrics(SM_CYSCREEN), GetDesktopWindow(), 0, app.instance, 0);
    if (window) ShowWindow(window, SW_SHOWMAXIMIZED);
    return window;
}
