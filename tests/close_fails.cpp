// close_fails.cpp - runs a command whose every close of standard output fails with EIO.
//
//   close_fails COMMAND [ARG...]
//
// A network or user-space file system may report a lost write only when the file is closed; the
// writes and the flush before that succeed. This runs COMMAND under a seccomp filter that makes
// close(1) fail with EIO and lets every other system call through, so that a test can see what
// a program does when closing its standard output fails. The filter stays in force across exec.
// Exits 126 when the filter cannot be installed or COMMAND cannot be run.

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fputs("usage: close_fails COMMAND [ARG...]\n", stderr);
    return 126;
  }
  // The filter reads the system call's number and the low 32 bits of its first argument.
  constexpr unsigned nr = offsetof(seccomp_data, nr);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  constexpr unsigned fd = offsetof(seccomp_data, args) + 4;
#else
  constexpr unsigned fd = offsetof(seccomp_data, args);
#endif
  sock_filter filtro[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, nr),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_close, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, fd),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 1, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog programa = {static_cast<unsigned short>(sizeof filtro / sizeof filtro[0]), filtro};
  // Without new privileges a process may install a filter without being privileged.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programa) != 0) {
    std::fprintf(stderr, "close_fails: cannot install the filter: %s\n", std::strerror(errno));
    return 126;
  }
  execvp(argv[1], argv + 1);
  std::fprintf(stderr, "close_fails: cannot run %s: %s\n", argv[1], std::strerror(errno));
  return 126;
}
