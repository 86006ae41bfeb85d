// Resource ids of the setup program: the icon, the dialogs of both sets and
// their controls, and the window messages the frame and pages exchange with
// each other and with the workers. Plain defines: the resource compiler
// reads this header too.
#ifndef QM_UI_RESOURCE_H
#define QM_UI_RESOURCE_H

#define IDI_QUILLMOUNT 100

// Dialogs, first set; the second set is 20 higher (149..162). 133, 134 and
// 136 do not exist. 141 is the uninstaller's dialog, 142 the wizard frame.
#define IDD_LANGUAGE 129
#define IDD_WELCOME 130
#define IDD_LICENSE 131
#define IDD_README 132
#define IDD_DESTINATION 135
#define IDD_START_MENU 137
#define IDD_READY 138
#define IDD_INSTALLING 139
#define IDD_FINISH 140
#define IDD_UNINSTALL 141
#define IDD_FRAME 142
#define IDD_SECOND_SET 20
#define IDD_YES_ALL 200

// Frame controls.
#define IDC_MAKER_LABEL 1001
#define IDC_STRIP_LINE_LEFT 1002         // first set
#define IDC_STRIP_LINE 1003              // its top edge is the top of the strip
#define IDC_STRIP_LINE_LEFT_SECOND 1004  // second set
#define IDC_BACK 1010
#define IDC_NEXT 1011
#define IDC_CANCEL 1012

// Page controls: control 1000 + i takes page string i.
#define IDC_TITLE 1001
#define IDC_DESCRIPTION 1002
#define IDC_TEXT3 1003
#define IDC_TEXT4 1004
#define IDC_TEXT5 1005
#define IDC_TEXT6 1006
#define IDC_TEXT7 1007
#define IDC_TEXT8 1008
#define IDC_TEXT9 1009
#define IDC_BROWSE 1013
#define IDC_RICH_TEXT 1017
#define IDC_EDIT 1018
#define IDC_LIST 1019
#define IDC_COMBO 1021
#define IDC_PROGRESS 1023
#define IDC_HEADER_LINE 1027

// Page-specific names of the numbered controls.
#define IDC_LANGUAGE_LABEL 1003
#define IDC_DESTINATION_GROUP 1003
#define IDC_REQUIRED_LABEL 1005
#define IDC_AVAILABLE_LABEL 1006
#define IDC_REQUIRED_SPACE 1007
#define IDC_AVAILABLE_SPACE 1008
#define IDC_GROUP_OPTION 1003
#define IDC_DESKTOP_OPTION 1004
#define IDC_QUICK_LAUNCH_OPTION 1005
#define IDC_PHASE_CAPTION 1004
#define IDC_CURRENT_ITEM 1005
#define IDC_OPEN_OPTION 1004
#define IDC_RUN_OPTION 1005
#define IDC_RESTART_OPTION 1006
#define IDC_ERRORS_NOTE 1007
#define IDC_RESTART_NOTE 1008

// The uninstaller's dialog.
#define IDC_UNINSTALL_STATUS 1003
#define IDC_UNINSTALL_PATH 1004
#define IDC_UNINSTALL_MAKER 1005
#define IDC_UNINSTALL_STRIP_LINE 1006
#define IDC_LEFTOVER_NOTE 1007
#define IDC_SELECT_ALL 1010
#define IDC_DELETE 1011
#define IDC_UNINSTALL_BUTTON 1012
#define IDC_LEFTOVER_TREE 1026

// The Yes / Yes To All / No dialog.
#define IDC_YES_ALL_TEXT 1001
#define IDC_YES_ALL_ICON 1002
#define IDC_YES_TO_ALL 1011

// Messages: a page re-applies its texts in the current language; the install
// worker gave up and rolled back (posted to the frame).
#define WM_QM_RETEXT (WM_USER + 10)
#define WM_QM_WORKER_FAILED (WM_USER + 12)
// The uninstall worker completed (posted to the uninstaller's dialog).
#define WM_QM_UNINSTALL_END (WM_USER + 13)

#endif
