// The language of the screens, chosen on the command line or in the
// environment: German stays as it was with and without --language de;
// English shows every screen of the guide's sessions, and of a session
// through every message, with its texts in place of the German ones and
// the same numbers; an unknown language is refused; a session file is the
// same in either language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/guide_files.h"
#include "e2e/session.h"
#include "texts/screen_pairs.h"

namespace knifeedge::e2e {
namespace {

namespace fs = std::filesystem;

// Every screen and message the guide's sessions leave out: a focal length
// out of range, a line that is not a number, a wrong menu key, the table,
// the curve and the magnification under it, new readings under the curve,
// new parameters and the end.
constexpr std::string_view every_message = R"(<shot>x
<shot>200
100
<shot>1200
<shot>4
<shot>-1
<shot>


12abc
<shot>
<shot>0
0.1
0.2
0.4
2
9<shot>1<shot>k2<shot>k<shot>0
3<shot>0
0.1
0.2
0.3
<shot>
4150
1200
2.5
0
<shot>
75
0
0.1

<shot>5)";

struct KeyFile {
    std::string name;
    std::string keys;
};

std::vector<KeyFile> key_files() {
    std::vector<KeyFile> files;
    for (const auto& entry : fs::directory_iterator(guide::repository() / "docs" / "sessions"))
        if (entry.path().extension() == ".keys")
            files.push_back({entry.path().filename().string(), testing::contents(entry.path())});
    files.push_back({"every message", std::string(every_message)});
    return files;
}

// Standard error without the session's own folder, which names the key file.
std::string errors_of(const Session& s) {
    std::string text = s.stderr_text;
    const std::string folder = s.dir.string();
    for (std::size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
    return text;
}

void expect_same_run(const Session& a, const Session& b, const std::string& name) {
    EXPECT_EQ(a.exit_status, b.exit_status) << name;
    EXPECT_EQ(a.tones, b.tones) << name;
    ASSERT_EQ(a.dumps.size(), b.dumps.size()) << name;
}

TEST(Language, GermanIsTheDefaultAndTheSameWithLanguageDe) {
    for (const KeyFile& file : key_files()) {
        const Session plain = run_session(file.keys);
        const Session german = run_session(file.keys, {"--language", "de"});
        expect_same_run(plain, german, file.name);
        EXPECT_EQ(errors_of(plain), errors_of(german));
        for (std::size_t i = 0; i < plain.dumps.size(); ++i) {
            for (const auto& [a, b] : {std::pair{plain.dumps[i].text_path, german.dumps[i].text_path},
                                       std::pair{plain.dumps[i].png_path, german.dumps[i].png_path}})
                EXPECT_TRUE(testing::contents(a) == testing::contents(b)) << file.name << ": " << b;
            EXPECT_EQ(plain.dumps[i].colours, german.dumps[i].colours) << file.name;
        }
    }
}

TEST(Language, EveryScreenInEnglishHasItsTextsWhereTheGermanOnesStand) {
    for (const KeyFile& file : key_files()) {
        const Session german = run_session(file.keys);
        const Session english = run_session(file.keys, {"--language", "en"});
        expect_same_run(german, english, file.name);
        for (std::size_t i = 0; i < german.dumps.size(); ++i)
            expect_same_screen_in_english(german.dumps[i], english.dumps[i],
                                          file.name + ", screen " + std::to_string(i + 1));
    }
}

// Sets the variable for the test's lifetime.
struct LanguageVariable {
    explicit LanguageVariable(const char* value) { setenv("KNIFEEDGE_LANGUAGE", value, 1); }
    ~LanguageVariable() { unsetenv("KNIFEEDGE_LANGUAGE"); }
};

TEST(Language, TheEnvironmentGivesTheDefaultAndTheOptionWins) {
    const LanguageVariable english("en");
    const Session by_environment = run_session("<shot>");
    ASSERT_FALSE(by_environment.dumps.empty()) << by_environment.report();
    EXPECT_TRUE(screen_contains(by_environment.dumps[0], "P  R  O  G  R  A  M "));
    EXPECT_FALSE(by_environment.dumps[0].find_row("Objektivspiegeln"));

    const Session by_option = run_session("<shot>", {"--language", "de"});
    ASSERT_FALSE(by_option.dumps.empty()) << by_option.report();
    EXPECT_TRUE(screen_contains(by_option.dumps[0], "von ohlen Objektivspiegeln,"));
}

TEST(Language, AVariableSetButEmptyIsAsIfItWereNotSet) {
    const LanguageVariable empty("");
    const Session session = run_session("<shot>");
    ASSERT_FALSE(session.dumps.empty()) << session.report();
    EXPECT_TRUE(screen_contains(session.dumps[0], "von ohlen Objektivspiegeln,"));
}

TEST(Language, AnUnknownLanguageIsOneLineNamingTheChoicesAndStatus2) {
    const std::vector<std::vector<std::string>> commands = {
        {"--language", "fr", "--headless", "--keys", "/dev/null"},
        {"--language", "EN"},
        {"--language", ""},
    };
    for (const auto& args : commands) {
        const testing::TempFolder folder;
        std::string out, err;
        EXPECT_EQ(run_binary(args, folder.path(), out, err), 2) << args[1];
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        if (!args[1].empty()) EXPECT_NE(err.find("de (German) or en (English)"), std::string::npos) << err;
    }
    const LanguageVariable unknown("fr");
    const testing::TempFolder folder;
    std::string out, err;
    EXPECT_EQ(run_binary({"--headless", "--keys", "/dev/null"}, folder.path(), out, err), 2);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("KNIFEEDGE_LANGUAGE"), std::string::npos) << err;
}

TEST(Language, TheHelpAndTheManualPageSayHowToChoose) {
    const testing::TempFolder folder;
    std::string out, err;
    ASSERT_EQ(run_binary({"--help"}, folder.path(), out, err), 0) << err;
    for (const char* needle : {"--language de|en", "KNIFEEDGE_LANGUAGE"}) EXPECT_NE(out.find(needle), std::string::npos) << needle;
    const std::string manual = testing::contents(guide::repository() / "data" / "knifeedge.1.in");
    for (const char* needle : {"\\-\\-language", ".B KNIFEEDGE_LANGUAGE"})
        EXPECT_NE(manual.find(needle), std::string::npos) << needle;
}

TEST(Language, ASessionFileIsTheSameInEitherLanguage) {
    const testing::TempFolder folder;
    const std::string keys(every_message);
    std::vector<std::string> files;
    for (const char* language : {"de", "en"}) {
        const fs::path session = folder.path() / (std::string(language) + ".keys");
        const Session run = run_session(keys, {"--language", language, "--session", session.string()});
        EXPECT_EQ(run.exit_status, 0) << run.report();
        files.push_back(testing::contents(session));
    }
    EXPECT_FALSE(files[0].empty());
    EXPECT_EQ(files[0], files[1]);
}

}  // namespace
}  // namespace knifeedge::e2e
