// The knifeedge executable: reads the command line, builds the platform (the
// window, or the headless one that types a key file and dumps the screen),
// keeps the keys the run takes in its session file and the results of its
// reductions as CSV, runs the dialogue on a Screen over it and turns the way
// the run ended into the exit status.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/language_choice.h"
#include "app/option_value.h"
#include "app/read_images_command.h"
#include "app/report_command.h"
#include "app/simulate_command.h"
#include "app/results_files.h"
#include "app/session_setup.h"
#include "app/sessions_list.h"
#include "app/standard_streams.h"
#include "dialogue/dialogue.h"
#include "platform/headless/dump_files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_run_status.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_writer.h"
#include "platform/keys/session_recorder.h"
#include "platform/keys/session_work.h"
#include "screen/screen.h"

#if KNIFEEDGE_WITH_SDL
#include "app/problem_lines.h"
#include "app/window_loader.h"
#endif

namespace knifeedge {
namespace {

constexpr std::string_view usage_head =
    "Usage: knifeedge [--headless] [--keys FILE] [--dump DIR] [--log FILE]\n"
    "                 [--no-session | --session FILE] [--resume [FILE]]\n"
    "                 [--language de|en] [--fixed-source]\n"
    "       knifeedge report [--json | --html | -o FILE.html] [--drop FILE:TEST]\n"
    "                        [FILES]   (knifeedge report --help tells more)\n"
    "       knifeedge read-images [OPTIONS] PICTURES  (read-images --help)\n"
    "       knifeedge simulate [--test N | --sitting N] VIEW [OPTIONS] FILE\n"
    "       knifeedge --sessions | --version | --help\n"
    "\n"
    "Reduces Foucault knife-edge readings of a concave mirror taken with a\n"
    "Couder mask.  Without options the program opens a window.\n"
    "\n"
    "  --headless    run without a window; the keys come from the key file\n"
    "  --keys FILE   type the keys of FILE (UTF-8 text of at most 1 MiB; a line\n"
    "                break is Enter; <lt> types \"<\"; <shot> dumps the screen,\n"
    "                <ahead> types the next key before the program asks)\n"
    "  --dump DIR    with --headless: write the screen at each <shot> and at\n"
    "                the end to DIR (NNNN.txt, NNNN.fg.txt, NNNN.png) and the\n"
    "                tones of the run to DIR/tones.txt\n"
    "  --log FILE    append the results of every reduction to FILE as CSV\n"
    "                rows (a header row first when FILE is new or empty)\n"
    "  --no-session  keep no session file of this run\n"
    "  --session FILE\n"
    "                keep the keys of this run in FILE, a file that must not\n"
    "                exist yet (also with --headless, which otherwise keeps\n"
    "                none)\n"
    "  --resume [FILE]\n"
    "                replay the newest session file that holds work, or FILE,\n"
    "                in the window, then the keyboard takes over; a session\n"
    "                ended with choice 5 resumes at the main menu\n"
    "  --sessions    list the kept sessions, newest first: file, start time,\n"
    "                mirror and how far each got\n"
    "  --version     show the program's version\n"
    "  --language de|en\n"
    "                the language of the screens: de German (the default) or\n"
    "                en English; without it KNIFEEDGE_LANGUAGE names it.  A\n"
    "                session file holds keys only and replays in either one\n"
    "  --fixed-source\n"
    "                the readings come from a tester whose light source stands\n"
    "                fixed at the centre of curvature: each is converted to the\n"
    "                moving source's reading of its zone before the reduction.\n"
    "                The session file begins with <FixedSource>, and --keys and\n"
    "                --resume of such a file convert its readings the same way\n"
    "  --help        show this text\n"
    "\n"
    "report: RMS, Strehl, averaged sets and every test over time of each mirror\n"
    "in results FILES (CSV of sessions or --log); with none, every results\n"
    "file in the sessions folder.  Text on standard output, --json as JSON,\n"
    "-o FILE.html as a page; --drop FILE:TEST leaves a set out of its average.\n"
    "\n"
    "read-images: each zone's reading and its standard error from pictures of\n"
    "the knife-edge shadow, one at each knife position; --keys FILE writes them\n"
    "as the key lines of the reading prompts.\n"
    "simulate: a test or a sitting of a results FILE as the Foucault tester,\n"
    "the Ronchi grating or the star shows it; knifeedge simulate --help tells\n"
    "its views and options.\n"
    "\n"
    "Sessions: every key the window takes is written at once to a new key\n"
    "file, $XDG_DATA_HOME/knifeedge/sessions/YYYY-MM-DD_HHMMSS.keys (without\n"
    "XDG_DATA_HOME: ~/.local/share/knifeedge/sessions/), so that nothing\n"
    "typed is lost; a run that ends before a value was typed keeps none.\n"
    "The results of its reductions go beside it, as CSV rows in the file of\n"
    "the same name with .csv for .keys.  --keys replays such a file; --resume\n"
    "takes it up again and keeps the replayed and the new keys in a new file.\n"
    "\n"
    "Exit status: 0 at the end of the dialogue, 1 after \"Illegal function\n"
    "call\", 2 for a bad command line, key file or session file to resume, 3\n"
    "when the keys of a headless run ran out.\n";

// The key names of key files, in any case, wrapped like the lines above.
std::string usage_text() {
    // The names are taken from key_names() at run time, so this part of the help follows the list
    // of keys without an edit here.
    std::string text(usage_head);
    text += "\nKey names in a key file (in any case):\n";
    std::string line = " ";
    for (const std::string_view name : key_names()) {
        const std::string item = " <" + std::string(name) + ">";
        // The width is tested before the item is added, so a full line is flushed first and the
        // item opens the next one. The last line never meets this test and is appended after the
        // loop. The starting space and the item's own space give a two-space indent.
        if (line.size() + item.size() > 76) {
            text += line + "\n";
            line = " ";
        }
        line += item;
    }
    return text + line + "\n";
}

// An empty optional means that the option was not given, which is different from an option given
// with some value.
struct Options {
    bool help = false;
    bool version = false;
    bool sessions = false;
    bool headless = false;
    std::optional<std::string> keys_file;
    std::optional<std::string> dump_dir;
    std::optional<std::string> log_file;
    bool no_session = false;
    std::optional<std::string> session_file;
    bool resume = false;
    std::optional<std::string> resume_file;
    std::optional<std::string> language;
    bool fixed_source = false;
    // This can be null after parsing, but only when help, version or sessions is set; main answers
    // those three before it reaches a run that dereferences it.
    const Texts* texts = &german_texts;
};

// The options, or nullopt and a one-line reason.
std::optional<Options> parse_options(const std::vector<std::string_view>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // One helper serves every option that must have a value. A false result ends the parsing
        // at once, with the reason already left in `error` for main to print.
        auto value_of = [&](std::optional<std::string>& slot) { return take_option_value(args, i, slot, error); };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--sessions") {
            o.sessions = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--keys") {
            if (!value_of(o.keys_file)) return std::nullopt;
        } else if (a == "--dump") {
            if (!value_of(o.dump_dir)) return std::nullopt;
        } else if (a == "--log") {
            if (!value_of(o.log_file)) return std::nullopt;
        } else if (a == "--language") {
            if (!value_of(o.language)) return std::nullopt;
        } else if (a == "--fixed-source") {
            o.fixed_source = true;
        } else if (a == "--no-session") {
            o.no_session = true;
        } else if (a == "--session") {
            if (!value_of(o.session_file)) return std::nullopt;
        } else if (a == "--resume") {
            // A second --resume is refused outright, so it can never be unclear which of two files
            // is meant.
            if (o.resume) {
                error = "--resume is given twice";
                return std::nullopt;
            }
            // The next argument counts as the file unless it is empty or begins with '-'. In
            // "--resume a.keys --log b.csv" a.keys is taken; in "--resume --log b.csv" no file is,
            // and --log is read in the next round. The ++i keeps the loop from meeting the file
            // again as an unknown argument.
            o.resume = true;
            // The file is optional: the newest session without one.
            if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
                o.resume_file = std::string(args[++i]);
        } else {
            error = "unknown argument \"" + std::string(a) + "\"";
            return std::nullopt;
        }
    }
    // Combinations are checked after the loop because the options may come in any order: "--dump
    // out --headless" is as good as the reverse. With --help the test is passed over, so the help
    // still appears.
    if (o.dump_dir && !o.headless && !o.help) {
        error = "--dump works only with --headless";
        return std::nullopt;
    }
    if (o.no_session && o.session_file) {
        error = "--no-session and --session exclude each other";
        return std::nullopt;
    }
    // --resume supplies the first keys itself, so a key file beside it would be a second source
    // for the same slot in run_window.
    if (o.resume && (o.headless || o.keys_file) && !o.help) {
        error = "--resume works only in the window and without --keys";
        return std::nullopt;
    }
    // Only the screens need a language: --help, --version and --sessions
    // show none and work whatever the language names.
    o.texts = chosen_texts(o.language, std::getenv("KNIFEEDGE_LANGUAGE"), error);
    // `error` may hold text even though options are returned, so a caller should judge by the
    // optional and not by the message.
    if (!o.texts && !o.help && !o.version && !o.sessions) return std::nullopt;
    return o;
}

