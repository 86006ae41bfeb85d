/* The setup program's layout, in place of the linker's default script.
   Every section pads to 512 bytes in the file, so code, constants and the
   import tables share one read-only section (the loader unprotects the import
   address table while it fills it in, wherever a linker puts the table).
   There is no C runtime start-up, so the constructor lists and the runtime's
   sections are left out, and the unwind tables that zlib's and libgcc's
   objects bring are dropped: nothing here unwinds.
   The import directory is found through the ".idata$N" symbols; they hold
   addresses relative to the image base, as the header wants them. */
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);
  .text __image_base__ + (__section_alignment__ < 0x1000 ? . : __section_alignment__) :
  {
    *(.text) *(SORT(.text$*)) *(.text.*)
    *(.rdata) *(SORT(.rdata$*))
    ".idata$2" = ABSOLUTE(. - __image_base__);
    KEEP (SORT(*)(.idata$2))
    KEEP (SORT(*)(.idata$3))
    LONG (0); LONG (0); LONG (0); LONG (0); LONG (0);
    ".idata$4" = ABSOLUTE(. - __image_base__);
    KEEP (SORT(*)(.idata$4))
    __IAT_start__ = .;
    ".idata$5" = ABSOLUTE(. - __image_base__);
    KEEP (SORT(*)(.idata$5))
    __IAT_end__ = .;
    ".idata$6" = ABSOLUTE(. - __image_base__);
    KEEP (SORT(*)(.idata$6))
    KEEP (SORT(*)(.idata$7))
  }
  /* Right after the code, so that code and data are one range for the
     packer (pack_program.py) to compress; unpacked, drop_zero_tail.py
     leaves the zeros of the uninitialised data out of the file. */
  .data BLOCK(__section_alignment__) : { *(.data) *(SORT(.data$*)) *(.bss) *(COMMON) }
  /* Past the packed range: the icon and version stay readable in
     the file. */
  .rsrc BLOCK(__section_alignment__) : SUBALIGN(4) { KEEP (*(.rsrc)) KEEP (*(SORT(.rsrc$*))) }
  /* The start-up unpacker (isolate_unpacker.py gives its sections this
     prefix), header first; empty, and so left out, in an unpacked build. */
  .unpack BLOCK(__section_alignment__) : { KEEP (*(.unpack.head)) *(.unpack.*) }
  /DISCARD/ : { *(.eh_frame*) *(.pdata*) *(.drectve) *(.note.GNU-stack) *(.gnu.lto_*) *(.debug*) }
}
