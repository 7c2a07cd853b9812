/*
 * Judges in two separate ways whether a plug-in file can be handed to the dynamic loader.
 * CheckSharedObject reads the file and has CheckSharedObjectBytes walk it from header to program
 * headers to dynamic table, later steps relying on bounds that earlier ones have proved. ProbeLoad
 * runs the real loader on the file in a child process, so that a crash or a hang ends the child
 * and not the host. False comes with a reason; true from ProbeLoad can also mean that it learned
 * nothing or that the loader refused the file in an orderly way.
 */
#include "SharedObject.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/Files.h"

namespace host {
namespace {

static_assert(sizeof(void*) == 8, "the host loads 64-bit objects");

#if defined(__x86_64__)
constexpr Elf64_Half kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
#elif defined(__powerpc64__)
constexpr Elf64_Half kMachine = EM_PPC64;
#elif defined(__riscv)
constexpr Elf64_Half kMachine = EM_RISCV;
#else
constexpr Elf64_Half kMachine = EM_NONE;  // not checked
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif

// How the child that loads an object first ends when the loader returns.
constexpr int kProbeLoaded = 0;
constexpr int kProbeRefused = 86;

// A plug-in loads in milliseconds; a loader still busy after this is stuck.
constexpr int kProbeSeconds = 20;

// A plug-in is a few megabytes; far larger is not one.
constexpr size_t kMaxObjectBytes = size_t{1} << 30;
// Bounds the vector that CheckSharedObjectBytes allocates from a count found in the file.
constexpr Elf64_Half kMaxHeaders = 4096;

// Whether [offset, offset + length) lies inside size bytes.
bool Inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// Copies instead of casting, since offset may not be aligned for T. It checks no bounds: the
// caller has to prove that sizeof(T) bytes lie there.
template <typename T>
T Read(const unsigned char* bytes, uint64_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// The loadable segment whose file bytes hold [address, address + length).
const Elf64_Phdr* SegmentHolding(const std::vector<Elf64_Phdr>& loads, uint64_t address, uint64_t length) {
  // Measured against p_filesz, not p_memsz, as the zero-filled tail of a segment has no bytes in
  // the file. In a segment at 0x1000 with 0x200 file bytes, 0x80 bytes at 0x1180 fit and 0x81 do
  // not.
  for (const Elf64_Phdr& load : loads)
    if (address >= load.p_vaddr && Inside(address - load.p_vaddr, length, load.p_filesz)) return &load;
  return nullptr;
}

}  // namespace

bool CheckSharedObjectBytes(const unsigned char* bytes, size_t size, std::string& reason) {
  // The size test comes first so that memcmp and the identification bytes read next stay inside
  // the buffer.
  if (size < EI_NIDENT || std::memcmp(bytes, ELFMAG, SELFMAG) != 0) {
    reason = "not an ELF file";
    return false;
  }
  if (bytes[EI_CLASS] != ELFCLASS64 || bytes[EI_DATA] != kData || bytes[EI_VERSION] != EV_CURRENT) {
    reason = "not a 64-bit object of this machine's byte order";
    return false;
  }
  if (size < sizeof(Elf64_Ehdr)) {
    reason = "truncated: the file ends inside its header";
    return false;
  }
  const auto header = Read<Elf64_Ehdr>(bytes, 0);
  if (header.e_type != ET_DYN) {
    reason = "not a shared object";
    return false;
  }
  if (kMachine != EM_NONE && header.e_machine != kMachine) {
    reason = "built for another machine";
    return false;
  }
  // The entry size must match exactly, because the loop over the segments steps by
  // sizeof(Elf64_Phdr) and not by e_phentsize.
  if (header.e_ehsize < sizeof(Elf64_Ehdr) || header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 ||
      header.e_phnum > kMaxHeaders) {
    reason = "damaged header";
    return false;
  }
  // Inside compares without adding offset and length, so an e_phoff near the top of 64 bits cannot
  // wrap round to a small sum.
  if (!Inside(header.e_phoff, uint64_t{header.e_phnum} * sizeof(Elf64_Phdr), size)) {
    reason = "truncated: the program headers lie past the end of the file";
    return false;
  }
  // Loading does not need section headers, so a file without them passes. Where present they often
  // sit near the end, which makes them a good sign of a file cut short.
  if (header.e_shnum != 0 &&
      (header.e_shentsize != sizeof(Elf64_Shdr) ||
       !Inside(header.e_shoff, uint64_t{header.e_shnum} * sizeof(Elf64_Shdr), size))) {
    reason = "truncated: the section headers lie past the end of the file";
    return false;
  }
  std::vector<Elf64_Phdr> loads;
  const Elf64_Phdr* dynamic = nullptr;
  // Sized before the loop because dynamic points into it; loads grows on the way and may move its
  // elements.
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  for (Elf64_Half i = 0; i < header.e_phnum; ++i) {
    segments[i] = Read<Elf64_Phdr>(bytes, header.e_phoff + uint64_t{i} * sizeof(Elf64_Phdr));
    const Elf64_Phdr& segment = segments[i];
    // The other fields of an unused entry are undefined, so they are not judged.
    if (segment.p_type == PT_NULL) continue;
    if (!Inside(segment.p_offset, segment.p_filesz, size)) {
      reason = "truncated: a segment lies past the end of the file";
      return false;
    }
    if (segment.p_type == PT_LOAD) {
      // The second test makes sure that p_vaddr + p_memsz does not wrap.
      if (segment.p_filesz > segment.p_memsz || segment.p_vaddr > UINT64_MAX - segment.p_memsz) {
        reason = "damaged segment";
        return false;
      }
      loads.push_back(segment);
    }
    if (segment.p_type == PT_DYNAMIC) dynamic = &segments[i];
  }
  if (loads.empty() || !dynamic) {
    reason = "no loadable segment or dynamic table";
    return false;
  }
  // Every table the loader reads through the dynamic table must lie in the
  // file bytes of a loadable segment.
  uint64_t strtab = 0, strsz = 0, rela = 0, relasz = 0, jmprel = 0, pltrelsz = 0, initArray = 0, initArraySz = 0,
           finiArray = 0, finiArraySz = 0;
  std::vector<uint64_t> pointers;
  bool ended = false;
  // Reads whole entries only: 40 bytes hold two of 16, and the rest is left alone. The segment was
  // checked against size above, so these reads stay in the buffer.
  for (uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic->p_filesz; at += sizeof(Elf64_Dyn)) {
    const auto entry = Read<Elf64_Dyn>(bytes, dynamic->p_offset + at);
    uint64_t value = entry.d_un.d_val;
    // Addresses and sizes come in no fixed order, so they are gathered here and compared after the
    // loop.
    switch (entry.d_tag) {
      case DT_NULL: ended = true; break;
      case DT_STRTAB: strtab = value; break;
      case DT_STRSZ: strsz = value; break;
      case DT_RELA: rela = value; break;
      case DT_RELASZ: relasz = value; break;
      case DT_JMPREL: jmprel = value; break;
      case DT_PLTRELSZ: pltrelsz = value; break;
      case DT_INIT_ARRAY: initArray = value; break;
      case DT_INIT_ARRAYSZ: initArraySz = value; break;
      case DT_FINI_ARRAY: finiArray = value; break;
      case DT_FINI_ARRAYSZ: finiArraySz = value; break;
      case DT_SYMTAB:
      case DT_HASH:
      case DT_GNU_HASH:
      case DT_VERSYM:
      case DT_VERNEED:
      case DT_VERDEF:
        pointers.push_back(value);
        break;
      default: break;
    }
    if (ended) break;
  }
  // DT_NULL is what tells a reader of the table where to stop.
  if (!ended || !strtab) {
    reason = "damaged dynamic table";
    return false;
  }
  const struct {
    uint64_t address, length;
  } tables[] = {{strtab, strsz}, {rela, relasz}, {jmprel, pltrelsz}, {initArray, initArraySz},
                {finiArray, finiArraySz}};
  // Two zeros mean that the object has no such table. If either is set the pair is checked, so a
  // size without an address is not passed over.
  for (const auto& table : tables)
    if ((table.address || table.length) && !SegmentHolding(loads, table.address, table.length)) {
      reason = "damaged dynamic table: a table lies outside the file";
      return false;
    }
  // The dynamic table gives no byte size for these, so just their first byte is looked up.
  for (uint64_t pointer : pointers)
    if (!SegmentHolding(loads, pointer, 1)) {
      reason = "damaged dynamic table: a table lies outside the file";
      return false;
    }
  return true;
}

bool CheckSharedObject(const std::string& path, std::string& reason) {
  std::string bytes, error;
  if (!platform::ReadRegularFile(path, kMaxObjectBytes, bytes, error)) {
    reason = error;
    return false;
  }
  return CheckSharedObjectBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), reason);
}

