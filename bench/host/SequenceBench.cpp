// A 48-frame Meteorine sequence at 1920x1080 through the host program, the
// whole process as a user runs it: start-up, the plug-in's frames, the PNG
// conversion and encoding, the files. Argument: QUORELITE_THREADS (0: the
// default, one per core).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The exit status of the program with its arguments and extra environment.
int Run(const std::vector<std::string>& args, const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t child;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Sequence48(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string scratch = (fs::temp_directory_path() / "quorelite-sequence-XXXXXX").string();
  if (!mkdtemp(scratch.data())) {
    state.SkipWithError("cannot make a scratch folder");
    return;
  }
  std::vector<std::string> extra = {"QUORELITE_PLUGINS=" QUORELITE_BENCH_PLUGINS,
                                    "QUORELITE_LOG=" + scratch + "/log.txt"};
  if (state.range(0) > 0) extra.push_back("QUORELITE_THREADS=" + std::to_string(state.range(0)));
  const std::vector<std::string> args = {QUORELITE_BENCH_HOST, "render", "Meteorine", "--size", "1920x1080",
                                         "--frames", "0-47", "--output", scratch + "/f_%04d.png"};
  for (auto _ : state) {
    if (Run(args, extra) != 0) {
      state.SkipWithError("the host failed");
      break;
    }
  }
  fs::remove_all(scratch);
  state.counters["frames/s"] = benchmark::Counter(48.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(Sequence48)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
