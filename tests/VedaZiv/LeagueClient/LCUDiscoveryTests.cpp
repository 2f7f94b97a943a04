/*
 * Checks how credentials of the running client are found: from lockfile text, from lockfiles in
 * known folders, and from the arguments of running processes. The pure parsing and path rules are
 * tested on plain strings, while the discovery tests share a fixture holding a temporary folder
 * and a fake process table. Such a test first writes lockfiles or adds processes, then builds an
 * environment over both and compares the ordered result. Order and duplicate handling matter
 * throughout, since the first acceptable candidate becomes the connection. The last test reads a
 * made-up proc tree and then the real process table.
 */
#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <unistd.h>

#include "VedaZiv/LeagueClient/LCUDiscovery.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Log.h"
#include "tests/support/CountingProcessList.h"
#include "tests/support/FakeProcessList.h"
#include "tests/support/TemporaryFolder.h"

using namespace vedaziv;
using testsupport::FakeProcessList;

namespace {

// Begins with "home" because the fixture writes relative to its temporary folder and sets the home
// folder to "home" below it. The two must stay in step, or discovery looks past the files written
// here.
constexpr const char* kSupport = "home/Library/Application Support";
const std::vector<std::string> kUxArguments = {"/opt/LeagueClientUx", "--app-port=51000", "--remoting-auth-token=tok"};

// The whole literal, NUL bytes included.
template <std::size_t N>
std::string withNuls(const char (&text)[N])
{
    // N counts the terminator the compiler appends, so N - 1 keeps the written bytes alone. For
    // "x\0" N is 3 and the result has 2 bytes. Building the string from the pointer alone would
    // stop at the first NUL and lose the rest of a cmdline.
    return std::string(text, N - 1);
}

// Turns the outcome of a parse into a value that can be compared: nullopt for accepted text,
// otherwise the kind of the error. An exception of another type passes through and fails the
// calling test.
std::optional<RiotError::Kind> parseError(const std::string& text)
{
    try {
        LCULockfileParser::parse(text);
        return std::nullopt;
    } catch (const RiotError& error) {
        return error.kind();
    }
}

// Every path in the environment lies below one temporary folder, so an installation or client on
// the developer's machine cannot change the results of tests that use it.
class Discovery : public testing::Test {
protected:
    // Hands out the fixture's own process table by shared pointer, so processes a test adds are
    // seen through it. The prefix folder is merely named here; a test that needs it on disk has to
    // create it.
    LCUDiscoveryEnvironment environment() const
    {
        LCUDiscoveryEnvironment env;
        env.homeFolder = folder.path() / "home";
        env.applicationsFolder = folder.path() / "Applications";
        env.compatibilityPrefixes = {folder.path() / "home/.wine"};
        env.processes = processes;
        return env;
    }
    // The path is relative to the temporary folder, not to the home folder.
    void lockfile(const std::string& relative, const std::string& text) const { folder.write(relative, text); }
    // Keeps order and repeats, so a comparison with a list of ports checks priority and the
    // removal of duplicates at once.
    static std::vector<std::int64_t> ports(const std::vector<LCUCredentials>& list)
    {
        std::vector<std::int64_t> out;
        for (const auto& c : list)
            out.push_back(c.port);
        return out;
    }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<FakeProcessList> processes = std::make_shared<FakeProcessList>();
};

} // namespace

// The third field is the port and the last field is dropped; whatever lies between them is the
// password.
TEST(LCULockfileParser, ParsesTheLockfileForm)
{
    struct Case {
        const char* text;
        std::int64_t port;
        const char* password;
        const char* processName;
    };
    // In the second row the port is 2999 and the last colon starts "https", which leaves
    // "pa:ss:wo:rd" with its colons. Blanks and line ends are trimmed from the whole text but not
    // from a field, so "League Client " keeps its inner blank. A leading plus in the port is
    // accepted, 65535 is the highest port used, and an empty name or an empty last field does no
    // harm.
    const Case cases[] = {
        {"LeagueClient:12345:54321:abcDEF123:https", 54321, "abcDEF123", "LeagueClient"},
        {"LeagueClient:1:2999:pa:ss:wo:rd:https", 2999, "pa:ss:wo:rd", "LeagueClient"},
        {"  League Client :1:80:pw:https\n", 80, "pw", "League Client "},
        {"\tRiot Client:7:+443:x::https\r\n", 443, "x:", "Riot Client"},
        {"LeagueClient:1:65535:pw:", 65535, "pw", "LeagueClient"},
        {":1:1:pw:https", 1, "pw", ""},
    };
    for (const auto& c : cases) {
        const auto credentials = LCULockfileParser::parse(c.text);
        EXPECT_EQ(credentials, (LCUCredentials{c.port, c.password, c.processName})) << c.text;
    }
}