// Returning the status for a bad command line or file lets a caller print and leave in one
// statement: return fail(...).
int fail(const std::string& message) {
    standard_error() << "knifeedge: " << message << '\n';
    return 2;
}

// The key file's items, or nullopt after a message on stderr.
std::optional<ScriptItems> read_key_script(const std::string& path) {
    // The message is printed here, so callers return 2 on nullopt without a message of their own.
    std::string error;
    auto items = read_key_file(path, error);
    if (!items) fail(error);
    return items;
}

// The dialogue's and the session file's side of the light source.
LightSourceOfSession light_source_of(bool fixed) {
    // The flag is captured by value, because the returned function is called after this parameter
    // is gone.
    return [fixed] { return fixed ? LightSource::fixed : LightSource::moving; };
}
std::function<std::string()> first_record_of(bool fixed) {
    // A moving source yields an empty record, so only a fixed source gives a first record with
    // content.
    return [fixed] { return fixed ? fixed_source_record() : std::string(); };
}

// Types a key file into the dialogue without a window. All that can fail over the user's files,
// reading the script and preparing the dump folder, comes before the dialogue starts and returns
// 2.
int run_headless(const Options& o) {
    if (!o.keys_file) return fail("--headless needs --keys FILE: a run without a window types its keys from a file");
    auto items = read_key_script(*o.keys_file);
    if (!items) return 2;
    ScriptItems script = std::move(*items);
    // A session file of a fixed-source tester says so itself.
    const bool fixed = o.fixed_source || script.fixed_source();
    std::optional<DumpFolder> dumps;
    if (o.dump_dir) {
        // The folder is prepared before any key is typed, so an unusable one stops the run early
        // rather than at the first dump.
        dumps.emplace(*o.dump_dir);
        std::string error;
        if (!dumps->prepare(error)) return fail(error);
    }
    // The script is moved away here, so its light source had to be read beforehand; after this
    // line `script` must not be asked again.
    HeadlessPlatform platform(std::move(script), std::move(dumps));
    SessionFile session = session_file_for(o.no_session, o.session_file, false, standard_error());
    // The order of these locals matters. The gate refers to the session and the key source to the
    // gate, each by reference, so each is declared after what it uses and destroyed before it.
    WorkGate kept([&](std::string_view record) { session.record(record); });
    // Keys reach the screen through this recorder and not straight from the platform. A record
    // goes from here to the gate and from the gate to the session file.
    RecordingKeySource keys(platform, [&](std::string_view record) { kept.record(record); }, first_record_of(fixed));
    Screen screen(platform, keys, platform);
    // The results get the same light source as the dialogue and the session record. All three
    // derive from the one `fixed` flag and would contradict each other if one were set separately.
    ResultsFiles results(standard_error(), fixed ? LightSource::fixed : LightSource::moving);
    const ReductionListener listener = results_listener(results, o.log_file, 0, session);
    // The status is kept rather than returned at once, because the final screen and the message
    // about missing keys still have to follow.
    const int status = run_to_exit_status(
        [&] { run_dialogue(screen, listener, *o.texts, light_source_of(fixed)); }, standard_error());
    // This runs for every status that comes back, so the last frame is handed over also when the
    // dialogue ended early.
    platform.finish(screen.frame());
    // Status 3 means that the keys ran out before the dialogue ended; the message names the key
    // file so that the user knows which one to extend.
    if (status == 3) standard_error() << "knifeedge: " << *o.keys_file << ": " << platform.out_of_keys_message() << '\n';
    return status;
}

