/* Linux calls the browser build's libc (musl, in emscripten 3.1.6) lacks,
   forced into every file of that build so the game's sources stay as they
   are. The browser has one thread and no other processes: a check before a
   rename cannot race, and nothing is ever spawned. */
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
static inline int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                            unsigned int flags) {
    struct stat st;
    if ((flags & RENAME_NOREPLACE) && fstatat(newdirfd, newpath, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(olddirfd, oldpath, newdirfd, newpath);
}
#endif

static inline int posix_spawn_file_actions_addclosefrom_np(posix_spawn_file_actions_t* actions, int from) {
    (void)actions;
    (void)from;
    return ENOSYS;
}

/* Declared by the libc but missing from its library: nothing may be started. */
#ifdef __cplusplus
extern "C" {
#endif
__attribute__((weak)) int posix_spawnp(pid_t* pid, const char* file,
                                       const posix_spawn_file_actions_t* actions,
                                       const posix_spawnattr_t* attributes, char* const argv[],
                                       char* const envp[]) {
    (void)pid;
    (void)file;
    (void)actions;
    (void)attributes;
    (void)argv;
    (void)envp;
    return ENOSYS;
}
#ifdef __cplusplus
}
#endif
