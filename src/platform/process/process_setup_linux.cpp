#include "platform/process/process_setup.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace process {

namespace {

constexpr std::size_t mebibyte = std::size_t{1} << 20;
// Below this the main thread's stack is swapped for one of threadStackSize().
constexpr std::size_t smallestMainStack = mebibyte;
// One arena for all: the helper threads allocate little, and briefly. With one per thread (each
// reserving 64 MiB), an address-space limit that a bare Qt window lives with leaves malloc
// failing in the display connection.
constexpr int mallocArenas = 1;

void ignorePipe(int) {}

std::size_t stackLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 8 * mebibyte;
  return static_cast<std::size_t>(limit.rlim_cur);
}

// What onLargeEnoughStack's context runs; one at a time, on the main thread.
const std::function<int()>* stackBody = nullptr;
int stackResult = 0;

void runStackBody() { stackResult = (*stackBody)(); }

std::size_t threadStackSize() { return std::clamp(stackLimit(), 2 * mebibyte, 8 * mebibyte); }

}  // namespace

void prepare() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }

  struct sigaction pipe {};
  sigaction(SIGPIPE, nullptr, &pipe);
  // Left alone when the parent ignores it already.
  if (pipe.sa_handler == SIG_DFL) {
    pipe.sa_handler = ignorePipe;
    sigemptyset(&pipe.sa_mask);
    pipe.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &pipe, nullptr);
  }

  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) == 0) {
    pthread_attr_setstacksize(&attributes, threadStackSize());
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
  }

#ifdef M_ARENA_MAX
  mallopt(M_ARENA_MAX, mallocArenas);
#endif
}

int onLargeEnoughStack(const std::function<int()>& body) {
  if (stackLimit() >= smallestMainStack) return body();
  const std::size_t size = threadStackSize();
  const long page = sysconf(_SC_PAGESIZE);
  // A guard page below, as a thread's stack has.
  void* mapping = mmap(nullptr, size + static_cast<std::size_t>(page), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return body();
  mprotect(mapping, static_cast<std::size_t>(page), PROT_NONE);
  ucontext_t caller{};
  ucontext_t callee{};
  if (getcontext(&callee) != 0) return body();
  callee.uc_stack.ss_sp = static_cast<char*>(mapping) + page;
  callee.uc_stack.ss_size = size;
  callee.uc_link = &caller;
  makecontext(&callee, runStackBody, 0);
  stackBody = &body;
  swapcontext(&caller, &callee);
  stackBody = nullptr;
  // Left mapped: what ran on it may have left pointers into it for the exit handlers.
  return stackResult;
}

}  // namespace process
