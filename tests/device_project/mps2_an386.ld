/* The Arm MPS2 board with the AN386 image (Cortex-M4), as QEMU emulates it:
 * 4 MiB of SSRAM at 0 for the code, 4 MiB at 0x20000000 for the data. The
 * emulator loads every section where it lies, so nothing is copied. */
MEMORY
{
    CODE (rx) : ORIGIN = 0x00000000, LENGTH = 4M
    RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 4M
}

ENTRY(reset_handler)

SECTIONS
{
    .text : {
        KEEP(*(.vectors))
        *(.text*)
        *(.rodata*)
        . = ALIGN(4);
    } > CODE
    .ARM.exidx : { *(.ARM.exidx*) } > CODE
    .data : { *(.data*) . = ALIGN(4); } > RAM
    .bss (NOLOAD) : {
        __bss_start__ = .;
        *(.bss*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end__ = .;
    } > RAM
    end = .;
    __stack_top = ORIGIN(RAM) + LENGTH(RAM);
}
