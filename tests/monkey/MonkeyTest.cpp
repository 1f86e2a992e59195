// The monkey test: runs the real game on a fresh data folder with a random input script (clicks
// on every panel's controls, taps, drags, held keys) and checks that it did not crash, logged no
// error but refused input, and that gold moved only by the rules.
//
//   bluetide_monkey --game build/default/bluetide [--frames 3000] [--seed N|random] [--window]
//                   [--no-play] [--resources DIR]... [--work DIR]
//
// --resources is passed on to the game (a fixture that ends every level at once brings the
// result panels and the host's overlays round quickly in a window, which runs in real time);
// --no-play leaves out the stretches of steering that let a real level run to its end.
// Exit 0 when the run is sound, 1 with each fault listed (the work folder with the script,
// report and log is kept then), 2 for a wrong option, 77 for --window without a display.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/monkey/MonkeyScript.h"
#include "tests/monkey/MonkeyVerdict.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Options {
    std::string game;
    std::int64_t frames = 3000;
    std::uint64_t seed = 1;
    bool window = false;
    bool playStretches = true;
    std::string work;
    std::vector<std::string> resources;
};

[[noreturn]] void usage(const std::string& what) {
    std::cerr << "bluetide_monkey: " << what
              << "\nusage: bluetide_monkey --game BIN [--frames N] [--seed N|random] [--window] [--no-play]\n"
                 "                       [--resources DIR]... [--work DIR]\n";
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--game") o.game = value();
            else if (a == "--frames") o.frames = std::stoll(value());
            else if (a == "--seed") {
                const std::string s = value();
                o.seed = s == "random" ? (std::uint64_t{std::random_device{}()} << 31) ^ std::random_device{}()
                                       : std::stoull(s);
            } else if (a == "--window") o.window = true;
            else if (a == "--no-play") o.playStretches = false;
            else if (a == "--work") o.work = value();
            else if (a == "--resources") o.resources.push_back(fs::absolute(value()).string());
            else usage("unknown option " + a);
        } catch (const std::logic_error&) {
            usage("not a number after " + a);
        }
    }
    if (o.game.empty()) usage("--game is missing");
    if (o.frames < 1 || o.frames > 10'000'000) usage("--frames must be 1 to 10000000");
    // The game takes seeds in the signed 64-bit range.
    o.seed &= 0x7fff'ffff'ffff'ffffULL;
    return o;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game with its output in `log`; the wait status.
