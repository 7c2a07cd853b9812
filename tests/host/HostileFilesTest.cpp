// Hostile files in the plug-ins folder: each is reported, none crashes,
// hangs or exhausts the host, and the sound bundles beside them still work.
#include <gtest/gtest.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "HostTestSupport.h"

namespace {

using hosttest::RunHost;
using hosttest::RunResult;

void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadText(const std::string& path) { return hosttest::ReadFile(path); }

// A plug-ins folder in the scratch folder with a copy of Glintora and its
// presets, the sound bundle every case sits beside.
std::string PluginsWithGlintora() {
  std::string dir = hosttest::ScratchDir() + "/plugins";
  std::string from = hosttest::PluginsDir();
  Shell("mkdir -p '" + dir + "' && cp -r '" + from + "/Glintora.plugin' '" + from + "/Blick' '" + dir + "/'");
  return dir;
}

// A bundle named name beside Glintora, with Glintora's Info.plist renamed.
std::string AddBundle(const std::string& plugins, const std::string& name) {
  std::string bundle = plugins + "/" + name + ".plugin";
  Shell("mkdir -p '" + bundle + "/Contents/Linux'");
  std::string plist = ReadText(plugins + "/Glintora.plugin/Contents/Info.plist");
  for (size_t at; (at = plist.find("Glintora")) != std::string::npos;) plist.replace(at, 8, name);
  WriteText(bundle + "/Contents/Info.plist", plist);
  return bundle;
}

TEST(HostileBundles, BadPropertyListsAreReportedAndTheOthersListed) {
  std::string plugins = PluginsWithGlintora();
  const struct {
    const char* name;
    const char* reason;  // what the skipped line says
  } cases[] = {
      {"PlistFifo", "not a regular file"},    {"PlistFolder", "Is a directory"},
      {"PlistMissing", "no Contents/Info.plist"}, {"PlistHuge", "larger than"},
      {"PlistJunk", "no CFBundleIdentifier"},  {"ExecutableOutside", "no usable CFBundleExecutable"},
      {"ExecutableFifo", "missing Contents/Linux/"},
  };
  for (const auto& c : cases) {
    std::string bundle = AddBundle(plugins, c.name);
    std::string plist = bundle + "/Contents/Info.plist";
    std::string name = c.name;
    if (name == "PlistFifo") {
      std::remove(plist.c_str());
      ASSERT_EQ(mkfifo(plist.c_str(), 0600), 0);
    } else if (name == "PlistFolder") {
      std::remove(plist.c_str());
      Shell("mkdir '" + plist + "'");
    } else if (name == "PlistMissing") {
      std::remove(plist.c_str());
    } else if (name == "PlistHuge") {
      Shell("truncate -s 2M '" + plist + "'");
    } else if (name == "PlistJunk") {
      WriteText(plist, std::string("\x7f" "ELF\0\0<key>", 11));
    } else if (name == "ExecutableOutside") {
      std::string text = ReadText(plist);
      text.replace(text.find("ExecutableOutside.so"), 20, "../../../bin/sh");
      WriteText(plist, text);
    } else if (name == "ExecutableFifo") {
      ASSERT_EQ(mkfifo((bundle + "/Contents/Linux/ExecutableFifo.so").c_str(), 0600), 0);
    }
  }
  RunResult run = RunHost({"list", "--plugins", plugins});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("Glintora  2.0.0  17 parameters"), std::string::npos) << run.out;
  for (const auto& c : cases) {
    std::string line = "quorelite: skipped " + plugins + "/" + c.name + ".plugin: ";
    size_t at = run.err.find(line);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << run.err;
    std::string rest = run.err.substr(at, run.err.find('\n', at) - at);
    EXPECT_NE(rest.find(c.reason), std::string::npos) << rest;
  }
  RunResult render = RunHost({"render", "Glintora", "--plugins", plugins, "--size", "8x8", "--output",
                              plugins + "/../glintora.png"});
  EXPECT_EQ(render.status, 0) << render.err;
}

// Glintora's shared object, and where its dynamic table and first
// relocation lie in the file.
struct ElfLayout {
  std::string bytes;
  uint64_t dynamic = 0, dynamicSize = 0, firstRelocation = 0;
};