// Runs the dialogue in the window, with any keys of a key file or an earlier session typed first.
// Keys, light source and earlier results are settled before the window is loaded, so a bad file is
// reported without opening one.
int run_window(const Options& o) {
    ScriptItems first_keys;
    if (o.keys_file) {
        auto items = read_key_script(*o.keys_file);
        if (!items) return 2;
        first_keys = std::move(*items);
    }
    // The results of a resumed session's replayed tests are in the mirror's
    // log already, from the run that took them.
    int replayed_tests = 0;
    // Stays empty unless a session is resumed; then it names the CSV file beside that session.
    std::optional<std::filesystem::path> earlier_results;
    bool fixed = o.fixed_source || first_keys.fixed_source();
    // parse_options refuses --resume together with --keys, so `first_keys` is still empty here and
    // nothing is overwritten.
    if (o.resume) {
        auto resumed = session_to_resume(o.resume_file, standard_error());
        if (!resumed) return 2;
        // A session is taken up with the tester it was taken with.
        fixed = resumed->keys.fixed_source();
        // The two mismatches differ. A fixed-source session resumed without --fixed-source simply
        // stays fixed, but a moving-source session with --fixed-source is refused with status 2,
        // since its replayed readings would otherwise be converted although they need no
        // conversion.
        if (o.fixed_source && !fixed)
            return fail(resumed->file.string() +
                        ": its readings come from a moving source; --fixed-source cannot take it up");
        // Only the keys are moved out, after their light source was read; the count and the file
        // name in `resumed` remain usable below.
        first_keys = std::move(resumed->keys);
        replayed_tests = resumed->reductions;
        earlier_results = results_file_beside(resumed->file);
    }
#if KNIFEEDGE_WITH_SDL
    std::string error;
    // The window is declared before everything that refers to it, so it is destroyed last, after
    // the screen, the recorder and the problem lines.
    std::unique_ptr<WindowPlatform> window = load_window_platform(error);
    if (!window) return fail(error + "; run with --headless --keys FILE to go without a window");
    // The keys are queued before the dialogue exists, so they are in place when it first asks for
    // one. An ordinary run without a key file passes an empty list.
    window->type_first(std::move(first_keys));
    // Session and results report through this object, which has both standard error and the
    // window's own message call at hand, as a user at the window may not see the terminal.
    ProblemLines problems(standard_error(), [&](std::string_view words) { window->show_problem(words); });
    // The replayed keys are kept as well: one file holds the whole session.
    SessionFile session = session_file_for(o.no_session, o.session_file, true, problems);
    WorkGate kept([&](std::string_view record) { session.record(record); });
    // The recorder sits between window and screen, so replayed keys and those from the keyboard
    // take the same way into the session file.
    RecordingKeySource keys(*window, [&](std::string_view record) { kept.record(record); }, first_record_of(fixed));
    Screen screen(*window, keys, *window);
    ResultsFiles results(problems, fixed ? LightSource::fixed : LightSource::moving);
    const ReductionListener listener =
        results_listener(results, o.log_file, replayed_tests, session, earlier_results);
    return run_to_exit_status([&] { run_dialogue(screen, listener, *o.texts, light_source_of(fixed)); },
                              standard_error());
#else
    (void)first_keys;
    (void)fixed;
    (void)replayed_tests;
    (void)earlier_results;
    // The key file or session has already been read by now, so a fault in it is reported in place
    // of this message.
    return fail("this build has no window; run with --headless --keys FILE");
#endif
}

}  // namespace
}  // namespace knifeedge

