/* Semihosting: files on the host and the end of the run, through the
 * debugger (here QEMU's -semihosting). */
#ifndef SEMIHOSTING_H
#define SEMIHOSTING_H

#include <stdint.h>

#define SEMIHOSTING_READ_BINARY 1
#define SEMIHOSTING_WRITE_BINARY 5

/* A file handle, or -1. */
int semihosting_open(const char* name, int mode);
void semihosting_close(int file);
/* 1 when all `size` bytes were written (read). */
int semihosting_write(int file, const void* bytes, uint32_t size);
int semihosting_read(int file, void* bytes, uint32_t size);
void semihosting_write0(const char* text);
void semihosting_exit(int success);

#endif
