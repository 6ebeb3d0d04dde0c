#pragma once
// Writing a file so that a failure never leaves a half-written one behind.
#include <QString>
#include <optional>
#include <string_view>

namespace tandor {

struct FileReplaceFailure {
  bool creating = false;  // the new file could not even be made (a missing folder, say)
  QString reason;
};

// Replaces the file at path with the bytes in one step: they go to a new file in the same
// folder, which takes the file's name only once all of them are written. A write that fails,
// also one that the disk cuts short, leaves the earlier file whole and no new file behind. The
// files written this way can always be written again, so nothing waits for the disk.
std::optional<FileReplaceFailure> ReplaceFile(const QString& path, std::string_view bytes);

}  // namespace tandor
