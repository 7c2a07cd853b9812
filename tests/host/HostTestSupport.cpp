#include "HostTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <pty.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace hosttest {
namespace {

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : text_(text) {}
  Json Document() {
    Json value = Value();
    Space();
    if (at_ != text_.size()) Fail("text after the value");
    return value;
  }

 private:
  const std::string& text_;
  size_t at_ = 0;

  [[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("JSON: " + what + " at " + std::to_string(at_));
  }
  void Space() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool Take(const char* word) {
    size_t n = std::char_traits<char>::length(word);
    if (text_.compare(at_, n, word) != 0) return false;
    at_ += n;
    return true;
  }
  std::string StringValue() {
    if (text_[at_] != '"') Fail("expected a string");
    std::string out;
    for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
      if (text_[at_] != '\\') {
        out += text_[at_];
        continue;
      }
      char c = text_.at(++at_);
      if (c == 'u') {
        out += static_cast<char>(std::stoi(text_.substr(at_ + 1, 4), nullptr, 16));
        at_ += 4;
      } else {
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
      }
    }
    if (at_ >= text_.size()) Fail("unterminated string");
    ++at_;
    return out;
  }
  Json Value() {
    Space();
    if (at_ >= text_.size()) Fail("expected a value");
    Json value;
    char c = text_[at_];
    if (c == '{') {
      value.kind = Json::Object;
      ++at_;
      Space();
      if (Take("}")) return value;
      while (true) {
        Space();
        std::string key = StringValue();
        Space();
        if (!Take(":")) Fail("expected ':'");
        value.members[key] = Value();
        value.order.push_back(key);
        Space();
        if (Take("}")) return value;
        if (!Take(",")) Fail("expected ',' or '}'");
      }
    }
    if (c == '[') {
      value.kind = Json::Array;
      ++at_;
      Space();
      if (Take("]")) return value;
      while (true) {
        value.items.push_back(Value());
        Space();
        if (Take("]")) return value;
        if (!Take(",")) Fail("expected ',' or ']'");
      }
    }
    if (c == '"') {
      value.kind = Json::String;
      value.text = StringValue();
      return value;
    }
    if (Take("true") || Take("false")) {
      value.kind = Json::Bool;
      value.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
      return value;
    }
    if (Take("null")) return value;
    size_t end = at_;
    while (end < text_.size() && std::strchr("+-.0123456789eE", text_[end]) && text_[end]) ++end;
    if (end == at_) Fail("unexpected character");
    value.kind = Json::Number;
    value.number = std::stod(text_.substr(at_, end - at_));
    at_ = end;
    return value;
  }
};

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string BuildDir() {
  const char* dir = std::getenv("QUORELITE_BUILD_DIR");
  return dir ? dir : QUORELITE_TEST_BUILD_DIR;  // also when run by hand
}

std::string TestPluginsDir() { return QUORELITE_TEST_PLUGINS; }

std::string PluginsDir() { return BuildDir() + "/plugins"; }

std::string ScratchDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = BuildDir() + "/test-scratch/" + info->test_suite_name() + "." + info->name();
  std::string command = "rm -rf " + Quote(dir) + " && mkdir -p " + Quote(dir);
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make " + dir);
  return dir;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

RunResult RunHost(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  static int runs = 0;
  std::string base = BuildDir() + "/test-scratch/run-" + std::to_string(getpid()) + "-" + std::to_string(++runs);
  std::string command = "env";
  for (const std::string& line : environment) command += " " + Quote(line);
  // A host that hangs fails its test instead of the whole run.
  command += " timeout 120 " + Quote(BuildDir() + "/bin/quorelite");
  for (const std::string& argument : arguments) command += " " + Quote(argument);
  command += " >" + Quote(base + ".out") + " 2>" + Quote(base + ".err") + " </dev/null";
  std::system(("mkdir -p " + Quote(BuildDir() + "/test-scratch")).c_str());
  int raw = std::system(command.c_str());
  RunResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(base + ".out");
  result.err = ReadFile(base + ".err");
  std::remove((base + ".out").c_str());
  std::remove((base + ".err").c_str());
  return result;
}

RunResult RunHostOnTerminal(const std::vector<std::string>& arguments) {
  std::string program = BuildDir() + "/bin/quorelite";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int terminal = -1;
  pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) throw std::runtime_error("forkpty failed");
  if (child == 0) {
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  RunResult result;
  char buffer[4096];
  ssize_t count;
  while ((count = read(terminal, buffer, sizeof buffer)) > 0) result.err.append(buffer, static_cast<size_t>(count));
  close(terminal);
  int raw = 0;
  waitpid(child, &raw, 0);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

namespace {

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace

std::string BigEndian(uint32_t value) {
  return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                     static_cast<char>(value)};
}

std::string Chunk(const std::string& type, const std::string& data, int64_t claimedLength) {
  if (claimedLength >= 0) return BigEndian(static_cast<uint32_t>(claimedLength)) + type + data;
  return BigEndian(static_cast<uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

const Json& Json::operator[](const std::string& key) const {
  auto found = members.find(key);
  if (found == members.end()) throw std::runtime_error("JSON: no member " + key);
  return found->second;
}

Json ParseJson(const std::string& text) { return JsonReader(text).Document(); }

const Json& ParamByName(const Json& table, const std::string& name) {
  for (const Json& entry : table.items)
    if (entry["name"].text == name) return entry;
  throw std::runtime_error("no parameter " + name);
}

platform::PngImage MakeImage(int width, int height, int bitDepth, bool alpha) {
  platform::PngImage image;
  image.width = width;
  image.height = height;
  image.bitDepth = bitDepth;
  image.hasAlpha = alpha;
  image.samples.resize(static_cast<size_t>(width) * height * 4);
  return image;
}

void WriteImage(const std::string& path, const platform::PngImage& image) {
  std::string error;
  if (!platform::WritePng(path, image, error)) throw std::runtime_error(error);
}

platform::PngImage ReadImage(const std::string& path) {
  platform::PngImage image;
  std::string error;
  if (!platform::ReadPng(path, image, error)) throw std::runtime_error(error);
  return image;
}

std::vector<std::map<std::string, std::string>> ReadRecord(const std::string& path) {
  std::vector<std::map<std::string, std::string>> lines;
  std::istringstream text(ReadFile(path));
  std::string line;
  while (std::getline(text, line)) {
    std::istringstream words(line);
    std::map<std::string, std::string> fields;
    std::string word;
    if (words >> word) fields["event"] = word;
    while (words >> word) {
      size_t equals = word.find('=');
      if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
    lines.push_back(fields);
  }
  return lines;
}

}  // namespace hosttest
