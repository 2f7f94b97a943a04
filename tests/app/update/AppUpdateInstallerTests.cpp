#include <gtest/gtest.h>

#include <fstream>

#include "app/update/AppUpdateInstaller.h"
#include "tests/app/update/UpdateTestSupport.h"

using namespace lumarok;
using namespace updatetest;
using Kind = InstallError::Kind;

namespace {

constexpr const char* emptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr const char* abcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

AppUpdateManifest manifestFor(const fs::path& package, std::string kind)
{
    return {"1.1.0", 58, "2.36", std::nullopt, "https://example.org/p", AppUpdateInstaller::sha256Hex(package),
            std::move(kind)};
}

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

    AppUpdateInstaller::Seams seams()
    {
        AppUpdateInstaller::Seams seams;
        seams.launch = [this](const fs::path& executable, const std::vector<std::string>& arguments) {
            launches.push_back({executable, arguments});
            return launchSucceeds;
        };
        seams.processId = 4242;
        return seams;
    }
    fs::path package(const std::string& format, const std::vector<ArchiveEntry>& entries)
    {
        const auto file = temporary.path() / ("package." + format);
        writeArchive(file, format, entries);
        return file;
    }

    testsupport::TemporaryFolder temporary;
    ReleaseInstall installed{temporary.path()};
    std::vector<Launch> launches;
    bool launchSucceeds = true;
};

} // namespace

TEST(AppUpdateInstaller, Sha256HexTable)
{
    testsupport::TemporaryFolder folder;
    EXPECT_EQ(AppUpdateInstaller::sha256Hex(folder.write("empty", "")), emptyDigest);
    const auto abc = folder.write("abc", "abc");
    EXPECT_EQ(AppUpdateInstaller::sha256Hex(abc), abcDigest);
    // Larger than one read: every piece counts.
    const std::string big(AppUpdateInstaller::hashChunkSize + 3, 'x');
    const auto bigFile = folder.write("big", big);
    EXPECT_NE(AppUpdateInstaller::sha256Hex(bigFile), AppUpdateInstaller::sha256Hex(folder.write("big2", big.substr(1))));

    struct Case {
        std::string digest;
        bool matches;
    };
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
    EXPECT_THROW(AppUpdateInstaller::sha256Hex(folder.path() / "missing"), fs::filesystem_error);
}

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
        EXPECT_EQ(testsupport::readFile(installed.folder / "lib/libcore.so"), "core 1.1.0");
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].executable, installed.folder / "lumarok");
        EXPECT_EQ(launches[0].arguments, (std::vector<std::string>{"-WaitForPid", "4242"}));

        // The old version waits hidden beside it until the new one removes it.
        const auto beside = namesIn(installed.folder.parent_path());
        ASSERT_EQ(beside.size(), 2u);
        EXPECT_TRUE(beside[0].starts_with(".lumarok-update-"));
        AppUpdateInstaller::removeLeftovers(installed.folder);
        EXPECT_EQ(namesIn(installed.folder.parent_path()), std::vector<std::string>{"Lumarok"});
    }
}