uint64_t FileOffset(const std::string& bytes, const Elf64_Ehdr& header, uint64_t address) {
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address < segment.p_vaddr + segment.p_filesz)
      return address - segment.p_vaddr + segment.p_offset;
  }
  return 0;
}

ElfLayout GlintoraObject(const std::string& plugins) {
  ElfLayout layout;
  layout.bytes = ReadText(plugins + "/Glintora.plugin/Contents/Linux/Glintora.so");
  Elf64_Ehdr header;
  std::memcpy(&header, layout.bytes.data(), sizeof header);
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, layout.bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type == PT_DYNAMIC) {
      layout.dynamic = segment.p_offset;
      layout.dynamicSize = segment.p_filesz;
    }
  }
  for (uint64_t at = layout.dynamic; at < layout.dynamic + layout.dynamicSize; at += sizeof(Elf64_Dyn)) {
    Elf64_Dyn entry;
    std::memcpy(&entry, layout.bytes.data() + at, sizeof entry);
    if (entry.d_tag == DT_RELA) layout.firstRelocation = FileOffset(layout.bytes, header, entry.d_un.d_ptr);
  }
  return layout;
}

// The dynamic table's entry of tag, as an offset into the file.
uint64_t DynamicEntry(const ElfLayout& layout, Elf64_Sxword tag) {
  for (uint64_t at = layout.dynamic; at < layout.dynamic + layout.dynamicSize; at += sizeof(Elf64_Dyn)) {
    Elf64_Dyn entry;
    std::memcpy(&entry, layout.bytes.data() + at, sizeof entry);
    if (entry.d_tag == tag) return at;
  }
  return 0;
}

template <typename T>
std::string Patched(std::string bytes, uint64_t at, T value) {
  std::memcpy(&bytes[at], &value, sizeof value);
  return bytes;
}

TEST(HostileBundles, DamagedSharedObjectsAreReportedAndTheOthersListed) {
  std::string plugins = PluginsWithGlintora();
  ElfLayout object = GlintoraObject(plugins);
  ASSERT_NE(object.dynamic, 0u);
  ASSERT_NE(object.firstRelocation, 0u);
  const std::string& so = object.bytes;
  Elf64_Ehdr header;
  std::memcpy(&header, so.data(), sizeof header);
  // Without section headers a cut shows in the segments.
  std::string unsectioned = Patched<Elf64_Half>(so, offsetof(Elf64_Ehdr, e_shnum), 0);
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"Empty", "", "not an ELF file"},
      {"Text", "#!/bin/sh\n", "not an ELF file"},
      {"CutInHeader", so.substr(0, 40), "the file ends inside its header"},
      {"CutBeforeHeaders", so.substr(0, 80), "the program headers lie past the end"},
      {"CutInHalf", so.substr(0, so.size() / 2), "truncated"},
      {"CutBeforeEnd", so.substr(0, so.size() - 1), "truncated"},
      {"CutSegment", unsectioned.substr(0, object.dynamic + 8), "a segment lies past the end"},
      {"OtherClass", Patched<unsigned char>(so, EI_CLASS, ELFCLASS32), "not a 64-bit object"},
      {"OtherMachine", Patched<Elf64_Half>(so, offsetof(Elf64_Ehdr, e_machine), EM_SPARC), "another machine"},
      {"Executable", Patched<Elf64_Half>(so, offsetof(Elf64_Ehdr, e_type), ET_EXEC), "not a shared object"},
      {"HugeHeaderCount", Patched<Elf64_Half>(so, offsetof(Elf64_Ehdr, e_phnum), 0xFFFF), "damaged header"},
      {"FarHeaders", Patched<Elf64_Off>(so, offsetof(Elf64_Ehdr, e_phoff), ~Elf64_Off{0} - 8),
       "the program headers lie past the end"},
      {"FarStrings", Patched<Elf64_Addr>(so, DynamicEntry(object, DT_STRTAB) + 8, Elf64_Addr{1} << 40),
       "damaged dynamic table"},
      // A relocation that writes outside the object: only the loader finds
      // it, in the child process the host loads every object in first.
      {"FarRelocation", Patched<Elf64_Addr>(so, object.firstRelocation, Elf64_Addr{1} << 46),
       "damaged: the dynamic loader"},
  };
  for (const auto& c : cases) {
    std::string bundle = AddBundle(plugins, c.name);
    WriteText(bundle + "/Contents/Linux/" + c.name + ".so", c.bytes);
  }
  RunResult run = RunHost({"list", "--plugins", plugins});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("Glintora  2.0.0  17 parameters"), std::string::npos) << run.out << run.err;
  for (const auto& c : cases) {
    std::string line = std::string("quorelite: ") + c.name + ": cannot load ";
    size_t at = run.err.find(line);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << run.err;
    std::string rest = run.err.substr(at, run.err.find('\n', at) - at);
    EXPECT_NE(rest.find(c.reason), std::string::npos) << rest;
  }
}

