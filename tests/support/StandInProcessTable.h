#pragma once

// A folder laid out like /proc, for ProcFsProcessList: one folder per process with its
// "exe" link, "comm", "cmdline" and "environ", as the system writes them. Holds a
// desktop's worth of ordinary processes, and the game and the League client as they run
// under the compatibility layer.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

struct StandInProcess {
    std::int32_t pid = 0;
    std::string executable;
    std::string name; // as the system cuts it, at most 15 bytes
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

inline void writeStandInProcess(const std::filesystem::path& root, const StandInProcess& process)
{
    namespace fs = std::filesystem;
    const fs::path folder = root / std::to_string(process.pid);
    fs::create_directories(folder);
    std::error_code ignored;
    fs::remove(folder / "exe", ignored);
    fs::create_symlink(process.executable, folder / "exe");
    const auto write = [&](const char* file, const std::string& content) {
        std::ofstream(folder / file, std::ios::binary) << content;
    };
    write("comm", process.name + "\n");
    std::string cmdline;
    for (const auto& argument : process.arguments)
        cmdline += argument + '\0';
    write("cmdline", cmdline);
    std::string environ;
    for (const auto& entry : process.environment)
        environ += entry + '\0';
    write("environ", environ);
}

inline void removeStandInProcess(const std::filesystem::path& root, std::int32_t pid)
{
    std::filesystem::remove_all(root / std::to_string(pid));
}

// An ordinary process of a desktop: a shell, a service, a browser's helper.
inline StandInProcess desktopProcess(std::int32_t pid)
{
    static const char* const kinds[][2] = {
        {"/usr/bin/bash", "bash"},
        {"/usr/lib/systemd/systemd", "systemd"},
        {"/usr/lib/firefox/firefox", "Isolated Web Co"},
        {"/usr/bin/pipewire", "pipewire"},
        {"/usr/libexec/gvfsd", "gvfsd"},
        {"/usr/bin/python3.11", "python3"},
        {"/usr/lib/xorg/Xorg", "Xorg"},
        {"/usr/bin/wine64-preloader", "services.exe"},
    };
    const auto& kind = kinds[pid % (sizeof(kinds) / sizeof(kinds[0]))];
    StandInProcess process;
    process.pid = pid;
    process.executable = kind[0];
    process.name = kind[1];
    process.arguments = {kind[0], "--type=renderer", "--field-trial-handle=" + std::to_string(pid * 7919),
                         "--lang=de", "--shared-files=v8_context_snapshot_data:100"};
    process.environment = {"HOME=/home/spieler", "LANG=de_DE.UTF-8", "PATH=/usr/local/bin:/usr/bin:/bin"};
    return process;
}

// The game under the compatibility layer: the loader's executable, the name cut to 15
// bytes, the program name the game's own.
inline StandInProcess gameProcess(std::int32_t pid)
{
    return {pid,
            "/usr/bin/wine64-preloader",
            "League of Legen",
            {"C:\\Riot Games\\League of Legends\\Game\\League of Legends.exe", "-Product=LoL", "-PlayerID=1",
             "-GameID=7", "-GameBaseDir=C:\\Riot Games\\League of Legends", "-Region=EUW", "-Locale=de_DE"},
            {"WINEPREFIX=/home/spieler/.wine"}};
}

// The League client's interface process under the compatibility layer.
inline StandInProcess clientInterfaceProcess(std::int32_t pid, int port, const std::string& token)
{
    return {pid,
            "/usr/bin/wine64-preloader",
            "LeagueClientUx.",
            {"C:\\Riot Games\\League of Legends\\LeagueClientUx.exe", "--riotclient-auth-token=rc",
             "--app-port=" + std::to_string(port), "--remoting-auth-token=" + token,
             "--install-directory=C:\\Riot Games\\League of Legends\\", "--region=EUW"},
            {"WINEPREFIX=/home/spieler/.wine"}};
}

// A table of `count` processes: ordinary ones from pid 1000 on, among them, when asked,
// the League client's interface process (pid 1100) and the game (pid 1300).
inline void writeDesktopProcessTable(const std::filesystem::path& root, int count, bool withClient, bool withGame)
{
    for (int i = 0; i < count; ++i) {
        const std::int32_t pid = 1000 + i;
        if (withClient && pid == 1100)
            writeStandInProcess(root, clientInterfaceProcess(pid, 51234, "geheim"));
        else if (withGame && pid == 1300)
            writeStandInProcess(root, gameProcess(pid));
        else
            writeStandInProcess(root, desktopProcess(pid));
    }
}

} // namespace testsupport
