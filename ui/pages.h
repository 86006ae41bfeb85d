// What the one page procedure calls for the pages that have logic of their
// own, and what the frame asks of them.
#ifndef QM_UI_PAGES_H
#define QM_UI_PAGES_H

#include "util/platform.h"

// Destination folder page.
void InitDestinationPage(HWND page);
void DestinationCommand(HWND page, WORD id, WORD notification);
void StoreDestinationPage(HWND page);
// Called by the frame on Next from the destination page; on rejection it has
// shown its message and the page stays.
bool ValidateDestination(HWND frame);

// Start Menu folder and shortcut options page.
void InitStartMenuPage(HWND page);
void StartMenuCommand(HWND page, WORD id, WORD notification);
void StoreStartMenuPage(HWND page);

#endif
