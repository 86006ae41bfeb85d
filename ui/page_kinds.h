// The pages with initialisation or choices of their own, as the page
// procedure calls them (the destination and Start Menu pages: ui/pages.h).
#ifndef QM_UI_PAGE_KINDS_H
#define QM_UI_PAGE_KINDS_H

#include "util/platform.h"

// Texts of the current language on the page and the frame (page index).
void ApplyPageTexts(HWND page, int index);

void InitLanguagePage(HWND page);
void LanguageCommand(HWND page, WORD id, WORD notification);
// Licence and readme: the script's text in the rich-edit control.
void InitTextPage(HWND page, const char* text);
// Evaluates the component groups and starts the install worker.
void InitInstallingPage(HWND page);
void InitFinishPage(HWND page);
void StoreFinishPage(HWND page);

// The uninstaller's dialog (page type 141).
void InitUninstallDialog(HWND dialog);
void UninstallCommand(HWND dialog, WORD id);
void UninstallNotify(HWND dialog, const NMHDR* header);
// The worker's end, posted to the dialog.
void UninstallEnded(HWND dialog);
void PaintUninstallDialog(HWND dialog, HDC dc);
// Sets the text colour of the strip's controls; false for other controls.
bool UninstallStripColor(HDC dc, HWND control);

#endif
