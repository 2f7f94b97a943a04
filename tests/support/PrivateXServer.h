#pragma once

// An X server of the test process's own: Xvfb on a display it picks itself
// (-displayfd), so test processes that run in parallel never share grabs, synthetic
// input, root properties or windows kept on top. It ends with this object, and with the
// process should that die first.
//
//   testsupport::PrivateXServer server;      // throws when Xvfb does not start
//   qputenv("DISPLAY", server.display());   // before the QGuiApplication exists

#include <string>

#include <sys/types.h>

namespace testsupport {

class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":<number>"
    const std::string& display() const { return display_; }
    // The server's process (for its CPU time in benchmarks).
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace testsupport