bool IsPng(const std::string& bytes) { return bytes.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) == 0; }

TEST(HostileOutputs, EveryOutputIsCheckedBeforeTheFirstFrame) {
  // Frames 0 and 1 could be written, frame 2 could not: nothing is.
  std::string dir = hosttest::ScratchDir();
  Shell("mkdir '" + dir + "/f0' '" + dir + "/f1' '" + dir + "/f3'");
  Shell("mkdir '" + dir + "/f3/out.png'");
  for (const char* frames : {"0-2", "0,1,3"}) {
    RunResult run = RunHost({"render", "Glintora", "--size", "8x8", "--output", dir + "/f%d/out.png", "--frames",
                             frames});
    EXPECT_EQ(run.status, 2) << frames << run.err;
    EXPECT_NE(run.err.find("cannot write output: "), std::string::npos) << run.err;
    EXPECT_FALSE(hosttest::FileExists(dir + "/f0/out.png")) << frames;
    EXPECT_FALSE(hosttest::FileExists(dir + "/f1/out.png")) << frames;
  }
  RunResult panel = RunHost({"panel", "Glintora", "--output", dir + "/f2/panel.png"});
  EXPECT_EQ(panel.status, 2) << panel.err;
}

TEST(HostileOutputs, StreamsAreWrittenThroughAndNothingElseIsReplaced) {
  std::string dir = hosttest::ScratchDir();
  for (const char* name : {"-", "/dev/stdout"}) {
    RunResult run = RunHost({"render", "Glintora", "--size", "8x8", "--output", name});
    EXPECT_EQ(run.status, 0) << name << run.err;
    EXPECT_TRUE(IsPng(run.out)) << name;
  }
  WriteText(dir + "/victim", "v");
  Shell("ln -s '" + dir + "/victim' '" + dir + "/out.png.partial'");
  Shell("mkdir '" + dir + "/folder'");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  Shell("ln -s '" + dir + "/fifo' '" + dir + "/link-to-fifo'");
  RunResult planted = RunHost({"render", "Glintora", "--size", "8x8", "--output", dir + "/out.png"});
  EXPECT_EQ(planted.status, 0) << planted.err;
  EXPECT_TRUE(IsPng(ReadText(dir + "/out.png")));
  EXPECT_EQ(ReadText(dir + "/victim"), "v");
  RunResult folder = RunHost({"render", "Glintora", "--size", "8x8", "--output", dir + "/folder"});
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
  // A reader on the fifo gets the PNG; the fifo stays a fifo.
  Shell("(cat '" + dir + "/fifo' > '" + dir + "/from-fifo.png' &)");
  RunResult fifo = RunHost({"render", "Glintora", "--size", "8x8", "--output", dir + "/link-to-fifo"});
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  int release = open((dir + "/fifo").c_str(), O_WRONLY | O_NONBLOCK);  // a reader still waiting ends
  if (release >= 0) close(release);
  for (int wait = 0; wait < 100 && ReadText(dir + "/from-fifo.png").empty(); ++wait) usleep(20000);
  EXPECT_TRUE(IsPng(ReadText(dir + "/from-fifo.png")));
  struct stat info;
  ASSERT_EQ(lstat((dir + "/fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  Shell("test -z \"$(ls '" + dir + "' | grep -v '^out.png.partial$' | grep partial)\"");
}

using hosttest::BigEndian;
using hosttest::Chunk;

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

std::string Header(uint32_t width, uint32_t height) {
  return Chunk("IHDR", BigEndian(width) + BigEndian(height) + std::string{8, 6, 0, 0, 0});
}

// The host run straight, without a shell, with its peak memory.
struct MeasuredRun {
  int status = -1;
  long peakKiB = 0;
  std::string err;
};
MeasuredRun RunHostMeasured(const std::vector<std::string>& arguments, const std::string& errFile) {
  std::string program = hosttest::BuildDir() + "/bin/quorelite";
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  MeasuredRun result;
  pid_t child = fork();
  if (child == 0) {
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int none = open("/dev/null", O_RDONLY);  // standard input: nothing
    dup2(none, 0);
    dup2(err, 1);
    dup2(err, 2);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int raw = 0;
  struct rusage usage {};
  wait4(child, &raw, 0, &usage);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.peakKiB = usage.ru_maxrss;
  result.err = ReadText(errFile);
  return result;
}

TEST(HostilePngInput, RefusedInOneLineWithoutExhaustingMemory) {
  std::string dir = hosttest::ScratchDir();
  platform::PngImage valid = hosttest::MakeImage(40, 30, 8, true);
  for (size_t i = 0; i < valid.samples.size(); ++i) valid.samples[i] = static_cast<uint16_t>(i * 7919 % 251);
  hosttest::WriteImage(dir + "/valid.png", valid);
  std::string whole = ReadText(dir + "/valid.png");
  hosttest::WriteImage(dir + "/wide.png", hosttest::MakeImage(16385, 1, 8, true));
  Shell("mkdir '" + dir + "/folder.png'");
  std::string badCrc = Header(4, 4);
  badCrc[badCrc.size() - 1] ^= 1;
  const struct {
    const char* name;
    std::string bytes;  // empty: the file is made above
    const char* reason;
  } cases[] = {
      {"empty.png", std::string(), "not a PNG file"},
      {"signature-cut.png", kSignature.substr(0, 7), "not a PNG file"},
      {"signature-only.png", kSignature, "truncated"},
      // 44 bytes whose text chunk claims 2 GiB, a profile chunk 1 GiB.
      {"text-2gib.png", kSignature + Header(4, 4) + Chunk("tEXt", "abc", 0x7FFFFFFF), "truncated"},
      {"profile-1gib.png", kSignature + Header(4, 4) + Chunk("iCCP", "abc", 0x40000000), "truncated"},
      {"unknown-2gib.png", kSignature + Header(4, 4) + Chunk("quOr", "abc", 0x7FFFFFFF), "truncated"},
      {"huge-image.png", kSignature + Header(16000, 16000) + Chunk("IDAT", std::string("\x78\x9c\x63\x00\x00", 5)),
       "too short"},
      {"zero-width.png", kSignature + Header(0, 4), "IHDR"},
      {"beyond-limits.png", kSignature + Header(70000, 1), "IHDR"},
      {"bad-crc.png", kSignature + badCrc, "CRC"},
      {"cut-in-half.png", whole.substr(0, whole.size() / 2), "truncated"},
      {"wide.png", std::string(), "larger than 16384"},
      {"folder.png", std::string(), "is a folder"},
      {"missing.png", std::string(), "No such file"},
  };
  for (const auto& c : cases) {
    std::string path = dir + "/" + c.name;
    if (!c.bytes.empty() || std::string(c.name) == "empty.png") WriteText(path, c.bytes);
    MeasuredRun run = RunHostMeasured({"render", "Glintora", "--input", path, "--output", dir + "/out.png"},
                                      dir + "/err.txt");
    EXPECT_EQ(run.status, 2) << c.name << run.err;
    EXPECT_EQ(run.err.rfind("quorelite: bad --input: ", 0), 0u) << c.name << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << run.err;
    EXPECT_LT(run.peakKiB, 400 * 1024) << c.name;
    EXPECT_FALSE(hosttest::FileExists(dir + "/out.png")) << c.name;
  }
}

TEST(HostilePngInput, APngFromAPipeOrAFifoIsReadToItsEnd) {
  // Noise does not compress: the file is well over the 1 MiB a pipe's
  // missing size once allowed.
  std::string dir = hosttest::ScratchDir();
  platform::PngImage noise = hosttest::MakeImage(700, 500, 16, true);
  uint32_t state = 12345;
  for (uint16_t& sample : noise.samples) {
    state = state * 1103515245u + 12345u;
    sample = static_cast<uint16_t>(state >> 16);
  }
  hosttest::WriteImage(dir + "/noise.png", noise);
  ASSERT_GT(ReadText(dir + "/noise.png").size(), 2u << 20);
  std::string host = "'" + hosttest::BuildDir() + "/bin/quorelite'";
  Shell("cat '" + dir + "/noise.png' | " + host + " render Glintora --input /dev/stdin --output '" + dir +
        "/from-pipe.png' --set 'Mix with original=Replace'");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  Shell("(cat '" + dir + "/noise.png' > '" + dir + "/fifo' &)");
  RunResult fifo = RunHost({"render", "Glintora", "--input", dir + "/fifo", "--output", dir + "/from-fifo.png",
                            "--set", "Mix with original=Replace"});
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  RunResult file = RunHost({"render", "Glintora", "--input", dir + "/noise.png", "--output", dir + "/from-file.png",
                            "--set", "Mix with original=Replace"});
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(ReadText(dir + "/from-pipe.png"), ReadText(dir + "/from-file.png"));
  EXPECT_EQ(ReadText(dir + "/from-fifo.png"), ReadText(dir + "/from-file.png"));
}

TEST(HostilePresets, OnlyPresetFilesOfThePresetFolderAreApplied) {
  std::string plugins = PluginsWithGlintora();
  std::string blick = plugins + "/Blick";
  WriteText(plugins + "/outside.txt", ReadText(blick + "/twinkle.txt"));
  WriteText(blick + "/headless.txt", "Type of blink\t4\r\n");
  ASSERT_EQ(mkfifo((blick + "/fifo.txt").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((blick + "/fifo.bmp").c_str(), 0600), 0);
  Shell("mkdir '" + blick + "/folder.txt'");
  WriteText(blick + "/blick.prs", "list\r\n[Blick]\r\ntwinkle.txt fifo.bmp\r\n../outside.txt twinkle.bmp\r\n" +
                                      plugins + "/outside.txt twinkle.bmp\r\nheadless.txt twinkle.bmp\r\n"
                                      "fifo.txt twinkle.bmp\r\nfolder.txt twinkle.bmp\r\n");
  const struct {
    const char* preset;
    int status;
    const char* reason;
  } cases[] = {
      {"twinkle", 0, ""},  // its thumbnail a fifo: drawn empty, nothing waits
      {"outside", 2, "no preset named"},
      {"headless", 2, "is no preset: it does not begin with \"Glimmerforge parameters\""},
      {"fifo", 2, "cannot be read: not a file"},
      {"folder", 2, "cannot be read: not a file"},
  };
  for (const auto& c : cases) {
    RunResult run = RunHost({"params", "Glintora", "--plugins", plugins, "--preset", c.preset});
    EXPECT_EQ(run.status, c.status) << c.preset << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.preset << run.err;
  }
  // The list itself a fifo: the panel's browser is empty, the host says why.
  std::remove((blick + "/blick.prs").c_str());
  ASSERT_EQ(mkfifo((blick + "/blick.prs").c_str(), 0600), 0);
  RunResult panel = RunHost({"panel", "Glintora", "--plugins", plugins, "--output", plugins + "/../panel.png"});
  EXPECT_EQ(panel.status, 0) << panel.err;
  RunResult listed = RunHost({"params", "Glintora", "--plugins", plugins, "--preset", "twinkle"});
  EXPECT_EQ(listed.status, 1);
  EXPECT_NE(listed.err.find("cannot read its preset list"), std::string::npos) << listed.err;
  EXPECT_NE(listed.err.find("not a regular file"), std::string::npos) << listed.err;
}

}  // namespace
