// A file-size limit (RLIMIT_FSIZE) for one scope. Root passes every permission check, so a read-only folder cannot
// make a write fail in a test; a file-size limit binds root too: past it the kernel refuses the write (EFBIG), and
// the SIGXFSZ it also sends is ignored meanwhile, as the game ignores it.
#pragma once

#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &fPrevious);
    fPreviousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = fPrevious;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &fPrevious);
    signal(SIGXFSZ, fPreviousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit fPrevious{};
  sighandler_t fPreviousHandler = SIG_DFL;
};
