/* Makes one kind of file call fail, for tests of the failure paths that a
 * real disk will not produce on demand (a close that fails on NFS or at a
 * quota, a write error on the third file of a copy). Loaded into a built
 * program with LD_PRELOAD; the program is not changed.
 *
 *   DORVAK_FAULT_CALL   close, write or rename: the call that fails; or
 *                       slow-write: each write waits DORVAK_FAULT_DELAY_MS
 *                       (default 1000), signals or not, and then writes
 *   DORVAK_FAULT_PATH   fnmatch(3) patterns of the host paths it fails for,
 *                       separated by ':', as the program opened them (for
 *                       rename: the old or the new name)
 *   DORVAK_FAULT_ERRNO  the errno it fails with, as a number (default EIO)
 *   DORVAK_FAULT_NTH    only the n-th matching file opened (counted from 1;
 *                       default every one); for rename, the n-th rename
 *
 * By hand, from the build folder (a report whose close fails at the quota):
 *   LD_PRELOAD=$PWD/tests/libio_fault_shim.so DORVAK_FAULT_CALL=close \
 *   DORVAK_FAULT_PATH='*.dorvak-*.tmp' DORVAK_FAULT_ERRNO=122 \
 *   cli/dv927 --print ../dist/TEST1.DAT --output REPORT.PS
 *
 * Descriptors are followed from open/openat/creat on a matching path to
 * their close (below 1024, and not through dup). The failing close still
 * releases the descriptor, as Linux does; a failing write or rename writes
 * or renames nothing. Without DORVAK_FAULT_CALL every call passes straight
 * through.
 *
 * The state below is the shim's own and lives only in the test's child
 * process; the programs it is loaded into are single-threaded where files
 * are written. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

enum fault_call { FAULT_NONE, FAULT_CLOSE, FAULT_WRITE, FAULT_RENAME, FAULT_SLOW_WRITE };

#define MAX_TRACKED_FDS 1024

static int configured;
static enum fault_call fault_call;
static const char *fault_path;
static int fault_errno = EIO;
static long fault_nth;  /* 0: every match */
static long fault_delay_ms = 1000;
static long matches_seen;
static unsigned char faulty_fd[MAX_TRACKED_FDS];

static void configure(void) {
  if (configured) return;
  configured = 1;
  const char *call = getenv("DORVAK_FAULT_CALL");
  fault_path = getenv("DORVAK_FAULT_PATH");
  if (call == NULL || fault_path == NULL) return;
  if (strcmp(call, "close") == 0) fault_call = FAULT_CLOSE;
  else if (strcmp(call, "write") == 0) fault_call = FAULT_WRITE;
  else if (strcmp(call, "rename") == 0) fault_call = FAULT_RENAME;
  else if (strcmp(call, "slow-write") == 0) fault_call = FAULT_SLOW_WRITE;
  const char *delay = getenv("DORVAK_FAULT_DELAY_MS");
  if (delay != NULL && atol(delay) >= 0) fault_delay_ms = atol(delay);
  const char *number = getenv("DORVAK_FAULT_ERRNO");
  if (number != NULL && atoi(number) > 0) fault_errno = atoi(number);
  const char *nth = getenv("DORVAK_FAULT_NTH");
  if (nth != NULL) fault_nth = atol(nth);
}

static int matches(const char *path) {
  if (path == NULL) return 0;
  char pattern[4096];
  for (const char *start = fault_path;; ++start) {
    const char *end = strchr(start, ':');
    const size_t length = end != NULL ? (size_t)(end - start) : strlen(start);
    if (length < sizeof pattern) {
      memcpy(pattern, start, length);
      pattern[length] = '\0';
      if (fnmatch(pattern, path, 0) == 0) return 1;
    }
    if (end == NULL) return 0;
    start = end;
  }
}

/* Whether this use of a matching path is one the fault hits. */
static int hits(const char *path) {
  configure();
  if (fault_call == FAULT_NONE || !matches(path)) return 0;
  ++matches_seen;
  return fault_nth == 0 || matches_seen == fault_nth;
}

static int track(int fd, const char *path) {
  if (fd >= 0 && fd < MAX_TRACKED_FDS) {
    faulty_fd[fd] = 0;
    if ((fault_call == FAULT_CLOSE || fault_call == FAULT_WRITE || fault_call == FAULT_SLOW_WRITE) &&
        hits(path))
      faulty_fd[fd] = 1;
  }
  return fd;
}