int runGame(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string lastLines(const std::string& text, int n) {
    std::size_t at = text.size();
    while (n-- > 0 && at > 0) at = text.rfind('\n', at - 1);
    return text.substr(at == std::string::npos ? 0 : at);
}

} // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    if (o.window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::cout << "bluetide_monkey: --window needs a display (run under xvfb-run); skipped\n";
        return 77;
    }
    fs::path work = o.work;
    if (work.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "bluetide-monkey-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) usage("cannot make a work folder in " + fs::temp_directory_path().string());
        work = tmpl;
    } else {
        fs::remove_all(work / "data");
        fs::create_directories(work);
    }

    monkey::ScriptOptions so;
    so.seed = o.seed;
    so.frames = o.frames;
    so.window = o.window;
    so.playStretches = o.playStretches;
    for (const std::string& r : o.resources) so.roots.emplace_back(r);
    so.roots.emplace_back(BLUETIDE_ASSETS_DIR);
    const std::string script = monkey::makeScript(so);
    std::ofstream(work / "monkey.jsonl", std::ios::binary) << script;

    std::vector<std::string> args = {fs::absolute(o.game).string()};
    if (!o.window) args.emplace_back("--headless");
    // In a window the host's advert stand-ins are what the clicks are for.
    if (o.window) {
        args.emplace_back("--ads");
        args.emplace_back("placeholder");
    }
    for (const std::string& a : {std::string("--frames"), std::to_string(o.frames), std::string("--seed"),
                                 std::to_string(o.seed), std::string("--data-dir"), (work / "data").string(),
                                 std::string("--input"), (work / "monkey.jsonl").string(), std::string("--report"),
                                 (work / "report.json").string()})
        args.push_back(a);
    for (const std::string& r : o.resources) {
        args.emplace_back("--resources");
        args.push_back(r);
    }
    const int status = runGame(args, work / "game.out");
    const std::string output = readText(work / "game.out");

    std::vector<std::string> faults;
    if (WIFSIGNALED(status)) faults.push_back("the game died of signal " + std::to_string(WTERMSIG(status)));
    else if (WEXITSTATUS(status) != 0) faults.push_back("the game exited with " + std::to_string(WEXITSTATUS(status)));

    json report;
    if (fs::exists(work / "report.json")) {
        try {
            report = json::parse(readText(work / "report.json"));
        } catch (const json::exception& e) {
            faults.push_back(std::string("the report is not JSON: ") + e.what());
        }
    } else {
        faults.push_back("the game wrote no report");
    }

    int refused = 0;
    const std::vector<std::string> errors = monkey::logErrors(readText(work / "data" / "bluetide.log"));
    for (const std::string& e : errors) {
        if (monkey::isRefusedInput(e)) ++refused;
        else if (faults.size() < 40) faults.push_back("error: " + e);
    }
    if (report.is_object()) {
        const long long counted = report["log"].value("error", 0LL);
        if (counted != static_cast<long long>(errors.size()))
            faults.push_back("the report counts " + std::to_string(counted) + " errors, the log file holds " +
                             std::to_string(errors.size()));
        for (const std::string& f : monkey::ledgerFaults(report)) faults.push_back(f);
    }

    // What the monkey reached, so a run that never left the start screen shows as such.
    const std::size_t lines = static_cast<std::size_t>(std::count(script.begin(), script.end(), '\n'));
    std::set<std::string> panels, choices, events;
    long long gold = 0, payouts = 0, changes = 0;
    if (report.is_object()) {
        for (const json& p : report.value("panels", json::array())) panels.insert(p.value("url", "?"));
        const json& progress = report.value("progress", json::object());
        for (const json& c : progress.value("choices", json::array()))
            choices.insert(c.value("panel", "?") + "." + c.value("choice", "?"));
        payouts = static_cast<long long>(progress.value("payouts", json::array()).size());
        gold = progress.value("gold", 0LL);
        for (const json& e : report["level"].value("timeline", json::array())) events.insert(e.value("event", "?"));
        changes = static_cast<long long>(report["economy"].value("changes", json::array()).size());
    }
    auto join = [](const std::set<std::string>& s) {
        std::string out;
        for (const auto& x : s) out += (out.empty() ? "" : " ") + x;
        return out.empty() ? std::string("-") : out;
    };
    std::cout << "monkey: seed " << o.seed << ", " << o.frames << " frames" << (o.window ? " in a window" : "")
              << ", " << lines << " input events, " << refused << " refused clicks\n"
              << "  panels opened: " << join(panels) << "\n"
              << "  result choices: " << join(choices) << "\n"
              << "  last level's events: " << join(events) << "\n"
              << "  payouts " << payouts << ", currency changes " << changes << ", gold at the end " << gold << "\n";

    if (faults.empty()) {
        if (o.work.empty()) fs::remove_all(work);
        std::cout << "monkey: no crash, no error but refused input, gold moved only by the rules\n";
        return 0;
    }
    std::cout << "monkey: " << faults.size() << " fault(s):\n";
    for (const auto& f : faults) std::cout << "  - " << f << "\n";
    std::cout << "game output (last lines):" << lastLines(output, 15) << "\n"
              << "kept in " << work.string() << " (replay: " << args[0] << (o.window ? "" : " --headless")
              << " --frames " << o.frames << " --seed " << o.seed << " --input " << (work / "monkey.jsonl").string()
              << " --data-dir NEW_FOLDER)\n";
    return 1;
}