TEST(LCULockfileParser, RejectsMalformedText)
{
    // With four parts no field is left for the password, so at least five are needed. The port
    // rows sit on both sides of the range, 0 and 65536, and the twenty-digit one must end in the
    // same error and not wrap round to some valid number.
    const char* bad[] = {
        "LeagueClient:1:54321:https",       // four parts
        "LeagueClient:1::pw:https",         // empty port
        "LeagueClient:1:port:pw:https",     // not a number
        "LeagueClient:1:54 321:pw:https",   // blank inside
        "LeagueClient:1:-5:pw:https",       // not a port
        "LeagueClient:1:0:pw:https",
        "LeagueClient:1:65536:pw:https",
        "LeagueClient:1:99999999999999999999:pw:https",
        "LeagueClient:1:54321::https",      // empty password
        "",
        "   \n",
    };
    // Text that is wrongly accepted gives nullopt, which also differs from the expected kind and
    // fails the row.
    for (const char* text : bad)
        EXPECT_EQ(parseError(text), RiotError::Kind::invalidLockfile) << text;
}

TEST(LCULockfileParser, LeagueClientNameRule)
{
    // Two rules, both ignoring case: the name contains "leagueclient" anywhere, or it equals
    // "league of legends" as a whole. That is why "MyLEAGUECLIENTx" passes, while one trailing
    // blank is enough to refuse "League of Legends ".
    const std::pair<const char*, bool> cases[] = {
        {"LeagueClient", true}, {"leagueclientux", true}, {"MyLEAGUECLIENTx", true}, {"League of Legends", true},
        {"LEAGUE OF LEGENDS", true}, {"League of Legends ", false}, {"League", false}, {"Riot Client", false}, {"", false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(LCULockfileParser::isLeagueClientName(name), expected) << name;
        // The member must agree with the static function, as candidates are chosen by this rule.
        EXPECT_EQ((LCUCredentials{1, "p", name}.isLeagueClient()), expected) << name;
    }
}

// The header is that of HTTP Basic authentication, the base64 form of user and password joined by
// a colon. A colon inside the password must survive. The two passwords differ in length so that
// endings with one and with two padding characters are both covered.
TEST(LCUCredentials, DerivedValues)
{
    const LCUCredentials credentials{54321, "pass:word", "LeagueClient"};
    EXPECT_EQ(credentials.baseURLString(), "https://127.0.0.1:54321");
    EXPECT_EQ(credentials.authorizationHeaderValue(), "Basic cmlvdDpwYXNzOndvcmQ=");
    EXPECT_EQ((LCUCredentials{1, "ab", ""}.authorizationHeaderValue()), "Basic cmlvdDphYg==");
}

// The two kinds let a caller tell a client that is not running from a lockfile it cannot
// understand.
TEST_F(Discovery, ParseFileTellsMissingFromMalformed)
{
    EXPECT_THROW(
        {
            try {
                LCULockfileParser::parseFile(folder.path() / "missing");
            } catch (const RiotError& error) {
                EXPECT_EQ(error.kind(), RiotError::Kind::lcuNotRunning);
                // Thrown again so that EXPECT_THROW sees it. If it were swallowed here, the outer
                // check would fail even with the right kind.
                throw;
            }
        },
        RiotError);
    const auto bad = folder.write("bad", "LeagueClient:1:x:pw:https");
    try {
        LCULockfileParser::parseFile(bad);
        // Reached when no exception came; without it, a parser that accepts the bad port would
        // pass unnoticed.
        ADD_FAILURE();
    } catch (const RiotError& error) {
        EXPECT_EQ(error.kind(), RiotError::Kind::invalidLockfile);
    }
    EXPECT_EQ(LCULockfileParser::parseFile(folder.write("good", "LeagueClient:1:7:pw:https")).port, 7);
}

TEST_F(Discovery, LockfilesInPriorityOrderOnePerPort)
{
    // Each file carries its own port, so the list of ports tells which files were taken and in
    // what order. Repeated ports are there on purpose and have different passwords, which shows
    // which of the two files won.
    const std::string support = kSupport;
    // Fixed places, in their order; the Riot Client's own lockfile among them.
    lockfile("Applications/League of Legends.app/Contents/LoL/lockfile", "Riot Client:1:100:a:https");
    lockfile(support + "/Riot Games/League of Legends/lockfile", "LeagueClient:1:200:b:https");
    lockfile(support + "/League of Legends/lockfile", "LeagueClient:1:200:duplicate:https");
    // An unreadable lockfile is passed over and does not end the search: the 300 of the next place
    // is still found.
    lockfile(support + "/Riot Games/Riot Client/Config/lockfile", "broken");
    lockfile("home/.wine/drive_c/Riot Games/League of Legends/lockfile", "League of Legends:1:300:c:https");
    // Found by walking the folders: nested, a league-ish name, a hidden folder, a duplicate.
    lockfile(support + "/Riot Games/Deep/er/lockfile", "LeagueFriends:1:400:d:https");
    lockfile(support + "/Riot Games/.hidden/lockfile", "LeagueClient:1:500:e:https");
    lockfile(support + "/League of Legends/Other/lockfile", "Helper:1:600:f:https");
    // Port 100 is already taken by the Riot Client's file from a fixed place. This one is dropped
    // although its process name would rank higher, so duplicates go by place and not by name.
    lockfile(support + "/League of Legends/Again/lockfile", "LeagueClient:1:100:g:https");
    // The file name has to be exactly "lockfile"; port 700 must not turn up.
    lockfile(support + "/League of Legends/Again/lockfile.bak", "LeagueClient:1:700:h:https");

    const auto env = environment();
    const auto all = LCULockfileParser::lockfileCandidates(env);
    // The name decides the rank before the place does. 200 and 300 pass the client name rule, 400
    // has a name that merely starts with "League", and 100 and 600 are neither. So 100 comes
    // fourth although it lies in the first fixed place. 500 is absent because hidden folders are
    // not entered.
    EXPECT_EQ(ports(all), (std::vector<std::int64_t>{200, 300, 400, 100, 600}));
    EXPECT_EQ(all[0].password, "b");
    EXPECT_EQ(all[3].processName, "Riot Client");
    EXPECT_EQ(ports(LCULockfileParser::leagueClientCandidates(env)), (std::vector<std::int64_t>{200, 300}));
    EXPECT_EQ(LCULockfileParser::discoverCredentials(env), (LCUCredentials{200, "b", "LeagueClient"}));
}

// Of the processes added here, four yield credentials and the others each miss one condition, so
// the expected list also shows that a misfit does not stop the search.
TEST_F(Discovery, ProcessArgumentsOfClientInterfaceProcesses)
{
    // Puts the program name in front of the given arguments, as in a real argument list.
    const auto ux = [](std::vector<std::string> extra, std::string argv0 = "/opt/LeagueClientUx") {
        std::vector<std::string> args{std::move(argv0)};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    // Natively named, under the compatibility layer's loader (the process name, as the
    // system cuts it, names the client), and misfits.
    const std::string uxName = "LeagueClientUx.";
    // Process 10 has both arguments but is not the client. 11 to 14 are, but have a hexadecimal
    // port, an empty port, an empty token and no token. 15 repeats both arguments, and the first
    // of each counts. 16 has port 51003 again and is dropped as a duplicate. 17 has no readable
    // path and is known by its process name, 18 has no readable arguments, and 19 matches by path
    // without regard to case. 21 is a different program of the client, so 51007 is not taken.
    processes->add(10, {"/usr/bin/bash", std::vector<std::string>{"bash", "--app-port=1", "--remoting-auth-token=x"}, {}})
        .add(11, {"/usr/bin/wine64-preloader", ux({"--app-port=0x10", "--remoting-auth-token=t"}), {}, uxName})
        .add(12, {"/usr/bin/wine64-preloader", ux({"--app-port=", "--remoting-auth-token=t"}), {}, uxName})
        .add(13, {"/usr/bin/wine64-preloader", ux({"--app-port=51001", "--remoting-auth-token="}), {}, uxName})
        .add(14, {"/usr/bin/wine64-preloader", ux({"--app-port=51002"}), {}, uxName})
        .add(15, {"/usr/bin/wine64-preloader",
                  ux({"--app-port=51003", "--remoting-auth-token=first", "--app-port=1", "--remoting-auth-token=second"},
                     "C:\\Riot Games\\League of Legends\\LeagueClientUx.exe"),
                  {}, uxName})
        .add(16, {"/opt/riot/LeagueClientUx", ux({"--remoting-auth-token=again", "--app-port=51003"}), {}})
        .add(17, {std::nullopt, ux({"--app-port=51004", "--remoting-auth-token=t4"}, "LeagueClientUx.exe"), {}, uxName})
        .add(18, {"/opt/riot/LeagueClientUx", std::nullopt, {}})
        .add(19, {"/opt/riot/LEAGUECLIENTUX", ux({"--app-port=+51005", "--remoting-auth-token=t5"}, "x"), {}})
        .add(20, {"/usr/bin/wine64-preloader",
                  ux({"--app-port=51006", "--remoting-auth-token=t6"}, "/usr/bin/wine64-preloader"), {}, uxName})
        .add(21, {"/usr/bin/wine64-preloader", ux({"--app-port=51007", "--remoting-auth-token=t7"}, "wine64"), {}, "LeagueClient.e"})
        // Only its program name names the client: what the table shows without the
        // arguments does not, so its arguments are never read.
        .add(22, {"/usr/bin/wine64-preloader", ux({"--app-port=51008", "--remoting-auth-token=t8"}, "LeagueClientUx.exe"), {}, "wine64-preloade"});

    auto sinkStream = std::make_shared<std::ostringstream>();
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(*sinkStream);
    // The level is lowered around the one call, so its debug messages reach the stream as well.
    // The sink refers to the local stream and has to be detached before that goes out of scope.
    log::attachSink(sink);
    log::setLevel(spdlog::level::debug);
    const auto found = LCUProcessArgs::candidates(environment());
    log::setLevel(spdlog::level::info);
    log::detachSink(sink);

    EXPECT_EQ(found, (std::vector<LCUCredentials>{{51003, "first", "LeagueClient"},
                                                  {51004, "t4", "LeagueClient"},
                                                  {51005, "t5", "LeagueClient"},
                                                  {51006, "t6", "LeagueClient"}}));
    const std::string logged = sinkStream->str();
    EXPECT_NE(logged.find("LCU über Prozess-Argumente gefunden (Port 51003)"), std::string::npos) << logged;
    // The token grants access to the client, so the log may name the port but not the token.
    EXPECT_EQ(logged.find("first"), std::string::npos);
}

// The name is matched as a case-sensitive prefix and the first match wins: "--app-port=" gives 1,
// not 3. An argument equal to the prefix gives an empty string, which is different from nullopt
// for no match. The first list entry is searched like the others.
TEST(LCUProcessArgs, ArgumentValue)
{
    const std::vector<std::string> args = {"x", "--app-port=1", "--APP-PORT=2", "--app-port=3"};
    EXPECT_EQ(LCUProcessArgs::argumentValue("--app-port=", args), "1");
    EXPECT_EQ(LCUProcessArgs::argumentValue("--APP-PORT=", args), "2");
    EXPECT_EQ(LCUProcessArgs::argumentValue("--missing=", args), std::nullopt);
    EXPECT_EQ(LCUProcessArgs::argumentValue("x", args), "");
}

TEST_F(Discovery, ClientFoldersUnderTheCompatibilityLayer)
{
    // The client runs in its own prefix and names its install folder; a second install
    // folder is an absolute path of this system.
    const auto prefix = folder.path() / "games/league";
    // The environment entry decides where client paths lead. Here "D:\Games\LoL\" becomes
    // "dosdevices/d:/Games/LoL" below the client's own prefix, and not below the default one.
    processes->add(40, {"/usr/bin/wine64-preloader",
                        std::vector<std::string>{"C:\\Riot Games\\League of Legends\\LeagueClientUx.exe",
                                                 "--install-directory=D:\\Games\\LoL\\"},
                        {{"WINEPREFIX", prefix.string()}},
                        "LeagueClientUx."});
    // Without a WINEPREFIX entry, a path that starts with a slash can still be used as it stands.
    processes->add(41, {"/usr/bin/wine64-preloader",
                        std::vector<std::string>{"LeagueClientUx.exe", "--install-directory=" + (folder.path() / "native/LoL").string()},
                        {}, "LeagueClientUx."});
    // Below the client's prefix both the fixed folder on drive C and the named folder on drive D
    // are searched, giving 700 and 701.
    lockfile("games/league/drive_c/Riot Games/League of Legends/lockfile", "LeagueClient:1:700:p:https");
    lockfile("games/league/dosdevices/d:/Games/LoL/lockfile", "LeagueClient:1:701:q:https");
    lockfile("native/LoL/lockfile", "LeagueClient:1:702:r:https");
    lockfile("home/.wine/drive_c/Riot Games/League of Legends/lockfile", "LeagueClient:1:703:s:https");
    // A relative "C:" folder in the working directory is never read.
    EXPECT_EQ(ports(LCULockfileParser::lockfileCandidates(environment())), (std::vector<std::int64_t>{703, 700, 701, 702}));
}

// The order is the reverse of the lockfile search, where the default prefix comes before the
// folders of running clients.
TEST_F(Discovery, InstallFoldersOfTheRunningClientsComeFirst)
{
    const auto prefix = folder.path() / "games/league";
    const auto fixedFolder = [](const std::filesystem::path& prefix) {
        return prefix / "drive_c/Riot Games/League of Legends";
    };
    // Only folders that exist are returned, so each expected one has to be made first. "gone" is
    // left out on purpose.
    for (const auto& made : {prefix / "dosdevices/d:/Games/LoL", folder.path() / "native/LoL", fixedFolder(prefix),
                             fixedFolder(folder.path() / "home/.wine")})
        std::filesystem::create_directories(made);

    // Nothing runs: the fixed folder of the default prefix.
    EXPECT_EQ(lcu::installFolders(environment()), std::vector{fixedFolder(folder.path() / "home/.wine")});

    // The folders the clients name (a client path in the client's own prefix, an absolute
    // one as it is, a missing one not at all), then the fixed folder of every prefix.
    processes->add(40, {"/usr/bin/wine64-preloader",
                        std::vector<std::string>{"LeagueClientUx.exe", "--install-directory=D:\\Games\\LoL\\"},
                        {{"WINEPREFIX", prefix.string()}}, "LeagueClientUx."});
    processes->add(41, {"/usr/bin/wine64-preloader",
                        std::vector<std::string>{"LeagueClientUx.exe", "--install-directory=" + (folder.path() / "gone").string()},
                        {}, "LeagueClientUx."});
    // The trailing slash must vanish from the result: as filesystem paths "native/LoL/" and
    // "native/LoL" compare unequal, and the same folder could then be listed twice.
    processes->add(42, {"/usr/bin/wine64-preloader",
                        std::vector<std::string>{"LeagueClientUx.exe", "--install-directory=" + (folder.path() / "native/LoL/").string()},
                        {}, "LeagueClientUx."});
    // Names the very folder that is also the fixed one of this prefix; it may appear once only.
    processes->add(43, {"/usr/bin/wine64-preloader",
                        std::vector<std::string>{"LeagueClientUx.exe", "--install-directory=C:\\Riot Games\\League of Legends"},
                        {{"WINEPREFIX", prefix.string()}}, "LeagueClientUx."});
    EXPECT_EQ(lcu::installFolders(environment()),
              (std::vector{prefix / "dosdevices/d:/Games/LoL", folder.path() / "native/LoL", fixedFolder(prefix),
                           fixedFolder(folder.path() / "home/.wine")}));

    // No prefix and no client: no installation.
    LCUDiscoveryEnvironment bare;
    // The folder below "home/.wine" exists by now, but the environment lists no prefix. Prefixes
    // are therefore not guessed from the home folder.
    bare.homeFolder = folder.path() / "home";
    EXPECT_TRUE(lcu::installFolders(bare).empty());
}

TEST(LCUCompatibilityPaths, ClientPathsInAPrefix)
{
    // Drive C maps to "drive_c" and any other drive to "dosdevices" with a lower-case letter.
    // Backslashes become slashes and a trailing one is kept. A path from the root is returned
    // unchanged, and a relative or empty one gives nothing, since it could only be resolved
    // against the working directory.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"C:/Riot Games/League of Legends", "/p/drive_c/Riot Games/League of Legends"},
        {"c:\\Riot Games\\League of Legends\\", "/p/drive_c/Riot Games/League of Legends/"},
        {"D:\\Games", "/p/dosdevices/d:/Games"},
        {"C:", "/p/drive_c"},
        {"/opt/lol", "/opt/lol"},
        {"Riot Games", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [clientPath, expected] : cases) {
        const auto path = lcu::pathInPrefix("/p", clientPath);
        // Compared as text, so that the trailing slash of the second row is checked too.
        EXPECT_EQ(path ? std::optional<std::string>(path->string()) : std::nullopt, expected) << clientPath;
    }
}

// Merging and choosing follow different rules. In the merged list the lockfile wins port 800 with
// its password "riot", and the process with the same port is dropped. Discovery does not pick from
// that list: it finds no client lockfile, asks the processes and gets port 800 with the token
// "same". Choosing from the merged list would have led to 801.
TEST_F(Discovery, MergingAndThePreferredCandidate)
{
    // Only the Riot Client's lockfile: discovery falls through to the process arguments.
    lockfile("home/.wine/drive_c/Riot Games/League of Legends/lockfile", "Riot Client:1:800:riot:https");
    processes->add(50, {"/opt/LeagueClientUx", std::vector<std::string>{"LeagueClientUx", "--app-port=800", "--remoting-auth-token=same"}, {}})
        .add(51, {"/opt/LeagueClientUx", std::vector<std::string>{"LeagueClientUx", "--app-port=801", "--remoting-auth-token=new"}, {}});
    const auto env = environment();
    EXPECT_TRUE(LCULockfileParser::leagueClientCandidates(env).empty());
    EXPECT_EQ(LCULockfileParser::allCandidates(env),
              (std::vector<LCUCredentials>{{800, "riot", "Riot Client"}, {801, "new", "LeagueClient"}}));
    EXPECT_EQ(LCULockfileParser::discoverCredentials(env), (LCUCredentials{800, "same", "LeagueClient"}));
}

// Listing the table and reading arguments touch every process of the system, so each entry point
// may list once and has to sort out the clients by path and process name before it reads
// arguments.
TEST_F(Discovery, EachLookListsTheTableOnceAndReadsTheArgumentsOfTheClientsProcessesOnly)
{
    // A desktop's processes among two client interface processes: one under the
    // compatibility layer's loader (told by its process name), one native (by its path).
    processes->add(10, {"/usr/bin/bash", std::vector<std::string>{"bash", "-l"}, {}, "bash"})
        .add(11, {"/usr/bin/wine64-preloader",
                  std::vector<std::string>{"C:\\Riot Games\\League of Legends\\LeagueClientUx.exe", "--app-port=51000",
                                           "--remoting-auth-token=a"},
                  {}, "LeagueClientUx."})
        .add(12, {"/usr/lib/firefox/firefox", std::vector<std::string>{"firefox", "--app-port=1"}, {}, "firefox"})
        .add(13, {"/opt/riot/LeagueClientUx",
                  std::vector<std::string>{"/opt/riot/LeagueClientUx", "--app-port=51001", "--remoting-auth-token=b"}, {},
                  "LeagueClientUx"})
        .add(14, {"/usr/bin/less", std::vector<std::string>{"less", "LeagueClientUx.log"}, {}, "less"})
        .add(15, {"/usr/bin/wine64-preloader", std::vector<std::string>{"C:\\windows\\system32\\services.exe"}, {},
                  "services.exe"});
    // Passes on to the fixture's table and records what was asked, so the results stay those of
    // the fake processes.
    auto counting = std::make_shared<testsupport::CountingProcessList>(processes);
    auto env = environment();
    env.processes = counting;

    const std::vector<LCUCredentials> fromArguments{{51000, "a", "LeagueClient"}, {51001, "b", "LeagueClient"}};
    // The check is wrapped in a function so that one loop can run entry points with different
    // result types.
    struct Row {
        const char* what;
        std::function<void()> look;
    };
    // No lockfile or install folder exists, so the lockfile and folder rows come back empty. They
    // still have to read the clients' arguments, because an install folder could be named there.
    const std::vector<Row> rows{
        {"allCandidates", [&] { EXPECT_EQ(LCULockfileParser::allCandidates(env), fromArguments); }},
        {"discoverCredentials", [&] { EXPECT_EQ(LCULockfileParser::discoverCredentials(env), fromArguments.front()); }},
        {"lockfileCandidates", [&] { EXPECT_TRUE(LCULockfileParser::lockfileCandidates(env).empty()); }},
        {"leagueClientCandidates", [&] { EXPECT_TRUE(LCULockfileParser::leagueClientCandidates(env).empty()); }},
        {"candidates", [&] { EXPECT_EQ(LCUProcessArgs::candidates(env), fromArguments); }},
        {"installFolders", [&] { EXPECT_TRUE(lcu::installFolders(env).empty()); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Without the reset the counts of the previous row would be added to this one.
        counting->reset();
        row.look();
        EXPECT_EQ(counting->listings(), 1);
        // Process 12 has a port argument and 14 mentions the client in its arguments; neither may
        // be read, as path and process name do not match. Being a set, this does not limit how
        // often 11 and 13 are read.
        EXPECT_EQ(counting->argumentsRead(), (std::set<std::int32_t>{11, 13}));
    }
}

// An empty list is a normal answer for the candidates, whereas asking for one set of credentials
// has to fail.
TEST_F(Discovery, NothingFound)
{
    const auto env = environment();
    EXPECT_TRUE(LCULockfileParser::allCandidates(env).empty());
    try {
        LCULockfileParser::discoverCredentials(env);
        ADD_FAILURE();
    } catch (const RiotError& error) {
        EXPECT_EQ(error.kind(), RiotError::Kind::lcuNotRunning);
    }
}

// The root of the tree is a constructor argument, which lets the reader run on files written here.
TEST(ProcFsProcessList, ReadsAProcTree)
{
    testsupport::TemporaryFolder proc;
    // Each argument ends in a NUL. Two in a row stand for an empty argument, which is kept so that
    // later ones do not move, while the last NUL adds none: four arguments in all.
    proc.write("42/cmdline", withNuls("C:\\LoL\\LeagueClientUx.exe\0--app-port=5\0\0--x\0"));
    // The longer WINEPREFIXX is there because a name has to match up to the equals sign.
    proc.write("42/environ", withNuls("HOME=/h\0WINEPREFIX=/games/lol\0WINEPREFIXX=no\0"));
    // The target need not exist, as the link is read and not followed.
    std::filesystem::create_symlink("/usr/bin/wine64-preloader", proc.path() / "42/exe");
    proc.write("42/comm", "LeagueClientUx.\n");
    // An empty cmdline counts as no arguments at all, so the result is nullopt and not an empty
    // list.
    proc.write("7/cmdline", "");
    proc.write("self/cmdline", "x");
    proc.write("0/cmdline", "x");

    const ProcFsProcessList list(proc.path());
    // Sorted as numbers, since as text "42" would come before "7". "self" and 0 are not process
    // ids and are left out.
    EXPECT_EQ(list.processIds(), (std::vector<std::int32_t>{7, 42}));
    EXPECT_EQ(list.executablePath(42), "/usr/bin/wine64-preloader");
    EXPECT_EQ(list.executablePath(7), std::nullopt);
    EXPECT_EQ(list.processName(42), "LeagueClientUx.");
    EXPECT_EQ(list.processName(7), std::nullopt);
    EXPECT_EQ(list.arguments(42), (std::vector<std::string>{"C:\\LoL\\LeagueClientUx.exe", "--app-port=5", "", "--x"}));
    EXPECT_EQ(list.arguments(7), std::nullopt);
    EXPECT_EQ(list.environmentValue(42, "WINEPREFIX"), "/games/lol");
    EXPECT_EQ(list.environmentValue(42, "PATH"), std::nullopt);

    // The machine's own table holds this process, with its arguments.
    const auto& system = *ProcessList::system();
    const auto ids = system.processIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<std::int32_t>(::getpid())), ids.end());
    const auto own = system.arguments(::getpid());
    // Stops the test here, because the next line takes the first element.
    ASSERT_TRUE(own && !own->empty());
    // Relies on the test program being called by a path that contains this name; a renamed test
    // target has to be changed here too.
    EXPECT_NE(own->front().find("vedaziv_tests"), std::string::npos);
}
