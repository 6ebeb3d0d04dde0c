#include "platform/StandardError.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <cerrno>
#include <cstdio>

namespace tandor {
namespace {

// Where the program's own lines go: standard error itself, or the copy of it kept when everything
// else written to standard error is dropped.
int& ownLinesFd() {
  static int fd = STDERR_FILENO;
  return fd;
}

}  // namespace

void KeepStandardErrorForOwnLines(bool verbose) {
  if (verbose || ownLinesFd() != STDERR_FILENO) return;
  std::fflush(stderr);
  // The kept copy is the program's alone: processes started later do not inherit it.
  const int own = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (own >= 0 && nothing >= 0 && ::dup2(nothing, STDERR_FILENO) >= 0) {
    ownLinesFd() = own;
  } else if (own >= 0) {
    ::close(own);
  }
  if (nothing >= 0) ::close(nothing);
}

void WriteOwnErrorLine(const QString& line) {
  const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
  if (ownLinesFd() == STDERR_FILENO) std::fflush(stderr);
  const char* next = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(ownLinesFd(), next, static_cast<size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    next += written;
    left -= written;
  }
}

}  // namespace tandor
