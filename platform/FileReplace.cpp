#include "platform/FileReplace.h"

#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tandor {

std::optional<FileReplaceFailure> ReplaceFile(const QString& path, std::string_view bytes) {
  QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
  if (!file.open()) return FileReplaceFailure{true, file.errorString()};
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(bytes.data(), size) != size || !file.flush())
    return FileReplaceFailure{false, file.errorString()};
  // A write that the disk cuts short is not always reported as an error, so the size of what
  // arrived is checked too.
  if (file.size() != size)
    return FileReplaceFailure{false, QStringLiteral("写入不完整（磁盘已满？）")};
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther);
  file.close();
  if (std::rename(QFile::encodeName(file.fileName()).constData(),
                  QFile::encodeName(path).constData()) != 0)
    return FileReplaceFailure{false, QString::fromLocal8Bit(std::strerror(errno))};
  file.setAutoRemove(false);
  return std::nullopt;
}

}  // namespace tandor
