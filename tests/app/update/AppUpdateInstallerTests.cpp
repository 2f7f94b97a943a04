/*
 * Runs AppUpdateInstaller on real archives, folders and processes, and checks above all that a
 * failed update leaves a complete version at the place its error text names. The fixture's seams()
 * replace the start of the new version with a recorder and keep the swap records in the temporary
 * folder. An installation test writes an archive, derives a manifest with its true digest, calls
 * install() and compares the folders with those from before. FailingRenames breaks chosen steps of
 * the exchange, and runUnprivileged() repeats installations in a child process for which file
 * modes count.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <set>

#include <fcntl.h>
#include <stdio.h>

#include <QProcess>

#include "app/update/AppUpdateInstaller.h"
#include "tests/app/update/UpdateTestSupport.h"
#include "tests/support/CannotRun.h"
#include "tests/support/DiskTroubles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPaths.h"

using namespace lumarok;
using namespace updatetest;
using Kind = InstallError::Kind;

namespace {

// Both digests are written as sha256Hex returns them, in lower-case hex: this one for a file
// without any bytes, abcDigest for the three bytes "abc".
constexpr const char* emptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
// The installing process as the installations name it: none runs with this id.
constexpr std::int64_t endedProcess = 999'999'999;
constexpr const char* abcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Takes the digest from the package as it is now, so a test that alters the file later has to set
// sha256 again to get past the checksum. Version 1.1.0 and build 58 match the marker in
// releaseEntries("1.1.0") and appear in the name of a saved copy.
AppUpdateManifest manifestFor(const fs::path& package, std::string kind)
{
    return {"1.1.0", 58, "2.36", std::nullopt, "https://example.org/p", AppUpdateInstaller::sha256Hex(package),
            std::move(kind)};
}

// Turns the outcome into a value: the kind of an InstallError, or none when the call returned.
// Other exceptions pass through, so a raw filesystem_error fails the test instead of counting as
// an installation error.
std::optional<Kind> installErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const InstallError& error) {
        return error.kind();
    }
    return std::nullopt;
}

class InstallerTest : public testing::Test {
protected:
    struct Launch {
        fs::path executable;
        std::vector<std::string> arguments;
    };

    // The launch callback reads launchSucceeds when it is called, so a test may still change it
    // after taking the seams; false stands for a new version that did not start. The process id
    // counts as an installer that has ended, which lets removeLeftovers() take the old version
    // within the same test.
    AppUpdateInstaller::Seams seams()
    {
        AppUpdateInstaller::Seams seams;
        seams.launch = [this](const fs::path& executable, const std::vector<std::string>& arguments) {
            launches.push_back({executable, arguments});
            return launchSucceeds;
        };
        seams.processId = endedProcess;
        seams.swapRecords = records;
        return seams;
    }
    // The name depends on the format alone, so a second package of the same format takes the place
    // of the first.
    fs::path package(const std::string& format, const std::vector<ArchiveEntry>& entries)
    {
        const auto file = temporary.path() / ("package." + format);
        writeArchive(file, format, entries);
        return file;
    }

    // Declared first, because the install and the records below are paths inside it.
    testsupport::TemporaryFolder temporary;
    ReleaseInstall installed{temporary.path()};
    fs::path records = temporary.path() / "data" / "UpdateSwaps";
    std::vector<Launch> launches;
    bool launchSucceeds = true;
};

// Runs `check` in a child process as an unprivileged user (as "nobody" when this process
// is root), in a folder of its own that the user owns; returns what the check reported
// (empty when all held), or none with `skipped` set when no such user is possible.
std::optional<std::string> runUnprivileged(const std::function<std::string(const fs::path& folder)>& check,
                                           const fs::path& folder, std::string& skipped)
{
    constexpr uid_t nobody = 65534;
    // The folder has to change hands while this process still has root's rights; the child could
    // not do it after giving them up. Without root nothing changes, and the check runs as the
    // current user.
    if (::geteuid() == 0 && ::chown(folder.c_str(), nobody, nobody) != 0) {
        skipped = std::string("no folder for the unprivileged user: ") + std::strerror(errno);
        return std::nullopt;
    }
    int report[2];
    if (::pipe(report) != 0)
        return "no pipe";
    // The user is changed in a child because a root process that gives up its ids through setuid()
    // cannot take them back, and the tests that follow need this process as it was.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        std::string result;
        // Groups first, then the group id, then the user id: once the user has changed, the
        // process may no longer change the other two. The last condition catches a process that is
        // still root in spite of the calls.
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0 || ::geteuid() == 0))
            result = std::string("skip:") + std::strerror(errno);
        else
            result = check(folder);
        // write() may take only a part, so the loop goes on from `done`. On an error it gives up,
        // and the parent gets a shorter report.
        for (std::size_t done = 0; done < result.size();) {
            const auto n = ::write(report[1], result.data() + done, result.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    std::string result;
    char buffer[4096];
    // The parent has closed its own writing end, so read() returns 0 once the child has ended;
    // with that end open the loop would wait for ever. Reading comes before waitpid(), because a
    // report larger than the pipe would otherwise leave the child waiting for a reader and the
    // parent for the child.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A crash is reported as a failure, since its empty report would otherwise read as if all had
    // held.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child process ended abnormally: " + result;
    // A child that could not change its user is a reason to skip, not a failed check. substr(5)
    // cuts off the five characters of "skip:".
    if (result.starts_with("skip:")) {
        skipped = "cannot become an unprivileged user (" + result.substr(5) + ")";
        return std::nullopt;
    }
    return result;
}

} // namespace

TEST(AppUpdateInstaller, Sha256HexTable)
{
    testsupport::TemporaryFolder folder;
    EXPECT_EQ(AppUpdateInstaller::sha256Hex(folder.write("empty", "")), emptyDigest);
    const auto abc = folder.write("abc", "abc");
    EXPECT_EQ(AppUpdateInstaller::sha256Hex(abc), abcDigest);
    // Larger than one read: every piece counts.
    const std::string big(AppUpdateInstaller::hashChunkSize + 3, 'x');
    // One chunk and 3 bytes need a second read. The other file is one byte shorter, so the first
    // chunks are equal and the difference lies in the rest: hashing the first chunk alone would
    // give the same digest twice.
    const auto bigFile = folder.write("big", big);
    EXPECT_NE(AppUpdateInstaller::sha256Hex(bigFile), AppUpdateInstaller::sha256Hex(folder.write("big2", big.substr(1))));

    struct Case {
        std::string digest;
        bool matches;
    };
    // Upper-case hex matches as well, but a blank or a line break after the digest is not trimmed
    // away and makes the check fail.
    const Case cases[] = {
        {abcDigest, true},
        {"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", true},
        {std::string(abcDigest) + " ", false},
        {std::string(abcDigest) + "\n", false},
        {emptyDigest, false},
    };
    for (const auto& c : cases) {
        AppUpdateManifest manifest{"1.1.0", 1, "2", std::nullopt, "https://example.org", c.digest, "zip"};
        EXPECT_EQ(!installErrorOf([&] { AppUpdateInstaller::verifyChecksum(manifest, abc); }), c.matches) << c.digest;
    }
    // A file that cannot be opened throws, so it is not taken for an empty one with a digest of
    // its own.
    EXPECT_THROW(AppUpdateInstaller::sha256Hex(folder.path() / "missing"), fs::filesystem_error);
}

// Each format is installed over the version the round before put there. The manifest names only
// the family, "ZIP" or "Tar", in mixed case; the compression of a tar has to be found without its
// help.
TEST_F(InstallerTest, InstallsZipAndTarReleasesInPlace)
{
    for (const std::string format : {"zip", "tar", "tar.gz", "tar.xz"}) {
        SCOPED_TRACE(format);
        launches.clear();
        const auto file = package(format, releaseEntries("1.1.0"));
        const auto manifest = manifestFor(file, format == "zip" ? "ZIP" : "Tar");
        AppUpdateInstaller::install(manifest, file, installed.folder, seams());

        EXPECT_EQ(testsupport::readFile(installed.folder / "lumarok-release.json"), R"({"version":"1.1.0","build":58})");
        EXPECT_EQ(fs::status(installed.folder / "lumarok").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
        EXPECT_EQ(fs::read_symlink(installed.folder / "lib/libcore.so"), "libcore.so.1");
        // Reading through the link shows that its target arrived as well.
        EXPECT_EQ(testsupport::readFile(installed.folder / "lib/libcore.so"), "core 1.1.0");
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].executable, installed.folder / "lumarok");
        EXPECT_EQ(launches[0].arguments, (std::vector<std::string>{"-WaitForPid", std::to_string(endedProcess)}));

        // The old version waits hidden beside it until the new one removes it.
        const auto beside = namesIn(installed.folder.parent_path());
        // Relies on sorted names: the dot comes before "L", so the hidden staging folder is the
        // first of the two.
        ASSERT_EQ(beside.size(), 2u);
        EXPECT_TRUE(beside[0].starts_with(".lumarok-update-"));
        AppUpdateInstaller::removeLeftovers(installed.folder);
        EXPECT_EQ(namesIn(installed.folder.parent_path()), std::vector<std::string>{"Lumarok"});
    }
}

// Table of failures with one common outcome: the expected kind, the same installed tree, nothing
// beside it and nothing written to the places the bad entries point at.
TEST_F(InstallerTest, EveryFailureLeavesTheInstallAsItWasAndNothingBesideIt)
{
    const auto release = releaseEntries("1.1.0");
    // The extra entries come after a complete release, so good files may already be unpacked when
    // the bad one is met, and the clean-up has something to remove.
    const auto with = [&](std::vector<ArchiveEntry> extra) {
        auto entries = release;
        entries.insert(entries.end(), extra.begin(), extra.end());
        return entries;
    };
    // Throws what a refused rename would. The installer has to turn it into replaceFailed, since
    // installErrorOf() lets other exceptions through.
    const auto failingSwap = [](const fs::path&, const fs::path& installedFolder) {
        throw fs::filesystem_error("refused", installedFolder, std::make_error_code(std::errc::permission_denied));
    };
    struct Case {
        std::string name;
        std::string format;
        std::vector<ArchiveEntry> entries;
        Kind expected;
        // Called once the manifest holds the true digest, so a case can alter the file, the
        // manifest or both.
        std::function<void(AppUpdateManifest&, const fs::path&)> change = {};
        AppUpdateInstaller::FolderSwap swap = {};
        bool launchSucceeds = true;
        bool writesNothing = false; // not even a staging folder beside the install
    };
    const std::vector<Case> cases = {
        // Unpacked, it would write the release's files and then fail as damaged.
        {"wrong checksum", "tar", with({ArchiveEntry::fifo("Lumarok/pipe")}), Kind::checksumMismatch,
         [](AppUpdateManifest& m, const fs::path&) { m.sha256 = std::string(64, '0'); }, {}, true, true},
        {"cut off, digest matching", "tar.gz", release, Kind::damagedPackage,
         [](AppUpdateManifest& m, const fs::path& file) {
             // Half of the archive with a digest made to match: the checksum passes, and the
             // damage has to be noticed while the archive is read.
             fs::resize_file(file, fs::file_size(file) / 2);
             m.sha256 = AppUpdateInstaller::sha256Hex(file);
         }},
        {"not an archive", "zip", release, Kind::damagedPackage,
         [](AppUpdateManifest& m, const fs::path& file) {
             std::ofstream(file, std::ios::trunc) << "no archive at all";
             m.sha256 = AppUpdateInstaller::sha256Hex(file);
         }},
        {"entry with ..", "tar", with({ArchiveEntry::file("Lumarok/../../escaped", "x")}), Kind::damagedPackage},
        {"absolute entry", "tar", with({ArchiveEntry::file("/tmp/lumarok-escaped", "x")}), Kind::damagedPackage},
        {"link leading out", "tar", with({ArchiveEntry::symlink("Lumarok/lib/out", "../../../outside")}),
         Kind::damagedPackage},
        {"absolute link", "zip", with({ArchiveEntry::symlink("Lumarok/lib/passwd", "/etc/passwd")}), Kind::damagedPackage},
        // Each link alone stays inside; together they lead to the installed folder's
        // parent, and the last entry would write through them into the installed marker.
        {"chain of links leading out", "tar",
         with({ArchiveEntry::symlink("Lumarok/up", ".."), ArchiveEntry::symlink("Lumarok/out", "up/.."),
               ArchiveEntry::file("Lumarok/out/Lumarok/lumarok-release.json", "overwritten")}),
         Kind::damagedPackage},
        {"hard link leading out", "tar", with({ArchiveEntry::hardlink("Lumarok/h", "../x")}), Kind::damagedPackage},
        {"device", "tar", with({ArchiveEntry::fifo("Lumarok/pipe")}), Kind::damagedPackage},
        {"no marker", "zip", {ArchiveEntry::file("Lumarok/lumarok", "#!/bin/sh\n", 0755)},
         Kind::missingApplicationBundle},
        {"unsupported kind", "zip", release, Kind::unsupportedArtifact,
         [](AppUpdateManifest& m, const fs::path&) { m.artifactKind = "Dmg"; }},
        {"failing swap", "zip", release, Kind::replaceFailed, {}, failingSwap},
        {"new version does not start", "zip", release, Kind::relaunchFailed, {}, {}, false},
    };
    const auto before = treeOf(installed.folder);
    // Two empty trees would compare as equal and make the checks below meaningless.
    ASSERT_FALSE(before.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launches.clear();
        launchSucceeds = c.launchSucceeds;
        const auto file = package(c.format, c.entries);
        auto manifest = manifestFor(file, c.format == "zip" ? "zip" : "tar");
        if (c.change)
            c.change(manifest, file);
        // An empty swap leaves the installer's own in use; only the failing case brings another.
        auto installSeams = seams();
        installSeams.swap = c.swap;
        // Any entry made and removed beside the install sets its folder's time to now.
        const auto apps = installed.folder.parent_path();
        // A year back is far enough for any change to show, however coarse the times of the file
        // system are.
        const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
        fs::last_write_time(apps, longAgo);
        EXPECT_EQ(installErrorOf([&] { AppUpdateInstaller::install(manifest, file, installed.folder, installSeams); }),
                  c.expected);
        if (c.writesNothing) {
            EXPECT_EQ(fs::last_write_time(apps), longAgo) << "something was written beside the install";
        }
        EXPECT_EQ(treeOf(installed.folder), before);
        EXPECT_EQ(namesIn(installed.folder.parent_path()), std::vector<std::string>{"Lumarok"});
        EXPECT_FALSE(fs::exists(temporary.path() / "outside") || fs::exists(temporary.path() / "escaped")
                     || fs::exists("/tmp/lumarok-escaped"));
        // The start comes after the swap, so it is recorded only in the case where the start
        // itself fails; the other failures have to stop earlier.
        EXPECT_EQ(launches.size(), c.launchSucceeds ? 0u : 1u);
    }
}

namespace {

// Renames as on a file system without an exchange, failing those of chosen roles (each
// named by the places it moves between: "installed", "new", "aside", "displaced", "kept")
// in the installation's swap or in the swap back after a failed start.
class FailingRenames {
public:
    enum class Phase { install, swapBack };

    FailingRenames(Phase phase, std::set<std::string> failing) : phase_(phase), failing_(std::move(failing)) {}

    // The returned function follows renameat2(): 0 on success, or -1 with errno set. It holds a
    // pointer to this object, which therefore has to outlive the installation.
    AppUpdateInstaller::Rename seam(const fs::path& installedFolder)
    {
        return [this, installedFolder](const fs::path& from, const fs::path& to, unsigned flags) {
            // EINVAL is how renameat2() reports a file system that cannot exchange two names. The
            // installer then goes by single renames, which are the steps under test. The EIO
            // further down stands for a step that really fails.
            if (flags & RENAME_EXCHANGE) {
                errno = EINVAL;
                return -1;
            }
            // Moving the installed folder to the aside name, for example, gives "installed ->
            // aside". A chosen role fails each time it comes up, but only during the chosen phase.
            const std::string role = placeOf(from, installedFolder) + " -> " + placeOf(to, installedFolder);
            if (current_ == phase_ && failing_.count(role) == 1) {
                errno = EIO;
                return -1;
            }
            // The other renames are really carried out, so the trees compared afterwards are what
            // the disk holds.
            return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
        };
    }
    // The new version was started (and did not start): the swap back comes next.
    void launched() { current_ = Phase::swapBack; }

private:
    // The order of the tests matters. The installed folder is known by its full path, because the
    // new version's folder in the staging folder is called "Lumarok" too. The aside name is tested
    // before the parent, because it lies in a staging folder as well and would otherwise count as
    // "new". An unknown place gives its path, which matches none of the chosen roles.
    static std::string placeOf(const fs::path& path, const fs::path& installedFolder)
    {
        const std::string name = path.filename().string();
        if (path == installedFolder)
            return "installed";
        if (name == AppUpdateInstaller::asideName)
            return "aside";
        if (name == ".displaced")
            return "displaced";
        if (name.starts_with("Lumarok-previous-version"))
            return "kept";
        if (path.parent_path().filename().string().starts_with(AppUpdateInstaller::stagingPrefix))
            return "new";
        return path.string();
    }

    Phase phase_;
    std::set<std::string> failing_;
    // Stays at install until the test's launch seam calls launched(), so the same role can be told
    // apart before and after the start.
    Phase current_ = Phase::install;
};

} // namespace

// Without an exchange the swap takes three renames: installed -> aside, new -> installed, aside ->
// new. The cases break one or more of them, and some of the steps that undo them. Afterwards the
// previous version has to be whole at `where`, the error text has to name that place, and a
// version left in the staging folder has to come back through repairRecordedSwaps().
TEST_F(InstallerTest, AFailedSwapNeverLosesTheVersionThatRuns)
{
    using Phase = FailingRenames::Phase;
    // Where the previous version is afterwards: the installed folder, beside it (the name
    // "Lumarok-previous-version" is taken), or in the staging folder ("new" or "aside").
    enum class Where { installed, beside, stagingNew, stagingAside };
    struct Case {
        const char* what;
        // In the swap back the places are reversed: the new version is in the installed folder and
        // the previous one lies at the place called "new". A previous version stuck there is the
        // stagingNew case.
        Phase phase;
        std::set<std::string> failing;
        Kind expected;
        Where where;
    };
    // Example: the old version is aside, "new -> installed" fails and so does "aside ->
    // installed". Then it is moved out as "kept", and the kind is installedVersionKept. If "aside
    // -> kept" fails too, it stays in the staging folder under the aside name.
    const Case cases[] = {
        {"installing: installed aside fails", Phase::install, {"installed -> aside"}, Kind::replaceFailed, Where::installed},
        {"installing: new in fails, undone", Phase::install, {"new -> installed"}, Kind::replaceFailed, Where::installed},
        {"installing: aside to the new place fails, undone", Phase::install, {"aside -> new"}, Kind::replaceFailed,
         Where::installed},
        {"installing: new in fails, its undo too", Phase::install, {"new -> installed", "aside -> installed"},
         Kind::installedVersionKept, Where::beside},
        {"installing: aside to the new place fails, the new version stays in", Phase::install,
         {"aside -> new", "installed -> new"}, Kind::replaceFailed, Where::installed},
        {"installing: aside to the new place fails, the new version out, not the old in", Phase::install,
         {"aside -> new", "aside -> installed"}, Kind::installedVersionKept, Where::beside},
        {"installing: nothing moves out of the staging folder", Phase::install,
         {"new -> installed", "aside -> installed", "aside -> kept"}, Kind::installedVersionKept, Where::stagingAside},
        {"swapping back: all renames work", Phase::swapBack, {}, Kind::relaunchFailed, Where::installed},
        {"swapping back: the new version aside fails", Phase::swapBack, {"installed -> aside"}, Kind::relaunchFailed,
         Where::installed},
        {"swapping back: the previous one in fails, its undo too", Phase::swapBack,
         {"new -> installed", "aside -> installed"}, Kind::previousVersionKept, Where::beside},
        {"swapping back: the new version to the new place fails, its undo too", Phase::swapBack,
         {"aside -> new", "installed -> new"}, Kind::relaunchFailed, Where::installed},
        {"swapping back: the previous one in fails, its undo too, keeping it too", Phase::swapBack,
         {"new -> installed", "aside -> installed", "new -> kept"}, Kind::previousVersionKept, Where::stagingNew},
    };
    const auto file = package("tar", releaseEntries("1.1.0"));
    const auto apps = installed.folder.parent_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a root of its own, so versions moved elsewhere and recorded swaps do not
        // reach the next one.
        testsupport::TemporaryFolder root;
        const ReleaseInstall install(root.path());
        const auto previousTree = treeOf(install.folder);
        const auto installApps = install.folder.parent_path();
        // Takes the first name for a kept version, so the installer has to go on to the next free
        // one, which ends in "-2".
        fs::create_directories(installApps / "Lumarok-previous-version");
        const auto swapRecords = root.path() / "records";
        FailingRenames renames(c.phase, c.failing);
        auto installSeams = seams();
        installSeams.swapRecords = swapRecords;
        installSeams.rename = renames.seam(install.folder);
        // In the install phase the start would succeed, so the renames alone can cause the
        // failure. In the other phase the failed start is what sets off the swap back.
        const bool starts = c.phase == Phase::install;
        installSeams.launch = [&](const fs::path&, const std::vector<std::string>&) {
            renames.launched();
            return starts;
        };

        std::optional<InstallError> failure;
        try {
            AppUpdateInstaller::install(manifestFor(file, "tar"), file, install.folder, installSeams);
        } catch (const InstallError& error) {
            failure = error;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), c.expected) << failure->detail();

        std::vector<std::string> hidden;
        for (const auto& name : namesIn(installApps))
            if (name.starts_with("."))
                hidden.push_back(name);
        fs::path where = install.folder;
        if (c.where == Where::beside) {
            where = installApps / "Lumarok-previous-version-2";
        } else if (c.where != Where::installed) {
            // Exactly one staging folder has to be left; without it hidden[0] would not exist.
            ASSERT_EQ(hidden.size(), 1u);
            where = installApps / hidden[0] / (c.where == Where::stagingNew ? "Lumarok" : AppUpdateInstaller::asideName);
        }
        // A runnable version where the text says, and the text tells the truth.
        EXPECT_EQ(treeOf(where), previousTree);
        for (const auto* locale : {"en", "de"}) {
            const QString text = failure->text(QString::fromLatin1(locale));
            // The word is looked for in both languages, since the loop goes through both texts.
            // Only a previous version that is in its installed folder may be called unchanged;
            // otherwise the text has to give the path.
            const bool unchanged = text.contains(QStringLiteral("unchanged")) || text.contains(QStringLiteral("unverändert"));
            EXPECT_EQ(unchanged, c.where == Where::installed) << text.toStdString();
            if (c.where != Where::installed) {
                EXPECT_TRUE(text.contains(QString::fromStdString(where.string()))) << text.toStdString();
            }
            // Only after a start that failed does the text speak of one.
            const bool speaksOfAStart = text.contains(QStringLiteral("started")) || text.contains(QStringLiteral("gestartet"));
            EXPECT_EQ(speaksOfAStart, c.phase == Phase::swapBack) << text.toStdString();
        }
        const bool keptInStaging = c.where == Where::stagingNew || c.where == Where::stagingAside;
        EXPECT_EQ(hidden.size(), keptInStaging ? 1u : 0u);
        // No later start's clean-up reaches it.
        AppUpdateInstaller::removeLeftovers(install.folder);
        EXPECT_EQ(treeOf(where), previousTree);
        if (keptInStaging) {
            // A later start puts it back into the installed folder.
            EXPECT_EQ(AppUpdateInstaller::repairRecordedSwaps(swapRecords), std::vector<fs::path>{install.folder});
            EXPECT_EQ(treeOf(install.folder), previousTree);
            // Once the version is back in its folder, the staging folder is a mere leftover and
            // the clean-up may take it.
            AppUpdateInstaller::removeLeftovers(install.folder);
        }
        // Holds both for swaps that install() settled itself and for those repaired just now. A
        // record left behind would have a later start repair a swap that is already done.
        EXPECT_TRUE(!fs::exists(swapRecords) || fs::is_empty(swapRecords)) << "a settled swap stays recorded";
        for (const auto& name : namesIn(installApps))
            EXPECT_FALSE(name.starts_with(".")) << name;
    }
    // The cases worked in roots of their own, so nothing may lie beside the fixture's install.
    EXPECT_EQ(namesIn(apps), std::vector<std::string>{"Lumarok"});
}

// The disk fills up just when the previous version can go nowhere but stay in the staging
// folder: the marker that keeps it there is made all the same (empty: its name is what
// keeps the folder), the log says the marker's write failed and why, no start's clean-up
// takes the folder, and a later start puts the version back.
TEST_F(InstallerTest, AMarkerThatMeetsAFullDiskStillKeepsThePreviousVersion)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk(1024 * 1024);
    // Only the install lies on the small disk. The package and the swap records stay in the
    // fixture's temporary folder, so the full disk does not keep the swap from being recorded for
    // the later repair.
    const ReleaseInstall install(disk.folder());
    const auto previousTree = treeOf(install.folder);
    const auto file = package("tar", releaseEntries("1.1.0"));
    // The same three renames as in the case above where nothing moves out of the staging folder.
    FailingRenames renames(FailingRenames::Phase::install, {"new -> installed", "aside -> installed", "aside -> kept"});
    const auto failing = renames.seam(install.folder);
    auto installSeams = seams();
    // The disk is filled when the installer tries to move the previous version out. Unpacking and
    // the earlier renames have had their room by then, and the marker is written next. The rename
    // itself is still refused by `failing`.
    installSeams.rename = [&](const fs::path& from, const fs::path& to, unsigned flags) {
        if (to.filename().string().starts_with("Lumarok-previous-version"))
            disk.fill(0);
        return failing(from, to, flags);
    };
    testsupport::LogCapture log;
    const auto failure =
        installErrorOf([&] { AppUpdateInstaller::install(manifestFor(file, "tar"), file, install.folder, installSeams); });
    EXPECT_EQ(failure, Kind::installedVersionKept);
    // Gives the room back before the clean-up and the repair, so the marker alone has to cope with
    // the full disk.
    disk.empty();
    EXPECT_NE(log.text().find("nicht geschrieben: No space left on device"), std::string::npos) << log.text();

    std::vector<fs::path> staging;
    for (const auto& entry : fs::directory_iterator(install.folder.parent_path()))
        if (entry.path().filename().string().starts_with(AppUpdateInstaller::stagingPrefix))
            staging.push_back(entry.path());
    ASSERT_EQ(staging.size(), 1u);
    // The marker has to exist before the clean-up runs, since it is what makes removeLeftovers()
    // spare this folder.
    EXPECT_TRUE(fs::exists(staging[0] / AppUpdateInstaller::keepRecord));
    AppUpdateInstaller::removeLeftovers(install.folder);
    EXPECT_EQ(treeOf(staging[0] / AppUpdateInstaller::asideName), previousTree);
    EXPECT_EQ(AppUpdateInstaller::repairRecordedSwaps(records), std::vector<fs::path>{install.folder});
    EXPECT_EQ(treeOf(install.folder), previousTree);
}

// As root every folder can be emptied; a user cannot empty a folder without write
// permission, and releases may hold such folders (unpacking applies their modes at the
// end, even after a failure).
TEST(AppUpdateInstaller, ReadOnlyFoldersLeaveNothingBehindForAnUnprivilegedUser)
{
    testsupport::TemporaryFolder temporary;
    std::string skipped;
    const auto report = runUnprivileged(
        [](const fs::path& root) -> std::string {
            std::string failures;
            try {
                // Neither 0555 nor 0500 has a write bit for the owner, so a user cannot remove
                // what is inside until the folder's mode has been changed. The locked folder lies
                // within another read-only one, so changing the outer mode alone is not enough.
                auto readOnly = [](std::string version) {
                    auto entries = releaseEntries(version);
                    entries.push_back({ArchiveEntry::Type::folder, "Lumarok/share", {}, 0555});
                    entries.push_back({ArchiveEntry::Type::folder, "Lumarok/share/locked", {}, 0500});
                    entries.push_back(ArchiveEntry::file("Lumarok/share/locked/data", "x", 0444));
                    return entries;
                };
                const ReleaseInstall installed(root);
                const auto apps = installed.folder.parent_path();
                const auto install = [&](const std::vector<ArchiveEntry>& entries, bool launchSucceeds) {
                    const auto file = root / "package.tar";
                    writeArchive(file, "tar", entries);
                    AppUpdateInstaller::Seams seams;
                    seams.launch = [launchSucceeds](const fs::path&, const std::vector<std::string>&) {
                        return launchSucceeds;
                    };
                    seams.processId = endedProcess;
                    // The failure is expected in two of the runs, and what counts is what lies
                    // beside the install afterwards. Other exceptions reach the outer handler and
                    // end up in the report.
                    try {
                        AppUpdateInstaller::install(manifestFor(file, "tar"), file, installed.folder, seams);
                    } catch (const InstallError&) {
                    }
                };
                // Collects text instead of using an expectation, because a failure noted by the
                // test framework in the child would not reach the parent.
                const auto expectOnlyTheInstall = [&](const std::string& step) {
                    if (namesIn(apps) != std::vector<std::string>{"Lumarok"})
                        failures += step + ": " + std::to_string(namesIn(apps).size()) + " entries beside; ";
                };
                auto damaged = readOnly("1.1.0");
                // The pipe comes last, so the read-only folders precede the entry for which the
                // package is refused.
                damaged.push_back(ArchiveEntry::fifo("Lumarok/pipe"));
                install(damaged, true);
                expectOnlyTheInstall("damaged package");
                install(readOnly("1.1.0"), false);
                expectOnlyTheInstall("new version does not start");
                // Installed, then replaced: the read-only version becomes a leftover.
                install(readOnly("1.1.0"), true);
                // This removes the first version, which is still writable. Installing 1.2.0 then
                // turns the read-only version into the leftover, and the next call has to remove
                // that one.
                AppUpdateInstaller::removeLeftovers(installed.folder);
                install(releaseEntries("1.2.0"), true);
                AppUpdateInstaller::removeLeftovers(installed.folder);
                expectOnlyTheInstall("leftover");
            } catch (const std::exception& error) {
                failures += std::string("threw: ") + error.what();
            }
            return failures;
        },
        temporary.path(), skipped);
    if (!report)
        SKIP_OR_FAIL_UNDER_CI(skipped);
    EXPECT_EQ(*report, "");
}

// The running test program lies in a build folder and must not be taken for an install that can be
// replaced; the folder made by cmake --install must be.
TEST(AppUpdateInstaller, TheBuildIsNoReleaseInstallButWhatCmakeInstallsIs)
{
    EXPECT_FALSE(AppUpdateInstaller::releaseInstallFolder(testsupport::paths::executable()));

    testsupport::TemporaryFolder prefix;
    QProcess cmake;
    // Puts cmake's error output into readAll() too, which is shown if the exit code is not 0.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QString::fromStdString(testsupport::paths::cmakeCommand()),
                {QStringLiteral("--install"), QString::fromStdString(testsupport::paths::buildFolder()), QStringLiteral("--prefix"),
                 QString::fromStdString(prefix.path().string())});
    // The time is in milliseconds, so cmake has two minutes. The result is false on a timeout and
    // also when the program could not be started.
    ASSERT_TRUE(cmake.waitForFinished(120'000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAll().toStdString();
    const auto folder = prefix.path() / "Lumarok";
    EXPECT_EQ(AppUpdateInstaller::releaseInstallFolder(folder / "lumarok"), folder);
    const auto bundle = BundleInfo::current();
    // The marker has to carry the version and build this program itself reports, with the build as
    // a bare number and a line break at the end.
    EXPECT_EQ(testsupport::readFile(folder / "lumarok-release.json"),
              R"({"version":")" + bundle.shortVersion.value_or("?") + R"(","build":)" + bundle.buildVersion.value_or("0")
                  + "}\n");
}

TEST_F(InstallerTest, FindsTheReleaseInstallAndTheFolderWithTheMarker)
{
    EXPECT_EQ(AppUpdateInstaller::releaseInstallFolder(installed.folder / "lumarok"), installed.folder);
    const auto sourceBuild = temporary.path() / "build" / "app";
    fs::create_directories(sourceBuild);
    // The folder exists but holds no marker, so it is no release install.
    EXPECT_FALSE(AppUpdateInstaller::releaseInstallFolder(sourceBuild / "lumarok"));

    // Breadth first: a marker deeper down does not win; a folder without the executable
    // does not count.
    const auto unpacked = temporary.path() / "unpacked";
    fs::create_directories(unpacked / "a/deeper/Lumarok");
    fs::create_directories(unpacked / "b/Lumarok");
    // The folder a has a marker but no executable. Of the two complete ones, a/deeper/Lumarok lies
    // three levels down and b/Lumarok two, so the search passes over a and takes b/Lumarok,
    // although a comes first by name.
    temporary.write("unpacked/a/lumarok-release.json", "{}");
    temporary.write("unpacked/a/deeper/Lumarok/lumarok-release.json", "{}");
    temporary.write("unpacked/a/deeper/Lumarok/lumarok", "x");
    fs::permissions(unpacked / "a/deeper/Lumarok/lumarok", fs::perms::owner_all);
    temporary.write("unpacked/b/Lumarok/lumarok-release.json", "{}");
    temporary.write("unpacked/b/Lumarok/lumarok", "x");
    fs::permissions(unpacked / "b/Lumarok/lumarok", fs::perms::owner_all);
    EXPECT_EQ(AppUpdateInstaller::findApplicationBundle(unpacked), unpacked / "b/Lumarok");
    // A folder that does not exist gives none instead of an exception.
    EXPECT_FALSE(AppUpdateInstaller::findApplicationBundle(temporary.path() / "missing"));
}

TEST_F(InstallerTest, SavesAVerifiedCopyUnderAFreeName)
{
    const auto downloads = temporary.path() / "Downloads";
    fs::create_directories(downloads);
    // Has the very name the copy would get, so the installer must choose another and leave this
    // file as it is.
    temporary.write("Downloads/Lumarok-1.1.0-58.tar.gz", "a file of the user");
    const auto file = package("tar.gz", releaseEntries("1.1.0"));
    const auto saved = AppUpdateInstaller::saveVerifiedCopy(manifestFor(file, "tar"), file, downloads);
    // The number goes before the whole extension, ".tar.gz", and not between its two parts.
    EXPECT_EQ(saved, downloads / "Lumarok-1.1.0-58 (2).tar.gz");
    EXPECT_EQ(testsupport::readFile(saved), testsupport::readFile(file));
    EXPECT_EQ(testsupport::readFile(downloads / "Lumarok-1.1.0-58.tar.gz"), "a file of the user");

    std::map<std::string, std::string> extensions;
    for (const std::string format : {"zip", "tar", "tar.gz", "tar.xz"})
        extensions[format] = AppUpdateInstaller::packageExtension(package(format, releaseEntries("1.1.0")));
    EXPECT_EQ(extensions, (std::map<std::string, std::string>{
                              {"zip", "zip"}, {"tar", "tar"}, {"tar.gz", "tar.gz"}, {"tar.xz", "tar.xz"}}));
}

TEST_F(InstallerTest, AnInstallerThatEndedButIsNotCollectedYetLeavesItsFolderToBeRemoved)
{
    // The counterpart to the check below: a living process counts as running, so false is not
    // simply the answer for every id.
    EXPECT_TRUE(AppUpdateInstaller::processRuns(::getpid()));
    // The previous version has ended, but its parent (a launcher, a shell) has not
    // collected it yet: it is a zombie.
    const pid_t child = ::fork();
    // _exit() ends the child at once, without running the exit handlers and flushing the buffers
    // it has copied from the test program.
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    siginfo_t info{};
    // WNOWAIT waits for the child's end without collecting it, so the zombie and its id remain
    // until the waitpid() at the end. Merely asking whether the id exists, as kill() with signal 0
    // does, would still find it.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    // Gives the staging folder the child's id, so it belongs to an installer that has already
    // ended.
    const auto staging = AppUpdateInstaller::makeStagingFolder(installed.folder, child);

    EXPECT_FALSE(AppUpdateInstaller::processRuns(child));
    AppUpdateInstaller::removeLeftovers(installed.folder);
    EXPECT_FALSE(fs::exists(staging));
    ::waitpid(child, nullptr, 0);
}

TEST(InstallError, TheTextOfAnErrorWithAnArgumentHoldsTheArgument)
{
    const auto error = InstallError::unsupportedArtifact("Dmg");
    const std::string what = error.what();
    EXPECT_NE(what.find("Dmg"), std::string::npos) << what;
    // The placeholder itself has to be gone; a text that kept it and had the argument added would
    // pass the check before this one.
    EXPECT_EQ(what.find("%@"), std::string::npos) << what;
    for (const char* locale : {"de_DE", "en_US"}) {
        SCOPED_TRACE(locale);
        // Both ways to the text have to agree, here for locales with a region such as de_DE, and
        // the argument stands at the end in either language.
        EXPECT_EQ(error.errorDescription(locale), error.text(locale));
        EXPECT_TRUE(error.errorDescription(locale).endsWith(QStringLiteral(": Dmg")));
    }
}
