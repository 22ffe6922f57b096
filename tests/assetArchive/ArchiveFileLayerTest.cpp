// The archive file layer over real files in a temporary working folder: archives before loose files, the path
// forms that map to one archive, handles, settings, the open-file limit and the full archive table.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "assetArchive/ArchiveFileLayer.h"
#include "assetArchive/ArchiveModule.h"
#include "assetArchive/KitPlainArchiveFile.h"
#include "assetArchive/MemoryArchiveFile.h"
#include "platform/files/TempFolder.h"
#include "platform/kit/testseams/KitTestSeams.h"
#include "tests/assetArchive/ArchiveTestTree.h"

namespace {

class ArchiveFileLayerTest : public ::testing::Test {
 protected:
  ArchiveFileLayerTest() : working_(folder_.path()) {
    ArchivePacker packer({6, "abcde", false, 932});
    packer.addFile("back.png", "archived picture", ArchiveCompression::Store);
    packer.addFile("sub/x.txt", "archived text", ArchiveCompression::Compress);
    folder_.addFile("vostel.atx", packer.pack());
    folder_.addFile("vostel/back.png", "loose picture");
    folder_.addFile("vostel/onlyLoose.png", "loose only");
    folder_.addFile("other/file.txt", "other loose");
    layer_.setArchiveExtension("atx");
    layer_.setArchiveKeyString("abcde");
  }

  std::string readThrough(const char* path) {
    const KitFileHandle h = layer_.archiveStreamOpen(path, 0, 0, 0);
    if (h == 0) return "<failed>";
    std::string out;
    char chunk[5];
    for (std::size_t got; (got = layer_.archiveStreamRead(chunk, 1, sizeof chunk, h)) > 0 && got != std::size_t(-1);) {
      out.append(chunk, got);
    }
    EXPECT_EQ(layer_.archiveStreamEof(h), -1) << path;
    EXPECT_EQ(layer_.archiveStreamClose(h), 0) << path;
    return out;
  }

