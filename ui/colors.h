// Colour specifications of the script (page body, strip, header): a system
// colour or the colour itself.
#ifndef QM_UI_COLORS_H
#define QM_UI_COLORS_H

// Bit 25: the system window colour; bit 24: the button-face colour;
// otherwise the low 24 bits.
unsigned long ResolveColorSpec(unsigned long spec);

#endif
