// Resource ids of the setup program: icon, dialogs and their controls.
#ifndef QM_UI_RESOURCE_H
#define QM_UI_RESOURCE_H

#define IDI_QUILLMOUNT 100

#endif