TEST_F(InstallerTest, EveryFailureLeavesTheInstallAsItWasAndNothingBesideIt)
{
    const auto release = releaseEntries("1.1.0");
    const auto with = [&](std::vector<ArchiveEntry> extra) {
        auto entries = release;
        entries.insert(entries.end(), extra.begin(), extra.end());
        return entries;
    };
    const auto failingSwap = [](const fs::path&, const fs::path& installedFolder) {
        throw fs::filesystem_error("refused", installedFolder, std::make_error_code(std::errc::permission_denied));
    };
    struct Case {
        std::string name;
        std::string format;
        std::vector<ArchiveEntry> entries;
        Kind expected;
        std::function<void(AppUpdateManifest&, const fs::path&)> change = {};
        AppUpdateInstaller::FolderSwap swap = {};
        bool launchSucceeds = true;
    };
    const std::vector<Case> cases = {
        {"wrong checksum", "zip", release, Kind::checksumMismatch,
         [](AppUpdateManifest& m, const fs::path&) { m.sha256 = std::string(64, '0'); }},
        {"cut off, digest matching", "tar.gz", release, Kind::damagedPackage,
         [](AppUpdateManifest& m, const fs::path& file) {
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
        {"chain of links leading out", "tar",
         with({ArchiveEntry::symlink("Lumarok/up", ".."), ArchiveEntry::symlink("Lumarok/out", "up/..")}),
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
    ASSERT_FALSE(before.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launches.clear();
        launchSucceeds = c.launchSucceeds;
        const auto file = package(c.format, c.entries);
        auto manifest = manifestFor(file, c.format == "zip" ? "zip" : "tar");
        if (c.change)
            c.change(manifest, file);
        auto installSeams = seams();
        installSeams.swap = c.swap;
        EXPECT_EQ(installErrorOf([&] { AppUpdateInstaller::install(manifest, file, installed.folder, installSeams); }),
                  c.expected);
        EXPECT_EQ(treeOf(installed.folder), before);
        EXPECT_EQ(namesIn(installed.folder.parent_path()), std::vector<std::string>{"Lumarok"});
        EXPECT_FALSE(fs::exists(temporary.path() / "outside") || fs::exists(temporary.path() / "escaped")
                     || fs::exists("/tmp/lumarok-escaped"));
        EXPECT_EQ(launches.size(), c.launchSucceeds ? 0u : 1u);
    }
}

TEST_F(InstallerTest, FindsTheReleaseInstallAndTheFolderWithTheMarker)
{
    EXPECT_EQ(AppUpdateInstaller::releaseInstallFolder(installed.folder / "lumarok"), installed.folder);
    const auto sourceBuild = temporary.path() / "build" / "app";
    fs::create_directories(sourceBuild);
    EXPECT_FALSE(AppUpdateInstaller::releaseInstallFolder(sourceBuild / "lumarok"));

    // Breadth first: a marker deeper down does not win; a folder without the executable
    // does not count.
    const auto unpacked = temporary.path() / "unpacked";
    fs::create_directories(unpacked / "a/deeper/Lumarok");
    fs::create_directories(unpacked / "b/Lumarok");
    temporary.write("unpacked/a/lumarok-release.json", "{}");
    temporary.write("unpacked/a/deeper/Lumarok/lumarok-release.json", "{}");
    temporary.write("unpacked/a/deeper/Lumarok/lumarok", "x");
    fs::permissions(unpacked / "a/deeper/Lumarok/lumarok", fs::perms::owner_all);
    temporary.write("unpacked/b/Lumarok/lumarok-release.json", "{}");
    temporary.write("unpacked/b/Lumarok/lumarok", "x");
    fs::permissions(unpacked / "b/Lumarok/lumarok", fs::perms::owner_all);
    EXPECT_EQ(AppUpdateInstaller::findApplicationBundle(unpacked), unpacked / "b/Lumarok");
    EXPECT_FALSE(AppUpdateInstaller::findApplicationBundle(temporary.path() / "missing"));
}

TEST_F(InstallerTest, SavesAVerifiedCopyUnderAFreeName)
{
    const auto downloads = temporary.path() / "Downloads";
    fs::create_directories(downloads);
    temporary.write("Downloads/Lumarok-1.1.0-58.tar.gz", "a file of the user");
    const auto file = package("tar.gz", releaseEntries("1.1.0"));
    const auto saved = AppUpdateInstaller::saveVerifiedCopy(manifestFor(file, "tar"), file, downloads);
    EXPECT_EQ(saved, downloads / "Lumarok-1.1.0-58 (2).tar.gz");
    EXPECT_EQ(testsupport::readFile(saved), testsupport::readFile(file));
    EXPECT_EQ(testsupport::readFile(downloads / "Lumarok-1.1.0-58.tar.gz"), "a file of the user");

    std::map<std::string, std::string> extensions;
    for (const std::string format : {"zip", "tar", "tar.gz", "tar.xz"})
        extensions[format] = AppUpdateInstaller::packageExtension(package(format, releaseEntries("1.1.0")));
    EXPECT_EQ(extensions, (std::map<std::string, std::string>{
                              {"zip", "zip"}, {"tar", "tar"}, {"tar.gz", "tar.gz"}, {"tar.xz", "tar.xz"}}));
}
