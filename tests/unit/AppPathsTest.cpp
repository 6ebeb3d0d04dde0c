// Where the program keeps what it writes: beside a writable folder, or in the user's data folder
// for an installed copy, made ready there on the first start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/AppPaths.h"

using namespace tandor;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

class AppPathsTest : public ::testing::Test {
 protected:
  QTemporaryDir program, userData;
  void SetUp() override {
    for (const char* path : {"data/data.mdb", "Img/showdata.js", "CSS/showdata.css", "img/13.png",
                             "img/54.png", "PR/0.jpg"})
      writeFile(program.filePath(path), QByteArray("delivered ") + path);
    qputenv("XDG_DATA_HOME", userData.path().toUtf8());
    AppPaths::setBaseDir(program.path());
  }
  void TearDown() override {
    AppPaths::setBaseDir({});
    qunsetenv("XDG_DATA_HOME");
  }
};

}  // namespace

TEST_F(AppPathsTest, AWritableFolderKeepsEverythingBesideTheExecutable) {
  EXPECT_FALSE(AppPaths::installedCopy());
  EXPECT_EQ(AppPaths::dataDir(), program.path());
  EXPECT_EQ(AppPaths::databasePath(), program.filePath("data/data.mdb"));
  AppPaths::prepareDataDir();
  EXPECT_TRUE(QDir(userData.path()).isEmpty());
}

TEST_F(AppPathsTest, AnInstalledCopyKeepsItsDataInTheUsersDataFolder) {
  writeFile(program.filePath("installed"), "installed");
  const QString dataDir = userData.filePath("Tandor");
  EXPECT_TRUE(AppPaths::installedCopy());
  EXPECT_EQ(AppPaths::dataDir(), dataDir);
  EXPECT_EQ(AppPaths::databasePath(), dataDir + "/data/data.mdb");
  EXPECT_EQ(AppPaths::beside("PR/0.jpg"), program.filePath("PR/0.jpg"));

  AppPaths::prepareDataDir();
  EXPECT_TRUE(QFileInfo(dataDir + "/Html").isDir());
  for (const char* path :
       {"data/data.mdb", "Img/showdata.js", "CSS/showdata.css", "img/13.png", "img/54.png"})
    EXPECT_EQ(readFile(dataDir + "/" + path), QByteArray("delivered ") + path) << path;
  EXPECT_FALSE(QFileInfo::exists(dataDir + "/PR"));

  // Later starts keep the user's database as it is.
  writeFile(dataDir + "/data/data.mdb", "the user's rows");
  AppPaths::prepareDataDir();
  EXPECT_EQ(readFile(dataDir + "/data/data.mdb"), "the user's rows");
}

TEST_F(AppPathsTest, AFolderThatCannotBeMadeIsAnError) {
  writeFile(program.filePath("installed"), "installed");
  writeFile(userData.filePath("Tandor"), "a file where the folder would be");
  EXPECT_THROW(AppPaths::prepareDataDir(), std::runtime_error);
}