  TempFolder folder_;
  WorkingFolder working_;
  ArchiveFileLayer layer_{&KitPlainArchiveFile::open};
};

TEST_F(ArchiveFileLayerTest, ArchivesComeBeforeLooseFiles) {
  const struct {
    std::string path;
    const char* content;
  } cases[] = {
      {"vostel/back.png", "archived picture"},
      {"VOSTEL\\BACK.PNG", "archived picture"},
      {"./vostel/../vostel/sub/x.txt", "archived text"},
      {folder_.path() + "/vostel/sub/X.TXT", "archived text"},
      {"vostel/onlyLoose.png", "<failed>"},  // the folder has an archive: the loose file is never read
      {"other/file.txt", "other loose"},
      {"vostel/back.png", "archived picture"},  // again, through the cache, after a loose file
      {"other/missing.txt", "<failed>"},
  };
  for (const auto& c : cases) EXPECT_EQ(readThrough(c.path.c_str()), c.content) << c.path;
}

TEST_F(ArchiveFileLayerTest, ExtensionAndKeySettingsApplyToArchivesOpenedLater) {
  EXPECT_EQ(layer_.setArchiveExtension(std::string(64, 'x').c_str()), -1);  // back to "DXA"
  EXPECT_EQ(readThrough("vostel/back.png"), "loose picture");
  EXPECT_EQ(layer_.setArchiveExtension("atx"), 0);
  layer_.setArchiveKeyString("wrong key text, longer than twelve");
  EXPECT_EQ(readThrough("vostel/back.png"), "loose picture");  // an archive that does not open covers nothing
  layer_.setArchiveKeyString("abcde");
  EXPECT_EQ(readThrough("vostel/back.png"), "archived picture");
}

TEST_F(ArchiveFileLayerTest, HandlesAreCheckedAndNeverReachALaterOpen) {
  const KitFileHandle first = layer_.archiveStreamOpen("vostel/back.png", 0, 0, 0);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(first & 0xF0000000u, 0xF0000000u);
  EXPECT_EQ(layer_.archiveStreamClose(first), 0);
  const KitFileHandle second = layer_.archiveStreamOpen("other/file.txt", 0, 0, 0);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(second & 0x7FFFu, first & 0x7FFFu);  // the same slot, another handle
  char buffer[8];
  for (KitFileHandle bad : {first, KitFileHandle{0}, KitFileHandle{0x12345678}, KitFileHandle{0xFFFFFFFF}}) {
    EXPECT_EQ(layer_.archiveStreamRead(buffer, 1, sizeof buffer, bad), std::size_t(-1)) << bad;
    EXPECT_EQ(layer_.archiveStreamTell(bad), -1) << bad;
    EXPECT_EQ(layer_.archiveStreamSeek(bad, 0, 0), -1) << bad;
    EXPECT_EQ(layer_.archiveStreamEof(bad), -1) << bad;
    EXPECT_EQ(layer_.archiveStreamIdleCheck(bad), -1) << bad;
    EXPECT_EQ(layer_.archiveStreamClose(bad), -1) << bad;
  }
  EXPECT_EQ(layer_.archiveStreamRead(buffer, 1, 5, second), 5u);
  EXPECT_EQ(layer_.archiveStreamTell(second), 5);
  EXPECT_EQ(layer_.archiveStreamIdleCheck(second), 1);
  EXPECT_EQ(layer_.archiveStreamClose(second), 0);
}

TEST_F(ArchiveFileLayerTest, ReadsWholeItemsOnly) {
  const KitFileHandle h = layer_.archiveStreamOpen("vostel/back.png", 0, 0, 0);  // 16 bytes
  char buffer[32];
  EXPECT_EQ(layer_.archiveStreamRead(buffer, 5, 4, h), 3u);
  EXPECT_EQ(layer_.archiveStreamRead(buffer, 0, 4, h), 0u);
  EXPECT_EQ(layer_.archiveStreamSeek(h, -4, 2), 0);
  EXPECT_EQ(layer_.archiveStreamRead(buffer, 1, 32, h), 4u);
  EXPECT_EQ(std::string(buffer, 4), "ture");
  layer_.archiveStreamClose(h);
}

TEST_F(ArchiveFileLayerTest, TheOpenAfterTheLastSlotFailsWithALogLine) {
  std::vector<std::string> log;
  KitTestRecordErrorLog([&](const std::string& line) { log.push_back(line); });
  std::vector<KitFileHandle> handles;
  for (std::size_t i = 0; i < ArchiveFileLayer::kOpenFileSlots; ++i) {
    handles.push_back(layer_.archiveStreamOpen("vostel/sub/x.txt", 0, 0, 0));
    ASSERT_NE(handles.back(), 0u) << i;
  }
  EXPECT_EQ(layer_.archiveStreamOpen("vostel/sub/x.txt", 0, 0, 0), 0u);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "同時に開けるファイルの数が限界を超えました\n");
  EXPECT_EQ(layer_.archiveStreamClose(handles[100]), 0);
  handles[100] = layer_.archiveStreamOpen("vostel/sub/x.txt", 0, 0, 0);
  EXPECT_NE(handles[100], 0u);
  for (KitFileHandle h : handles) layer_.archiveStreamClose(h);
  KitTestRecordErrorLog(nullptr);
}

