// The frame writer: files in the order the frames were handed over, each as
// a single WritePng writes it, and the first write error stopping the rest.
#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "FrameIo.h"
#include "FrameWriter.h"
#include "HostError.h"
#include "HostTestSupport.h"

namespace {

// Frame k of a sequence: a pattern of its own in every channel.
void Paint(host::World& world, int k) {
  unsigned most = world.Deep() ? 40000 : 255;  // deep values beyond 32768 too
  for (int y = 0; y < world.Height(); ++y)
    for (int x = 0; x < world.Width(); ++x)
      for (int c = 0; c < 4; ++c)
        world.SetSample(x, y, c, static_cast<unsigned>((x * 37 + y * 11 + c * 5 + k * 101) * 97) % (most + 1));
}

std::vector<std::string> FolderEntries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* folder = opendir(dir.c_str())) {
    while (dirent* entry = readdir(folder))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(folder);
  }
  return names;
}

std::string Frame(const std::string& dir, int k) { return dir + "/f_" + std::to_string(k) + ".png"; }

// Any thread count, either depth: each file as WritePng writes the frame
// alone, written in order (when the k-th file is reported, the next is not
// there yet), and a file named twice ends with the later frame.
TEST(FrameWriter, FilesInOrderAsWrittenOneByOne) {
  for (bool deep : {false, true})
    for (size_t threads : {0, 1, 3}) {
      SCOPED_TRACE((deep ? "16 bits, " : "8 bits, ") + std::to_string(threads) + " threads");
      const std::string dir = hosttest::ScratchDir();
      constexpr int kFrames = 7;
      host::World frame(61, 23, deep);
      int written = 0;
      bool inOrder = true;
      std::vector<std::string> files;
      for (int k = 0; k < kFrames; ++k) files.push_back(Frame(dir, k));
      files.push_back(Frame(dir, 2));  // again, last
      {
        host::FrameWriter writer(61, 23, deep, 6, threads, [&] {
          inOrder = inOrder && hosttest::FileExists(files[written]) &&
                    (written + 1 >= kFrames || !hosttest::FileExists(files[written + 1]));
          ++written;
        });
        for (size_t k = 0; k < files.size(); ++k) {
          Paint(frame, static_cast<int>(k));
          writer.Write(frame, files[k]);
        }
        writer.Finish();
        EXPECT_EQ(written, kFrames + 1);
      }
      EXPECT_TRUE(inOrder);
      for (size_t k = 0; k < files.size(); ++k) {
        if (k == 2) continue;  // replaced by the last frame
        Paint(frame, static_cast<int>(k));
        std::string error;
        const std::string alone = dir + "/alone.png";
        ASSERT_TRUE(platform::WritePng(alone, host::ToPng(frame), error)) << error;
        EXPECT_TRUE(hosttest::ReadFile(files[k]) == hosttest::ReadFile(alone)) << files[k];
      }
      EXPECT_EQ(hosttest::ReadImage(Frame(dir, 2)).samples, hosttest::ReadImage(files.back()).samples);
      Paint(frame, kFrames);
      EXPECT_EQ(hosttest::ReadImage(Frame(dir, 2)).samples, host::ToPng(frame).samples);
    }
}

// A file that cannot be written mid-sequence (its name is a folder, or its
// folder went away): the first error comes back as the render reports it,
// no later frame is written, and nothing is left half-written.
TEST(FrameWriter, FirstWriteErrorStopsTheFramesAfterIt) {
  for (bool folderGone : {false, true})
    for (size_t threads : {0, 1, 3}) {
      SCOPED_TRACE(std::string(folderGone ? "folder removed, " : "a folder in the way, ") +
                   std::to_string(threads) + " threads");
      const std::string dir = hosttest::ScratchDir();
      const std::string out = dir + "/out";
      ASSERT_EQ(mkdir(out.c_str(), 0777), 0);
      if (!folderGone) {
        ASSERT_EQ(mkdir(Frame(out, 2).c_str(), 0777), 0);
      }
      host::World frame(32, 16, false);
      int written = 0;
      std::string error;
      int status = 0;
      try {
        host::FrameWriter writer(32, 16, false, 6, threads, [&] {
          // Once the second file is there, its folder goes.
          if (++written == 2 && folderGone) {
            for (int k = 0; k < 2; ++k) std::remove(Frame(out, k).c_str());
            rmdir(out.c_str());
          }
        });
        for (int k = 0; k < 8; ++k) {
          writer.Check();
          Paint(frame, k);
          writer.Write(frame, Frame(out, k));
        }
        writer.Finish();
      } catch (const host::HostError& failure) {
        error = failure.what();
        status = failure.status();
      }
      EXPECT_EQ(written, 2);
      EXPECT_EQ(status, host::kExitBadInput);
      EXPECT_EQ(error.rfind("cannot write output: " + Frame(out, 2) + ": ", 0), 0u) << error;
      if (folderGone) {
        EXPECT_NE(error.find("no folder"), std::string::npos) << error;
        EXPECT_FALSE(hosttest::FileExists(out));
      } else {
        EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
        std::vector<std::string> left = FolderEntries(out);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"f_0.png", "f_1.png", "f_2.png"}));
      }
    }
}

// A writer dropped while frames are still queued (the render failed) writes
// them first, as a render one frame at a time had.
TEST(FrameWriter, FramesHandedOverAreWrittenWhenTheRenderStops) {
  const std::string dir = hosttest::ScratchDir();
  host::World frame(40, 30, true);
  int written = 0;
  {
    host::FrameWriter writer(40, 30, true, 1, 2, [&] { ++written; });
    ASSERT_EQ(writer.Threads(), 2u);
    for (int k = 0; k < 3; ++k) {
      Paint(frame, k);
      writer.Write(frame, Frame(dir, k));
    }
  }
  EXPECT_EQ(written, 3);
  for (int k = 0; k < 3; ++k) {
    Paint(frame, k);
    EXPECT_EQ(hosttest::ReadImage(Frame(dir, k)).samples, host::ToPng(frame).samples) << k;
  }
}

TEST(FrameWriter, ThreadsOnlyForSequencesOfFramesThatFitTheBuffers) {
  EXPECT_EQ(host::FrameWriter::ThreadsFor(64, 32, false, 1), 0u);
  EXPECT_EQ(host::FrameWriter::ThreadsFor(64, 32, false, 2), 1u);
  EXPECT_GE(host::FrameWriter::ThreadsFor(1920, 1080, true, 100), 1u);
  EXPECT_EQ(host::FrameWriter::ThreadsFor(16384, 8192, true, 100), 0u);  // a gigabyte a frame
}

}  // namespace
