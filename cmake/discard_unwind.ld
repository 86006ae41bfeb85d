/* The setup program never unwinds (no exceptions, no C runtime start-up that
   would register frames), so the unwind tables that zlib's and libgcc's
   objects bring are dropped instead of taking 2 KB of the program file. */
SECTIONS { /DISCARD/ : { *(.eh_frame*) } } INSERT AFTER .text;