static int faulty(int fd) { return fd >= 0 && fd < MAX_TRACKED_FDS && faulty_fd[fd]; }

static mode_t mode_argument(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

typedef int open_fn(const char *, int, ...);
typedef int openat_fn(int, const char *, int, ...);
typedef int creat_fn(const char *, mode_t);
typedef int close_fn(int);
typedef ssize_t write_fn(int, const void *, size_t);
typedef int rename_fn(const char *, const char *);

/* The C library's own function of that name; copied, since ISO C has no
 * cast from an object pointer to a function pointer. */
#define DEFINE_NEXT(type)                                  \
  static type *next_##type(const char *name) {             \
    void *symbol = dlsym(RTLD_NEXT, name);                 \
    type *function;                                        \
    memcpy(&function, &symbol, sizeof function);           \
    return function;                                       \
  }
DEFINE_NEXT(open_fn)
DEFINE_NEXT(openat_fn)
DEFINE_NEXT(creat_fn)
DEFINE_NEXT(close_fn)
DEFINE_NEXT(write_fn)
DEFINE_NEXT(rename_fn)
#define NEXT(type, name) next_##type(name)

#define OPEN_WRAPPER(name)                                               \
  int name(const char *path, int flags, ...) {                          \
    va_list args;                                                        \
    va_start(args, flags);                                               \
    const mode_t mode = mode_argument(flags, args);                      \
    va_end(args);                                                        \
    configure();                                                         \
    return track(NEXT(open_fn, #name)(path, flags, mode), path);         \
  }
OPEN_WRAPPER(open)
OPEN_WRAPPER(open64)

/* The host path of `path` opened in the folder open as `folder`, so that a
 * pattern matches a file opened in an open folder as it matches one opened
 * by its whole path. */
static const char *full_path(int folder, const char *path, char *buffer, size_t size) {
  if (path == NULL || path[0] == '/' || folder == AT_FDCWD) return path;
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
  const ssize_t n = readlink(link, buffer, size - 1);
  if (n <= 0 || (size_t)n + 1 + strlen(path) >= size) return path;
  buffer[n] = '/';
  strcpy(buffer + n + 1, path);
  return buffer;
}

#define OPENAT_WRAPPER(name)                                             \
  int name(int folder, const char *path, int flags, ...) {              \
    va_list args;                                                        \
    va_start(args, flags);                                               \
    const mode_t mode = mode_argument(flags, args);                      \
    va_end(args);                                                        \
    configure();                                                         \
    char whole[4096];                                                    \
    return track(NEXT(openat_fn, #name)(folder, path, flags, mode),      \
                 full_path(folder, path, whole, sizeof whole));          \
  }
OPENAT_WRAPPER(openat)
OPENAT_WRAPPER(openat64)

int creat(const char *path, mode_t mode) {
  configure();
  return track(NEXT(creat_fn, "creat")(path, mode), path);
}
int creat64(const char *path, mode_t mode) {
  configure();
  return track(NEXT(creat_fn, "creat64")(path, mode), path);
}

int close(int fd) {
  const int fails = fault_call == FAULT_CLOSE && faulty(fd);
  if (fd >= 0 && fd < MAX_TRACKED_FDS) faulty_fd[fd] = 0;
  const int result = NEXT(close_fn, "close")(fd);
  if (!fails) return result;
  errno = fault_errno;
  return -1;
}

/* Waits the delay whole: a signal's handler does not cut it short. */
static void slow_down(void) {
  struct timespec until;
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += fault_delay_ms / 1000;
  until.tv_nsec += (fault_delay_ms % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000L;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) != 0) {
  }
}

ssize_t write(int fd, const void *bytes, size_t count) {
  if (fault_call == FAULT_WRITE && faulty(fd)) {
    errno = fault_errno;
    return -1;
  }
  if (fault_call == FAULT_SLOW_WRITE && faulty(fd)) slow_down();
  return NEXT(write_fn, "write")(fd, bytes, count);
}

int rename(const char *from, const char *to) {
  configure();
  if (fault_call == FAULT_RENAME && (matches(from) || matches(to)) &&
      (fault_nth == 0 || ++matches_seen == fault_nth)) {
    errno = fault_errno;
    return -1;
  }
  return NEXT(rename_fn, "rename")(from, to);
}
