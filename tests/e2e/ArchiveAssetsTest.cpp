// The real game with its asset folders packed into archives and the loose folders removed: every image and sound
// it loads must come out of "vostel.atx" and "sound.atx".
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/ScopedWorkingFolder.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

// Returns the text after a newline, the key and "=", up to the next newline or to the end when
// none follows; the caller prefixes a newline so the first line can match, and a CRLF line keeps
// its carriage return. A missing key gives an empty string.
std::string programValue(const std::string& program, const std::string& key) {
  std::size_t at = program.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  at += key.size() + 2;
  return program.substr(at, program.find('\n', at) - at);
}

// True only when the packer process was spawned, reaped, and exited normally with status 0.
bool pack(const fs::path& folder, const fs::path& archive, const fs::path& keyFile) {
  pid_t pid = VirtualDisplay::spawn({VK_ARCHIVE_PACKER, "--key-file", keyFile.string(), folder.string(),
                                     archive.string()},
                                    {});
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ArchiveAssets, TheGameStartsFromArchivesWithTheLooseFoldersRemoved) {
  VirtualDisplay display;
  ASSERT_TRUE(display.ready());
  ScopedWorkingFolder folder;
  const fs::path shipped = VK_GAME_FOLDER;
  fs::copy(shipped / "program.ini", "program.ini");
  const std::string key = programValue("\n" + ScopedWorkingFolder::read("program.ini"), "ARCHIVE_KEY");
  ASSERT_FALSE(key.empty());
  // The key reaches the packer through a file, which is removed again before the game starts.
  ScopedWorkingFolder::write("key.txt", key);
  ASSERT_TRUE(pack(shipped / "vostel", "vostel.atx", "key.txt"));
  ASSERT_TRUE(pack(shipped / "sound", "sound.atx", "key.txt"));
  fs::remove("key.txt");
  // Only program.ini was copied, so every image and sound the game loads can come only from the
  // two archives.
  ASSERT_FALSE(fs::exists("vostel"));

  GameProcess game(VK_GAME_BINARY, display);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.continueUntil("CTopUI::execute: enter.\n")) << ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(game.closeWindowAndWait(), 0);
  const std::string log = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_EQ(log.find("cannot read img file"), std::string::npos) << log;
  EXPECT_EQ(log.find(key), std::string::npos) << "the archive key never reaches the log";
}

}  // namespace