int main(int argc, char** argv) {
    using namespace knifeedge;
    // The views point into argv, which lasts as long as the program, so no copy is needed. The
    // program's name is left out.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    // A subcommand is recognised only as the first argument and gets the rest unparsed. In
    // "knifeedge --headless report" the word reaches parse_options and is refused as an unknown
    // argument.
    if (!args.empty() && args.front() == "report")
        return run_report_command({args.begin() + 1, args.end()}, standard_output(), standard_error());
    if (!args.empty() && args.front() == "read-images")
        return run_read_images_command({args.begin() + 1, args.end()}, standard_output(), standard_error());
    if (!args.empty() && args.front() == "simulate")
        return run_simulate_command({args.begin() + 1, args.end()}, standard_output(), standard_error());
    std::string error;
    const auto options = parse_options(args, error);
    // parse_options only fills in the reason; it is printed here with the hint at --help, which
    // fail() would not add.
    if (!options) {
        standard_error() << "knifeedge: " << error << " (see knifeedge --help)\n";
        return 2;
    }
    // The order settles what happens when several are given: help before version, version before
    // the list of sessions, and each of them before a run.
    if (options->help) {
        const std::string text = usage_text();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (options->version) {
        standard_output() << "knifeedge " << KNIFEEDGE_VERSION << '\n'
                          << "Copyright (c) The knifeedge authors; licence " << KNIFEEDGE_LICENSE_ID
                          << " (see LICENSE and THIRD-PARTY-NOTICES among the program's documents)\n";
        return 0;
    }
    if (options->sessions) return list_sessions(standard_output(), standard_error());
    // By now `texts` is not null, as a failed choice of language passes parsing only with one of
    // the three options answered above.
    return options->headless ? run_headless(*options) : run_window(*options);
}