TEST_F(ArchiveFileLayerTest, FoldersWithoutAnArchiveAreSearchedOnceUntilTheLayerIsReset) {
  std::vector<std::string> tried;
  ArchiveFileLayer layer([&](const std::string& path) {
    tried.push_back(path);
    return KitPlainArchiveFile::open(path);
  });
  layer.setArchiveExtension("atx");
  auto readLoose = [&](const char* path) {
    const KitFileHandle h = layer.archiveStreamOpen(path, 0, 0, 0);
    char buffer[32] = {};
    const std::size_t got = h != 0 ? layer.archiveStreamRead(buffer, 1, sizeof buffer, h) : 0;
    layer.archiveStreamClose(h);
    return std::string(buffer, got);
  };
  EXPECT_EQ(readLoose("other/file.txt"), "other loose");
  const std::size_t firstSearch = tried.size();
  EXPECT_GE(firstSearch, 2u) << "every folder of the path, the working folder's own included";
  for (int i = 0; i < 50; ++i) EXPECT_EQ(readLoose("other/file.txt"), "other loose");
  folder_.addFile("other/deeper/new.txt", "deeper loose");
  EXPECT_EQ(readLoose("other/deeper/new.txt"), "deeper loose");
  EXPECT_EQ(tried.size(), firstSearch + 1) << "only the folder not searched before";

  // An archive that appears later is found once the layer is reset (the kit does at its start and end).
  ArchivePacker packer({6, std::nullopt, false, 932});
  packer.addFile("file.txt", "other archived", ArchiveCompression::Store);
  folder_.addFile("other.atx", packer.pack());
  EXPECT_EQ(readLoose("other/file.txt"), "other loose");
  layer.reset();
  EXPECT_EQ(readLoose("other/file.txt"), "other archived");
}

