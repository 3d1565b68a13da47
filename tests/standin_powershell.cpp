// Stands in for powershell.exe in the tests: reports how it was started and replays a recorded
// collector output. Driven by the environment, which the program under test passes on:
//   KESTRANE_STANDIN_LOG       file to write what it found, one "key=value" per line: every
//                              argument ("arg="), whether they are exactly the collector's
//                              ("arguments=ok"), the script path, whether the script exists and
//                              starts with a UTF-8 byte-order mark ("bom=ok"), and as its very
//                              last act its exit time ("exit-ms=", milliseconds since 1970)
//   KESTRANE_STANDIN_COPY      where to copy the script it was given
//   KESTRANE_STANDIN_OUTPUT    the recorded output to print byte for byte; unset: print nothing
//   KESTRANE_STANDIN_PAUSE_MS  pause after each step-marker line, flushed first, so that a test
//                              can see each step arrive while this program still runs
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool readFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void appendLog(const std::string& text, bool truncate) {
  const std::string path = env("KESTRANE_STANDIN_LOG");
  if (path.empty()) return;
  std::ofstream out(path, std::ios::binary | (truncate ? std::ios::trunc : std::ios::app));
  out << text;
}

std::string checkStart(int argc, char** argv) {
  std::ostringstream log;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) log << "arg=" << arg << "\n";
  const std::vector<std::string> expected{"-NoProfile", "-NonInteractive", "-ExecutionPolicy",
                                          "Bypass", "-File"};
  bool ok = args.size() == expected.size() + 1 &&
            std::equal(expected.begin(), expected.end(), args.begin());
  log << "arguments=" << (ok ? "ok" : "wrong") << "\n";
  if (args.empty()) return log.str();

  const std::string& script = args.back();
  std::string bytes;
  bool found = readFile(script, bytes);
  log << "script=" << script << "\n";
  log << "script-exists=" << (found ? "yes" : "no") << "\n";
  log << "bom=" << (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? "ok" : "missing") << "\n";
  const std::string copy = env("KESTRANE_STANDIN_COPY");
  if (found && !copy.empty()) std::ofstream(copy, std::ios::binary) << bytes;
  return log.str();
}

void replay(const std::string& output, int pauseMs) {
  size_t pos = 0;
  while (pos < output.size()) {
    size_t lf = output.find('\n', pos);
    size_t end = lf == std::string::npos ? output.size() : lf + 1;
    std::fwrite(output.data() + pos, 1, end - pos, stdout);
    if (output.compare(pos, 7, "@@step=") == 0) {
      std::fflush(stdout);
      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    pos = end;
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // In text mode every LF would go out as CR LF, turning the recording's CR LF into CR CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  appendLog(checkStart(argc, argv), /*truncate=*/true);
  // Whatever reaches standard error must not reach the collector's output.
  std::fputs("stand-in: standard error is not part of the output\n", stderr);

  std::string output;
  const std::string outputPath = env("KESTRANE_STANDIN_OUTPUT");
  if (!outputPath.empty() && !readFile(outputPath, output)) {
    appendLog("output=unreadable\n", /*truncate=*/false);
  }
  replay(output, std::atoi(env("KESTRANE_STANDIN_PAUSE_MS").c_str()));

  const auto now = std::chrono::system_clock::now().time_since_epoch();
  appendLog("exit-ms=" +
                std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) +
                "\n",
            /*truncate=*/false);
  return 0;
}
