// output_fault.cpp - runs a command whose standard output fails in a way a test chooses.
//
//   output_fault close-fails COMMAND [ARG...]
//   output_fault hung-up-terminal COMMAND [ARG...]
//
// close-fails: every close of standard output fails with EIO, while the writes and the flush
// before it succeed, as on a network or user-space file system that reports a lost write only
// when the file is closed. A seccomp filter makes close(1) fail and lets every other system call
// through; it stays in force across exec.
// hung-up-terminal: standard output is a pseudo-terminal whose other side is already closed, as
// after the terminal window went away. A terminal makes standard output line-buffered, so every
// line is written, and fails with EIO, as soon as it is complete.
// Exits 126 when the fault cannot be set up or COMMAND cannot be run.

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool closeFalha() {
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
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programa) == 0;
}

bool terminalDesligado() {
  const int mestre = posix_openpt(O_RDWR | O_NOCTTY);
  if (mestre < 0) return false;
  char nome[128];
  const bool aberto =
      grantpt(mestre) == 0 && unlockpt(mestre) == 0 && ptsname_r(mestre, nome, sizeof nome) == 0;
  // O_NOCTTY: the terminal does not become this process's controlling one, so its hang-up sends
  // no SIGHUP; the writes fail instead.
  const int escravo = aberto ? open(nome, O_WRONLY | O_NOCTTY) : -1;
  close(mestre);
  if (escravo < 0) return false;
  const bool ok = dup2(escravo, 1) == 1;
  close(escravo);
  return ok;
}

// Reports what failed with the reason errno gives, and the status of a fault not set up.
int falhou(const char *o_que, const char *nome) {
  const int erro = errno;
  std::fprintf(stderr, "output_fault: cannot %s %s: ", o_que, nome);
  errno = erro;
  std::perror(nullptr);
  return 126;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fputs("usage: output_fault close-fails|hung-up-terminal COMMAND [ARG...]\n", stderr);
    return 126;
  }
  bool ok = false;
  if (std::strcmp(argv[1], "close-fails") == 0) {
    ok = closeFalha();
  } else if (std::strcmp(argv[1], "hung-up-terminal") == 0) {
    ok = terminalDesligado();
  } else {
    std::fprintf(stderr, "output_fault: unknown fault %s\n", argv[1]);
    return 126;
  }
  if (!ok) return falhou("set up", argv[1]);
  execvp(argv[2], argv + 2);
  return falhou("run", argv[2]);
}
