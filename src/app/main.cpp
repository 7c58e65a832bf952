// The knifeedge executable: reads the command line, builds the platform (the
// window, or the headless one that types a key file and dumps the screen),
// runs the dialogue on a Screen over it and turns the way the run ended into
// the exit status.
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue.h"
#include "platform/headless/dump_files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_run_status.h"
#include "platform/keys/key_script.h"
#include "screen/screen.h"

#if KNIFEEDGE_WITH_SDL
#include "app/window_loader.h"
#endif

namespace knifeedge {
namespace {

constexpr std::string_view usage_text =
    "Usage: knifeedge [--headless] [--keys FILE] [--dump DIR]\n"
    "\n"
    "Reduces Foucault knife-edge readings of a concave mirror taken with a\n"
    "Couder mask.  Without options the program opens a window.\n"
    "\n"
    "  --headless    run without a window; the keys come from the key file\n"
    "  --keys FILE   type the keys of FILE (UTF-8; a line break is Enter,\n"
    "                <Esc>, <F1>, <lt> for \"<\", ...; <shot> dumps the screen,\n"
    "                <ahead> types the next key before the program asks)\n"
    "  --dump DIR    with --headless: write the screen at each <shot> and at\n"
    "                the end to DIR (NNNN.txt, NNNN.fg.txt, NNNN.png) and the\n"
    "                tones of the run to DIR/tones.txt\n"
    "  --help        show this text\n"
    "\n"
    "Exit status: 0 at the end of the dialogue, 1 after \"Illegal function\n"
    "call\", 2 for a bad command line or key file, 3 when the keys of a\n"
    "headless run ran out.\n";

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<std::string> keys_file;
    std::optional<std::string> dump_dir;
};

// The options, or nullopt and a one-line reason.
std::optional<Options> parse_options(const std::vector<std::string_view>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        auto value_of = [&](std::optional<std::string>& slot) {
            if (slot) {
                error = std::string(a) + " is given twice";
                return false;
            }
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = std::string(a) + " needs a value";
                return false;
            }
            slot = std::string(args[++i]);
            return true;
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--keys") {
            if (!value_of(o.keys_file)) return std::nullopt;
        } else if (a == "--dump") {
            if (!value_of(o.dump_dir)) return std::nullopt;
        } else {
            error = "unknown argument \"" + std::string(a) + "\"";
            return std::nullopt;
        }
    }
    if (o.dump_dir && !o.headless && !o.help) {
        error = "--dump works only with --headless";
        return std::nullopt;
    }
    return o;
}

int fail(const std::string& message) {
    std::cerr << "knifeedge: " << message << '\n';
    return 2;
}

// The key file's items, or nullopt after a message on stderr.
std::optional<std::vector<ScriptItem>> read_key_script(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
        fail(path + ": cannot read the key file");
        return std::nullopt;
    }
    std::string error;
    auto items = parse_key_script(text.str(), path, error);
    if (!error.empty()) {
        fail(error);
        return std::nullopt;
    }
    return items;
}

int run_headless(const Options& o) {
    std::vector<ScriptItem> script;
    if (o.keys_file) {
        auto items = read_key_script(*o.keys_file);
        if (!items) return 2;
        script = std::move(*items);
    }
    std::optional<DumpFolder> dumps;
    if (o.dump_dir) {
        dumps.emplace(*o.dump_dir);
        std::string error;
        if (!dumps->prepare(error)) return fail(error);
    }
    HeadlessPlatform platform(std::move(script), std::move(dumps));
    Screen screen(platform, platform, platform);
    const int status = run_to_exit_status([&] { run_dialogue(screen); }, std::cerr);
    platform.finish(screen.frame());
    return status;
}

int run_window(const Options& o) {
    std::vector<std::string> keys;
    if (o.keys_file) {
        auto items = read_key_script(*o.keys_file);
        if (!items) return 2;
        keys = script_keys(*items);
    }
#if KNIFEEDGE_WITH_SDL
    std::string error;
    std::unique_ptr<WindowPlatform> window = load_window_platform(error);
    if (!window) return fail(error + "; run with --headless --keys FILE to go without a window");
    if (o.keys_file) window->type_first(std::move(keys));
    Screen screen(*window, *window, *window);
    return run_to_exit_status([&] { run_dialogue(screen); }, std::cerr);
#else
    (void)keys;
    return fail("this build has no window; run with --headless --keys FILE");
#endif
}

}  // namespace
}  // namespace knifeedge

int main(int argc, char** argv) {
    using namespace knifeedge;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string error;
    const auto options = parse_options(args, error);
    if (!options) {
        std::cerr << "knifeedge: " << error << " (see knifeedge --help)\n";
        return 2;
    }
    if (options->help) {
        std::cout << usage_text;
        return 0;
    }
    return options->headless ? run_headless(*options) : run_window(*options);
}
