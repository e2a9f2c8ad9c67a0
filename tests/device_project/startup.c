/* The start of a bare-metal Cortex-M4 program: the vector table, the reset
 * handler that clears .bss and runs main, and the semihosting calls through
 * which it reads and writes files on the host and ends. */
#include <stdint.h>
#include <string.h>

#include "semihosting.h"

/* These symbols are placed by the linker: only their addresses mean something, so the code takes &
   of them and does not read their values. */
extern uint32_t __bss_start__;
extern uint32_t __bss_end__;
extern uint32_t __stack_top;
int main(void);
void reset_handler(void);

/* Ends the run as failed, so that a crash is reported to the host instead of hanging the emulator. */
static void fault_handler(void) {
    semihosting_write0("fault\n");
    semihosting_exit(0);
}

typedef void (*vector)(void);

/* The processor loads its stack pointer from the first word and starts at the second. The zeros
   are entries the architecture reserves. No C code refers to the table, so the used attribute
   keeps the compiler from dropping it. */
__attribute__((section(".vectors"), used)) static const vector vectors[16] = {(vector)(uintptr_t)&__stack_top,
                                                                              reset_handler,
                                                                              fault_handler,
                                                                              fault_handler,
                                                                              fault_handler,
                                                                              fault_handler,
                                                                              fault_handler,
                                                                              0,
                                                                              0,
                                                                              0,
                                                                              0,
                                                                              fault_handler,
                                                                              fault_handler,
                                                                              0,
                                                                              fault_handler,
                                                                              fault_handler};

void reset_handler(void) {
    /* Must come before main, because C promises that static variables without an initial value
       start at zero. The size is the distance in bytes between the two symbols. */
    memset(&__bss_start__, 0, (size_t)((uint8_t*)&__bss_end__ - (uint8_t*)&__bss_start__));
    semihosting_exit(main() == 0);
}

/* The operation number goes in r0 and its argument in r1; the breakpoint 0xab hands both to the
   host, which puts its answer in r0. The memory clobber makes the compiler store argument blocks
   before the trap and reread buffers after it. */
static int semihosting_call(int operation, const void* argument) {
    register int r0 __asm__("r0") = operation;
    register const void* r1 __asm__("r1") = argument;
    __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
    return r0;
}

int semihosting_open(const char* name, int mode) {
    /* The host expects the length without the closing zero. */
    const uint32_t argument[3] = {(uint32_t)(uintptr_t)name, (uint32_t)mode, (uint32_t)strlen(name)};
    return semihosting_call(0x01, argument);
}

void semihosting_close(int file) {
    const uint32_t argument[1] = {(uint32_t)file};
    semihosting_call(0x02, argument);
}

int semihosting_write(int file, const void* bytes, uint32_t size) {
    const uint32_t argument[3] = {(uint32_t)file, (uint32_t)(uintptr_t)bytes, size};
    /* The host answers with the number of bytes it did not write, so 0 means success. */
    return semihosting_call(0x05, argument) == 0;
}

int semihosting_read(int file, void* bytes, uint32_t size) {
    const uint32_t argument[3] = {(uint32_t)file, (uint32_t)(uintptr_t)bytes, size};
    /* Also a count of bytes left over: a file shorter than size gives a nonzero answer and so 0
       here. */
    return semihosting_call(0x06, argument) == 0;
}

void semihosting_write0(const char* text) {
    /* This call takes the text's address itself, not a block of arguments. */
    semihosting_call(0x04, text);
}

void semihosting_exit(int success) {
    /* ADP_Stopped_ApplicationExit ends QEMU with status 0, any other reason
     * (here ADP_Stopped_RunTimeErrorUnknown) with 1. */
    semihosting_call(0x18, (const void*)(uintptr_t)(success ? 0x20026u : 0x20023u));
    /* Keeps the function from returning into reset_handler, which has nothing to go back to. */
    for (;;) {
    }
}