TEST_F(ArchiveFileLayerTest, ALookUpOnDiskDoesNotHoldTheOpensOfOtherThreadsBack) {
  folder_.addFile("slow/x.txt", "slow loose");
  std::promise<void> probing;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  ArchiveFileLayer layer([&](const std::string& path) {
    if (path.ends_with("/SLOW.atx")) {
      probing.set_value();
      released.wait();  // a slow disk, or a folder of ten thousand names
    }
    return KitPlainArchiveFile::open(path);
  });
  layer.setArchiveExtension("atx");
  auto openAndClose = [&layer](const char* path) {
    const KitFileHandle h = layer.archiveStreamOpen(path, 0, 0, 0);
    return h != 0 && layer.archiveStreamClose(h) == 0;
  };
  std::future<bool> slow = std::async(std::launch::async, [&] { return openAndClose("slow/x.txt"); });
  EXPECT_EQ(probing.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the slow open never reached the disk";
  std::future<bool> other = std::async(std::launch::async, [&] { return openAndClose("other/file.txt"); });
  EXPECT_EQ(other.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  release.set_value();
  EXPECT_TRUE(slow.get());
  EXPECT_TRUE(other.get());
}

// Folders "a0000", "a0001", ... each with an archive "A0000.atx", ... (the same bytes in memory) that holds
// "file.txt". The table has 4096 slots: a new archive that finds it full first closes every archive that no open
// file uses, and fails only when every archive still has a file open.
TEST_F(ArchiveFileLayerTest, AFullArchiveTableClosesTheArchivesNoFileUsesFirst) {
  ArchivePacker packer({6, std::nullopt, false, 932});
  packer.addFile("file.txt", "archived text", ArchiveCompression::Store);
  const auto bytes = std::make_shared<const std::string>(packer.pack());
  // The archive files opened: an archive not in the table is opened to see that it exists and again for its place
  // in the table, and every file in it opens a handle of its own.
  constexpr int kOpensForANewArchive = 3;
  constexpr int kOpensForAnArchiveInTheTable = 1;
  int archiveFileOpens = 0;
  ArchiveFileLayer layer([&](const std::string& path) -> std::unique_ptr<ArchiveFile> {
    const std::string name = path.substr(path.rfind('/') + 1);
    if (name.size() != 9 || name[0] != 'A' || !name.ends_with(".atx")) return nullptr;
    ++archiveFileOpens;
    return std::make_unique<MemoryArchiveFile>(bytes);
  });
  layer.setArchiveExtension("atx");
  auto open = [&](int folder) {
    char path[32];
    std::snprintf(path, sizeof path, "a%04d/file.txt", folder);
    return layer.archiveStreamOpen(path, 0, 0, 0);
  };
  // The archive files that opening and closing one file of the folder opens.
  auto opensForAFileOf = [&](int folder) {
    const int before = archiveFileOpens;
    layer.archiveStreamClose(open(folder));
    return archiveFileOpens - before;
  };
  constexpr int kSlots = static_cast<int>(ArchiveFileLayer::kArchiveSlots);

  // Archive 0 keeps a file open; the other 4095 stay in the table with none.
  const KitFileHandle kept = open(0);
  ASSERT_NE(kept, 0u);
  for (int folder = 1; folder < kSlots; ++folder) {
    const KitFileHandle h = open(folder);
    ASSERT_NE(h, 0u) << folder;
    layer.archiveStreamClose(h);
  }
  EXPECT_EQ(opensForAFileOf(kSlots), kOpensForANewArchive) << "the table was full: a new archive comes in all the same";
  char buffer[16] = {};
  EXPECT_EQ(layer.archiveStreamRead(buffer, 1, sizeof buffer, kept), 13u);
  EXPECT_EQ(std::string(buffer, 13), "archived text");
  EXPECT_EQ(opensForAFileOf(0), kOpensForAnArchiveInTheTable) << "its file was open: the archive stayed in the table";
  EXPECT_EQ(opensForAFileOf(1), kOpensForANewArchive) << "no file was open: the archive was closed for the newcomer";
  layer.archiveStreamClose(kept);

  // Every archive with a file open: a new one cannot come in until one of them has none.
  layer.reset();
  std::vector<KitFileHandle> held;
  for (int folder = 0; folder < kSlots; ++folder) {
    held.push_back(open(folder));
    ASSERT_NE(held.back(), 0u) << folder;
  }
  EXPECT_EQ(open(kSlots + 1), 0u) << "refused while every archive in the table has a file open";
  layer.archiveStreamClose(held[7]);
  held[7] = open(kSlots + 1);
  EXPECT_NE(held[7], 0u);
  for (KitFileHandle h : held) layer.archiveStreamClose(h);
}

TEST(ArchiveFileLayerPaths, MakesAbsoluteUpperCasePaths) {
  const struct {
    const char* path;
    const char* absolute;
  } cases[] = {
      {"vostel/back.png", "/home/Me/VOSTEL/BACK.PNG"},
      {"vostel\\.\\x\\..\\back.png\\.", "/home/Me/VOSTEL/BACK.PNG"},
      {"a//b/", "/home/Me/A/B"},
      {"../../../../up", "/UP"},
      {"/abs/path", "/ABS/PATH"},
      {"\\\\server\\share", "/SERVER/SHARE"},
      {"\x95\x5C\\\x83\x61", "/home/Me/\x95\x5C/\x83\x61"},
      {"end\x83", "/home/Me/END\x83"},
  };
  for (const auto& c : cases) EXPECT_EQ(ArchiveFileLayer::makeAbsolutePath(c.path, "/home/Me"), c.absolute) << c.path;
}

TEST(ArchiveModule, InstallsTheTwelveOperations) {
  TempFolder folder;
  WorkingFolder working(folder.path());
  ArchivePacker packer({5, std::nullopt, false, 932});
  packer.addFile("a.txt", "from the archive", ArchiveCompression::Compress);
  folder.addFile("pack.atx", packer.pack());
  const ArchiveStreamFunctions* functions = initializeArchiveModule();
  ASSERT_NE(functions, nullptr);
  setArchiveExtension("atx");
  setArchiveKeyString(nullptr);
  const KitFileHandle h = functions->open("pack/a.txt", 0, 0, 0);
  ASSERT_NE(h, 0u);
  char buffer[32];
  EXPECT_EQ(std::string(buffer, functions->read(buffer, 1, sizeof buffer, h)), "from the archive");
  EXPECT_EQ(functions->close(h), 0);
  terminateArchiveModule();
}

}  // namespace