bool ProbeLoad(const std::string& path, std::string& reason) {
  // dlopen also runs the object's constructors; in a child their effects do not touch the host's
  // memory.
  pid_t child = fork();
  if (child < 0) return true;  // cannot be tried: loaded as usual
  if (child == 0) {
    // Keeps what the loader prints on standard error from the user. If the open fails, the probe
    // goes on with the messages showing.
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    // RTLD_NOW resolves functions at once, so a missing symbol shows up in the probe and not at a
    // later call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // _exit skips the exit handlers and the flush of stdio buffers copied from the parent, which
    // could write its pending output twice. An object without EntryPointFunc counts as refused.
    _exit(library && dlsym(library, "EntryPointFunc") ? kProbeLoaded : kProbeRefused);
  }
  int status = 0;
  // Polls about every 10 ms, so 20 * 100 rounds make roughly 20 seconds. A blocking waitpid could
  // not give up on a stuck loader.
  for (int waited = 0;; ++waited) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    // No status can be had, for instance where SIGCHLD is ignored; as after a failed fork, the
    // object is not held to blame.
    if (done < 0) return true;
    if (waited >= kProbeSeconds * 100) {
      kill(child, SIGKILL);
      // Collects the killed child, which would otherwise stay behind as a zombie.
      waitpid(child, &status, 0);
      reason = "the dynamic loader does not finish loading it";
      return false;
    }
    struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  if (WIFSIGNALED(status)) {
    reason = "damaged: the dynamic loader crashes on it (signal " + std::to_string(WTERMSIG(status)) + ")";
    return false;
  }
  // Refused with a reason that loading it here gives again; any other end
  // (a sanitizer's report of a crash, the loader's own exit) is damage.
  if (WIFEXITED(status) && WEXITSTATUS(status) != kProbeLoaded && WEXITSTATUS(status) != kProbeRefused) {
    reason = "damaged: the dynamic loader ends the process on it (status " + std::to_string(WEXITSTATUS(status)) +
             ")";
    return false;
  }
  return true;
}

}  // namespace host
